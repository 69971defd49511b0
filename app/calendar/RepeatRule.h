#pragma once

#include <QDate>
#include <libical/ical.h>
#include <optional>

namespace calendar {

// A repeat rule of a calendar file in the shapes a reminder can take: every day, every week or
// every month, from a first date, possibly up to an end. Works out the dates of the repeats.
class RepeatRule
{
public:
    enum class Frequency
    {
        Daily,
        Weekly,
        Monthly
    };
    // Why a rule cannot be taken.
    enum class Refusal
    {
        None,
        Yearly,      // once a year
        Interval,    // every second day, week or month, or less often
        SeveralDays, // on a list of weekdays or days of the month
        Other,       // by the hour, the minute, positions in the month, other calendars...
    };

    // Reads an RRULE value for a first occurrence on `first` (in its own zone). `refusal` tells why
    // it cannot be taken when nothing is given.
    static std::optional<RepeatRule> from(const icalrecurrencetype& rule, const QDate& first,
                                          Refusal& refusal);

    Frequency frequency() const { return m_frequency; }
    // The number of repeats, when the rule has one (COUNT).
    std::optional<qint64> count() const { return m_count; }
    // The last date and time a repeat may start at (UNTIL), when the rule has one.
    const std::optional<icaltimetype>& until() const { return m_until; }

    // The repeats, from the first, in order: a date and its place (0 for the first).
    struct Occurrence
    {
        QDate date;
        qint64 index = 0;
    };
    // The first repeat on or after `date` (the first of all when `date` is before it).
    Occurrence firstFrom(const QDate& date) const;
    Occurrence next(const Occurrence& occurrence) const;

private:
    RepeatRule(Frequency frequency, const QDate& first) : m_frequency(frequency), m_first(first) {}
    // A monthly repeat falls on the first's day of the month and skips months too short for it.
    bool monthHasDay(int year, int month) const;
    // The number of months before the month at `monthIndex` (months since the start of year 1)
    // that have the first's day.
    qint64 monthsWithDayBefore(qint64 monthIndex) const;

    Frequency m_frequency;
    QDate m_first;
    std::optional<qint64> m_count;
    std::optional<icaltimetype> m_until;
};

} // namespace calendar
