/*
 * Gathers the outcomes of the files of one import and turns them into one text. add either keeps a
 * failure line for a file that could not be read or counts a read file's reminders, its left-out
 * items per reason and its dropped sounds and addresses. The renamed count arrives separately
 * through addRenamed, so text() gives the full message only after every add and addRenamed.
 */
#include "app/calendar/ImportSummary.h"

#include <numeric>

namespace calendar {
namespace {

QString reminders(int count)
{
    // Gives "1 reminder" but "3 reminders".
    return count == 1 ? QStringLiteral("1 reminder") : QStringLiteral("%1 reminders").arg(count);
}

} // namespace

QString ImportSummary::reasonText(SkipReason reason)
{
    switch (reason) {
    case SkipReason::Past:
        return QStringLiteral("in the past");
    case SkipReason::Ended:
        return QStringLiteral("whose repeats have ended");
    case SkipReason::NoTime:
        return QStringLiteral("without a time");
    case SkipReason::Yearly:
        return QStringLiteral("with a yearly rule");
    case SkipReason::Interval:
        return QStringLiteral("repeating less often than every day, week or month");
    case SkipReason::SeveralDays:
        return QStringLiteral("repeating on several days");
    case SkipReason::OtherRule:
        return QStringLiteral("repeating in a way reminders cannot");
    case SkipReason::UnknownZone:
        return QStringLiteral("in an unknown time zone");
    case SkipReason::SingleOccurrence:
        return QStringLiteral("changing one occurrence of a repeating event");
    case SkipReason::Cancelled:
        return QStringLiteral("cancelled");
    case SkipReason::Done:
        return QStringLiteral("already done");
    case SkipReason::Damaged:
        return QStringLiteral("damaged");
    case SkipReason::OutOfRange:
        return QStringLiteral("with a date out of range");
    }
    // Reached only for a value outside the listed ones, giving an empty text.
    return QString();
}

QString ImportSummary::errorText(ImportError error)
{
    switch (error) {
    case ImportError::None:
        // None is no failure, so it falls through to the empty text.
        break;
    case ImportError::TooLarge:
        return QStringLiteral("it is larger than 10 MiB");
    case ImportError::NotCalendar:
        return QStringLiteral("it is damaged or is not a calendar file");
    case ImportError::Unreadable:
        return QStringLiteral("it could not be read");
    case ImportError::NotAFile:
        return QStringLiteral("it is not a file");
    }
    return QString();
}

void ImportSummary::add(const QString& fileName, const ImportResult& result)
{
    // A failed file adds only its failure line and is not counted as read, so a batch whose files
    // all fail writes nothing but those lines.
    if (result.error != ImportError::None) {
        m_failures.append(
            QStringLiteral("\"%1\" could not be imported: %2.").arg(fileName, errorText(result.error)));
        return;
    }
    ++m_readFiles;
    m_imported += int(result.reminders.size());
    for (const SkippedItem& item : result.skipped)
        ++m_skipped[size_t(item.reason)];
    m_soundsLeftOut += result.soundsLeftOut;
    m_addressesLeftOut += result.addressesLeftOut;
}

int ImportSummary::leftOutCount() const
{
    return std::accumulate(m_skipped.begin(), m_skipped.end(), 0);
}

QString ImportSummary::text() const
{
    QStringList lines = m_failures;
    // With no file read there is no summary line, only the failure lines, and an empty text when
    // no file was given at all.
    if (m_readFiles == 0)
        return lines.join(QLatin1Char('\n'));

    QString line;
    const int leftOut = leftOutCount();
    // The first sentence gives the count imported, else a bare "none" when items were left out
    // (their reasons follow), else that the files held nothing to import.
    if (m_imported > 0)
        line = QStringLiteral("Imported %1.").arg(reminders(m_imported));
    else if (leftOut > 0)
        line = QStringLiteral("No reminders were imported.");
    else
        line = m_readFiles == 1
                   ? QStringLiteral("No reminders were imported: the file has no events or to-dos.")
                   : QStringLiteral("No reminders were imported: the files have no events or to-dos.");
    if (leftOut > 0) {
        QStringList reasons;
        // Reasons appear in the order of their numbers, each with its count, and those with none
        // are left out; 2 cancelled items alone give " Left out 2: 2 cancelled."
        for (size_t reason = 0; reason < kReasons; ++reason) {
            if (m_skipped[reason] > 0)
                reasons.append(
                    QStringLiteral("%1 %2").arg(m_skipped[reason]).arg(reasonText(SkipReason(reason))));
        }
        line += QStringLiteral(" Left out %1: %2.").arg(leftOut).arg(reasons.join(QStringLiteral(", ")));
    }
    if (m_renamed == 1)
        line += QStringLiteral(" 1 was renamed, as its name was already taken.");
    else if (m_renamed > 1)
        line += QStringLiteral(" %1 were renamed, as their names were already taken.").arg(m_renamed);
    if (m_soundsLeftOut == 1)
        line += QStringLiteral(" Left out 1 sound that is not an MP3 file on this computer.");
    else if (m_soundsLeftOut > 1)
        line += QStringLiteral(" Left out %1 sounds that are not MP3 files on this computer.")
                    .arg(m_soundsLeftOut);
    if (m_addressesLeftOut == 1)
        line += QStringLiteral(" Left out 1 e-mail address that cannot be used.");
    else if (m_addressesLeftOut > 1)
        line += QStringLiteral(" Left out %1 e-mail addresses that cannot be used.").arg(m_addressesLeftOut);
    lines.append(line);
    return lines.join(QLatin1Char('\n'));
}

} // namespace calendar
