/*
 * Turns the provider file into a CellServers list plus names to show. load limits the size and
 * hands the bytes to parse, which picks the encoding from the XML declaration, parses with
 * pugixml, then walks the element children of the first Keldro/Servers, skipping entries that lack
 * a child or hold a blank name or a bad gateway.
 */
#include "app/remote/CellServicesFile.h"

#include <QFile>
#include <QRegularExpression>
#include <pugixml.hpp>

namespace remote::CellServicesFile {
namespace {

// The encoding named by the XML declaration: the shipped file is ISO-8859-1.
pugi::xml_encoding declaredEncoding(const QByteArray& document)
{
    // Only the first 200 bytes are searched, read as Latin-1 so every byte maps to one character;
    // the declaration must open the document, blanks before it allowed.
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._-]+)["'])"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(document.left(200)));
    if (match.hasMatch()) {
        const QString name = match.captured(1).toLower();
        // These names are read as Latin-1; any other name, or no declaration, leaves detection to
        // pugixml.
        if (name == QLatin1String("iso-8859-1") || name == QLatin1String("latin1") ||
            name == QLatin1String("windows-1252") || name == QLatin1String("us-ascii"))
            return pugi::encoding_latin1;
    }
    return pugi::encoding_auto;
}

// The text of an element without the blanks and line breaks a hand-edited file lays around it.
QString textOf(const pugi::xml_node& element)
{
    // pugixml hands text back as UTF-8 after converting the input; the cut to kMaxTextLength comes
    // after trimming.
    QString text = QString::fromUtf8(element.text().get()).trimmed();
    text.truncate(kMaxTextLength);
    return text;
}

} // namespace

bool isGateway(const QString& address)
{
    if (address.isEmpty())
        return false;
    for (QChar c : address) {
        // "gw.example.net" passes; "gw example.net" or "a;b" fail.
        if (c.isSpace() || c == QLatin1Char(';') || c == QLatin1Char('@'))
            return false;
    }
    return true;
}

std::optional<Providers> parse(const QByteArray& document)
{
    if (document.size() > kMaxFileBytes)
        return std::nullopt;
    pugi::xml_document xml;
    // No document type is expanded: pugixml reads no external entities and defines none.
    const pugi::xml_parse_result parsed =
        xml.load_buffer(document.constData(), static_cast<size_t>(document.size()), pugi::parse_default,
                        declaredEncoding(document));
    if (!parsed)
        return std::nullopt;

    Providers providers;
    const pugi::xml_node servers = xml.child("Keldro").child("Servers");
    for (const pugi::xml_node provider : servers.children()) {
        if (provider.type() != pugi::node_element)
            continue;
        // Only listed providers count toward the limit; skipped elements use none of it.
        if (providers.names.size() >= kMaxProviders)
            break;
        const pugi::xml_node name = provider.child("ServerName");
        const pugi::xml_node address = provider.child("ServerAddress");
        if (!name || !address)
            continue;
        // A name laid over several lines is listed on one.
        const QString serverName = textOf(name).simplified();
        const QString gateway = textOf(address);
        if (serverName.isEmpty() || !isGateway(gateway))
            continue;
        // Add's result is not checked, so names can be longer than servers.
        providers.servers.Add(serverName, gateway, serverName);
        providers.names.append(serverName);
    }
    // A missing or empty Servers element gives an empty list, not nothing.
    return providers;
}

std::optional<Providers> load(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return std::nullopt;
    // Reading one byte past the limit lets parse refuse a file that grew after the size check.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    return parse(bytes);
}

} // namespace remote::CellServicesFile
