#pragma once

#include "app/calendar/ZoneTable.h"

#include <QDateTime>
#include <QTimeZone>
#include <libical/ical.h>
#include <optional>

namespace calendar {

// A time as a calendar file gives it: a date and a time of day on the wall clock of a zone, of UTC,
// or of wherever the reader is (a floating time). A date without a time (an all-day event) is the
// start of that day, floating.
struct WallTime
{
    QDateTime wall;               // the date and time of day as written, kept in a UTC QDateTime
    icaltimezone* zone = nullptr; // nullptr: floating
    bool allDay = false;

    // The same wall time on another day.
    WallTime onDate(const QDate& date) const
    {
        WallTime other = *this;
        other.wall = QDateTime(date, wall.time(), QTimeZone::utc());
        return other;
    }
};

// A span as a calendar file gives it: whole days counted on the wall clock, so that a day across a
// change of the clocks still lands on the same time of day, and exact seconds.
struct TimeSpan
{
    qint64 days = 0;
    qint64 seconds = 0;

    TimeSpan operator+(const TimeSpan& other) const { return {days + other.days, seconds + other.seconds}; }
};

namespace EventTime {

// The years a reminder's time may lie in: the calendar library writes no time after the year 3000.
inline constexpr int kFirstYear = 1;
inline constexpr int kLastYear = 3000;

// How reading a time went.
enum class Read
{
    Ok,
    Missing,     // no such property
    UnknownZone, // a TZID that names no zone that can be used
    Unreadable,  // no date, or one outside the years kFirstYear to kLastYear
};

// Reads a DATE or DATE-TIME property. The TZID is looked up in the file's definitions and in the
// system's zone list only (ZoneTable).
Read read(icalproperty* property, ZoneTable& zones, WallTime& time);
// The same for a time the library has already taken apart, with the TZID of its property.
Read read(const icaltimetype& value, icalproperty* property, ZoneTable& zones, WallTime& time);

// The span of a DURATION value; nothing when it is beyond any date.
std::optional<TimeSpan> span(const icaldurationtype& duration);

// Seconds since the epoch of a wall time (a floating time read on the local clock).
std::optional<qint64> instant(const WallTime& time);

// The local wall-clock time `span` after `time`: the days are added on the wall clock of the time's
// own zone, then the seconds. Kept in a UTC QDateTime, seconds dropped. Nothing when the result
// lies outside the years kFirstYear to kLastYear.
std::optional<QDateTime> localWall(const WallTime& time, const TimeSpan& span);

// The span from one time to another: whole days when both are dates, else exact seconds.
std::optional<TimeSpan> between(const WallTime& from, const WallTime& to);

// The local wall-clock time of a moment, seconds dropped, kept in a UTC QDateTime.
QDateTime localMinute(const QDateTime& moment);

} // namespace EventTime

} // namespace calendar
