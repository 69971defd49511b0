/*
 * Builds the schedule options' captions from the typed time and the calendar date; the monthly
 * caption takes its ordinal suffix from the scheduler's due test.
 */
#include "app/wizard/ScheduleText.h"

#include "app/scheduler/DueTest.h"

namespace wizard::ScheduleText {

QString daily(const QString& time, const QString& half)
{
    return QStringLiteral("Every day at ") + time + QLatin1Char(' ') + half;
}

QString weekly(const QDate& date, const QLocale& locale)
{
    return QStringLiteral("Every week on ") + locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
}

QString monthly(const QDate& date)
{
    // The day goes to the suffix as digits, so the 7th passes "7".
    const QString day = QString::number(date.day());
    return QStringLiteral("Every month on the ") + day + scheduler::OrdinalSuffix(day);
}

} // namespace wizard::ScheduleText
