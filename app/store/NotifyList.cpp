/*
 * Splits, classifies and rebuilds notification lists. Entries keep their surrounding spaces, and
 * blank ones are dropped both when reading and when joining. An entry counts as a sound file when
 * it contains ":" or starts with "/".
 */
#include "app/store/NotifyList.h"

namespace store::NotifyList {
namespace {

bool isBlank(QStringView entry)
{
    // Only spaces count as the blank around an entry, as the list has always been read.
    for (QChar c : entry) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

} // namespace

QStringList entries(const QString& alarmNotify)
{
    QStringList result;
    // Splitting yields an empty last part after the final ";", which isBlank drops: "a; ;b;" gives
    // "a" and "b".
    for (QStringView entry : QStringView(alarmNotify).split(kSeparator)) {
        if (!isBlank(entry))
            result.append(entry.toString());
    }
    return result;
}

bool isSoundFile(const QString& entry)
{
    return entry.contains(QLatin1Char(':')) || entry.startsWith(QLatin1Char('/'));
}

EntryKind kindOf(const QString& entry)
{
    return isSoundFile(entry) ? EntryKind::SoundFile : EntryKind::Destination;
}

QString join(const QStringList& list)
{
    QString result;
    for (const QString& entry : list) {
        if (!isBlank(entry))
            result += entry + kSeparator;
    }
    return result;
}

SmsDestination splitSmsDestination(const QString& entry)
{
    // Splits at the first "@", so "555@gw@x" gives number "555" and provider "gw@x". Without an
    // "@", the whole entry is the number and the provider is empty.
    const qsizetype at = entry.indexOf(QLatin1Char('@'));
    if (at < 0)
        return {entry, QString()};
    return {entry.left(at), entry.mid(at + 1)};
}

QString smsDestination(const QString& number, const QString& providerAddress)
{
    return number + QLatin1Char('@') + providerAddress;
}

} // namespace store::NotifyList
