#pragma once

#include <QString>
#include <QStringList>

// A reminder's notification list: entries separated by ";", each followed by ";" as the wizard
// writes them. Every part of the program reads, sorts and writes the list through here.
namespace store::NotifyList {

// What ends every entry; no entry can hold it.
inline constexpr QChar kSeparator = QLatin1Char(';');

enum class EntryKind
{
    SoundFile,   // played when the reminder fires
    Destination, // an e-mail address or an SMS gateway address, sent through the web service
};

// The entries that are not blank once spaces around them are removed, in order and untrimmed.
QStringList entries(const QString& alarmNotify);

// A sound file names a location: it contains ":" (a drive letter, a URL scheme) or it is an
// absolute path of this platform ("/home/me/bell.mp3").
bool isSoundFile(const QString& entry);
EntryKind kindOf(const QString& entry);

// Builds the list from its entries, each followed by ";"; blank entries are left out.
QString join(const QStringList& entries);

// An SMS destination is the number, "@" and the provider's gateway address; split at the first "@".
struct SmsDestination
{
    QString number;
    QString providerAddress;
};
SmsDestination splitSmsDestination(const QString& entry);
// The SMS destination of a number at a provider's gateway: the number, "@" and the gateway.
QString smsDestination(const QString& number, const QString& providerAddress);

} // namespace store::NotifyList
