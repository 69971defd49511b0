/*
 * Builds the snooze texts from local dates and times: clock gives the 12-hour time, and
 * snoozedFrom and snoozedUntil pick a wording by comparing the local date of the time with the
 * local date of the moment given.
 */
#include "app/snooze/SnoozeText.h"

#include "app/scheduler/DueTest.h"

namespace snooze::SnoozeText {
namespace {

// "Mar 7th".
QString dayText(const QDate& date, const QLocale& locale)
{
    const QString day = QString::number(date.day());
    return locale.toString(date, QStringLiteral("MMM")) + QLatin1Char(' ') + day +
           scheduler::OrdinalSuffix(day);
}

} // namespace

QString clock(const QTime& time, const QLocale& locale)
{
    // Maps hour 0 to 12 and hour 13 to 1, so midnight shows as 12:00 AM and 13:05 as 1:05 PM.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // The minute is padded to two digits, so 9 hours and 5 minutes gives 9:05.
    return QString::number(hour12) + QLatin1Char(':') +
           QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0')) + QLatin1Char(' ') +
           (time.hour() < 12 ? locale.amText() : locale.pmText());
}

QString snoozedFrom(const QDateTime& dueMinute, const QDateTime& shownAt, const QLocale& locale)
{
    const QDateTime due = dueMinute.toLocalTime();
    const QDate date = due.date();
    const QDate today = shownAt.toLocalTime().date();
    const QString at = clock(due.time(), locale);
    if (date == today)
        return QStringLiteral("Snoozed from ") + at;
    // Due the day before shownAt; any earlier date, or a later one, falls through to the
    // month-and-day wording.
    if (date.addDays(1) == today)
        return QStringLiteral("Snoozed from yesterday at ") + at;
    return QStringLiteral("Snoozed from ") + dayText(date, locale) + QStringLiteral(" at ") + at;
}

QString alertMessage(const QString& description, const QDateTime& dueMinute, const QDateTime& shownAt,
                     const QLocale& locale)
{
    const QString line = snoozedFrom(dueMinute, shownAt, locale);
    // An empty description leaves the single line, with no trailing line break.
    return description.isEmpty() ? line : line + QLatin1Char('\n') + description;
}

QString snoozedUntil(const QDateTime& until, const QDateTime& now, const QLocale& locale)
{
    const QDateTime back = until.toLocalTime();
    const QString at = clock(back.time(), locale);
    if (back.date() == now.toLocalTime().date())
        return QStringLiteral("Snoozed until ") + at;
    return QStringLiteral("Snoozed until ") + dayText(back.date(), locale) + QStringLiteral(" at ") + at;
}

} // namespace snooze::SnoozeText
