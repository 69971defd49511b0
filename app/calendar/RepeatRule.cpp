/*
 * Turns a parsed RRULE into a RepeatRule, or reports a Refusal. Accepted rules are daily, weekly
 * or monthly with no interval above 1. A weekday or day of the month may appear only when it
 * matches the first date. Callers walk the repeats with `firstFrom`, then `next`, each giving a
 * date and its index counted from the first. A monthly repeat keeps the first's day of the month
 * and skips months without it, so its index is counted with `monthsWithDayBefore`.
 */
#include "app/calendar/RepeatRule.h"

namespace calendar {
namespace {

// A libical array ends at its size or at the first ICAL_RECURRENCE_ARRAY_MAX, whichever comes
// first.
int filled(const short* values, int size)
{
    int count = 0;
    while (count < size && values[count] != ICAL_RECURRENCE_ARRAY_MAX)
        ++count;
    return count;
}

qint64 monthIndexOf(const QDate& date)
{
    // March of 2024 gives 2023 * 12 + 2 = 24278.
    return qint64(date.year() - 1) * 12 + (date.month() - 1);
}

qint64 leapYearsUpTo(qint64 year)
{
    // Gregorian leap years from year 1 to `year`: for 2024, 506 - 20 + 5 = 491.
    return year / 4 - year / 100 + year / 400;
}

} // namespace

std::optional<RepeatRule> RepeatRule::from(const icalrecurrencetype& rule, const QDate& first,
                                           Refusal& refusal)
{
    // Cleared first so a rule that is taken reports None.
    refusal = Refusal::None;
    Frequency frequency = Frequency::Daily;
    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
        frequency = Frequency::Daily;
        break;
    case ICAL_WEEKLY_RECURRENCE:
        frequency = Frequency::Weekly;
        break;
    case ICAL_MONTHLY_RECURRENCE:
        frequency = Frequency::Monthly;
        break;
    case ICAL_YEARLY_RECURRENCE:
        refusal = Refusal::Yearly;
        return std::nullopt;
    default:
        refusal = Refusal::Other;
        return std::nullopt;
    }
    if (rule.rscale) {
        refusal = Refusal::Other;
        return std::nullopt;
    }
    // An interval of 1 or less is taken as every day, week or month.
    if (rule.interval > 1) {
        refusal = Refusal::Interval;
        return std::nullopt;
    }
    if (filled(rule.by_second, ICAL_BY_SECOND_SIZE) || filled(rule.by_minute, ICAL_BY_MINUTE_SIZE) ||
        filled(rule.by_hour, ICAL_BY_HOUR_SIZE) || filled(rule.by_year_day, ICAL_BY_YEARDAY_SIZE) ||
        filled(rule.by_week_no, ICAL_BY_WEEKNO_SIZE) || filled(rule.by_month, ICAL_BY_MONTH_SIZE) ||
        filled(rule.by_set_pos, ICAL_BY_SETPOS_SIZE)) {
        refusal = Refusal::Other;
        return std::nullopt;
    }
    // A single weekday or day of the month is the plain rule when it is the first one's.
    const int weekdays = filled(rule.by_day, ICAL_BY_DAY_SIZE);
    const int monthDays = filled(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    if (weekdays > 1 || monthDays > 1) {
        refusal = Refusal::SeveralDays;
        return std::nullopt;
    }
    if (weekdays == 1) {
        // The weekday must carry no position (as in "2MO") and be the first's own: a Monday is 1
        // to QDate, and 1 % 7 + 1 = 2 is Monday to the library.
        const bool plain =
            frequency == Frequency::Weekly && icalrecurrencetype_day_position(rule.by_day[0]) == 0 &&
            // Sunday is 1 to the calendar library, 7 to QDate.
            int(icalrecurrencetype_day_day_of_week(rule.by_day[0])) == first.dayOfWeek() % 7 + 1;
        if (!plain) {
            refusal = Refusal::Other;
            return std::nullopt;
        }
    }
    // BYMONTHDAY is taken only on a monthly rule and only when it names the first's day.
    if (monthDays == 1 && !(frequency == Frequency::Monthly && rule.by_month_day[0] == first.day())) {
        refusal = Refusal::Other;
        return std::nullopt;
    }

    RepeatRule repeat(frequency, first);
    // A count of 0 or less is treated as no count.
    if (rule.count > 0)
        repeat.m_count = rule.count;
    if (!icaltime_is_null_time(rule.until))
        repeat.m_until = rule.until;
    return repeat;
}

bool RepeatRule::monthHasDay(int year, int month) const
{
    // For a first on the 31st, April (30 days) gives false.
    return QDate(year, month, 1).daysInMonth() >= m_first.day();
}

qint64 RepeatRule::monthsWithDayBefore(qint64 monthIndex) const
{
    const int day = m_first.day();
    // Every month has days 1 to 28, so each month before counts.
    if (day <= 28)
        return monthIndex;
    // `years` complete years come before the month, which lies in year `years + 1`, after `rest`
    // of that year's months.
    const qint64 years = monthIndex / 12;
    const int rest = int(monthIndex % 12);
    // Whole years: every month but February has 29 and 30 days, seven months have 31, and February
    // has a 29th in leap years.
    qint64 count = years * (day == 31 ? 7 : 11);
    // Day 29 is in February only in leap years. Day 31, monthIndex 14 (March of year 2): 7 for
    // year 1, then January counts and February does not, giving 8.
    if (day == 29)
        count += leapYearsUpTo(years);
    for (int month = 1; month <= rest; ++month) {
        if (monthHasDay(int(years + 1), month))
            ++count;
    }
    return count;
}

RepeatRule::Occurrence RepeatRule::firstFrom(const QDate& date) const
{
    // An invalid date, or one not after the first, gives the first occurrence with index 0.
    if (!date.isValid() || date <= m_first)
        return {m_first, 0};
    const qint64 days = m_first.daysTo(date);
    switch (m_frequency) {
    case Frequency::Daily:
        return {date, days};
    case Frequency::Weekly: {
        // Rounded up to whole weeks: 8 days after the first gives week 2, 14 days after it.
        const qint64 weeks = (days + 6) / 7;
        return {m_first.addDays(weeks * 7), weeks};
    }
    case Frequency::Monthly:
        break;
    }
    // Starting in the date's own month, whose day may already be past, the loop looks up to 14
    // months ahead. Months without a given day never come two in a row, so a match comes within
    // two steps unless the dates leave QDate's range. Index example: first on January 31,
    // candidate March 31 gives 1, as February is skipped.
    QDate month(date.year(), date.month(), 1);
    for (int step = 0; step < 14; ++step, month = month.addMonths(1)) {
        if (!month.isValid())
            break;
        if (!monthHasDay(month.year(), month.month()))
            continue;
        const QDate candidate(month.year(), month.month(), m_first.day());
        if (candidate >= date)
            return {candidate, monthsWithDayBefore(monthIndexOf(candidate)) -
                                   monthsWithDayBefore(monthIndexOf(m_first))};
    }
    // An invalid date means no repeat could be found in range.
    return {QDate(), 0};
}

RepeatRule::Occurrence RepeatRule::next(const Occurrence& occurrence) const
{
    switch (m_frequency) {
    case Frequency::Daily:
        return {occurrence.date.addDays(1), occurrence.index + 1};
    case Frequency::Weekly:
        return {occurrence.date.addDays(7), occurrence.index + 1};
    case Frequency::Monthly:
        break;
    }
    QDate month(occurrence.date.year(), occurrence.date.month(), 1);
    // From January 31, February is skipped and March 31 follows with the next index.
    for (int step = 0; step < 14; ++step) {
        month = month.addMonths(1);
        if (month.isValid() && monthHasDay(month.year(), month.month()))
            return {QDate(month.year(), month.month(), m_first.day()), occurrence.index + 1};
    }
    // An invalid date marks that the repeats ran out of QDate's range.
    return {QDate(), occurrence.index + 1};
}

} // namespace calendar
