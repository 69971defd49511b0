#pragma once

#include "app/remote/CellServers.h"

#include <QString>
#include <QStringList>
#include <optional>

// Reading of "CellServices.xml", the shipped list of cell service providers:
//   <Keldro><Servers><(any name)><ServerName>..</ServerName><ServerAddress>..</ServerAddress></..>..
// Only the first "Keldro/Servers" element counts. The texts are read without the blanks and line
// breaks around them (a name laid over several lines is listed on one). A provider element lacking
// either child, with a blank name, or with an address that cannot follow "@" in an SMS destination
// is left out. The file is only ever read.
namespace remote::CellServicesFile {

// The message when the list cannot be loaded.
inline const QString kUnableToLoad = QStringLiteral("Unable to load Cell Services.");

// Limits that keep a damaged or hostile file from flooding the wizard.
constexpr qint64 kMaxFileBytes = 1024 * 1024;
constexpr int kMaxProviders = 1000;
constexpr int kMaxTextLength = 255;

// An address can follow "@" in an SMS destination: it is not blank and holds no blank, no "@" and no
// ";" (which would cut the reminder's notification list).
bool isGateway(const QString& address);

struct Providers
{
    // Filed under their names; a name that is already filed (letter case not counting) adds nothing.
    CellServers servers;
    // The names to list, in file order, duplicates included.
    QStringList names;
};

// The providers of a document; nothing when it is not a readable XML document.
std::optional<Providers> parse(const QByteArray& document);

// The providers of the file; nothing when it is missing, too large or not a readable XML document.
std::optional<Providers> load(const QString& path);

} // namespace remote::CellServicesFile
