/*
 * Turns iCalendar DATE and DATE-TIME values into WallTime, and DURATION values into TimeSpan. It
 * moves wall times by spans to a local minute, and measures spans between times. A wall time's
 * digits are kept in a UTC QDateTime, so Qt applies no zone rules to them. The zone pointer says
 * how the digits are meant: null for the local clock, ZoneTable::utc(), or a zone from the
 * ZoneTable. instant turns any of these into epoch seconds, and localWall and between build on it.
 * Every date produced is held to the years kFirstYear to kLastYear.
 */
#include "app/calendar/EventTime.h"

namespace calendar::EventTime {
namespace {

// Far beyond any date a reminder can have, and far within what the arithmetic below can hold.
constexpr qint64 kMostDays = 4000000;
// 4,000,000 days × 86,400 gives 345,600,000,000 seconds, far inside qint64 even when the duration
// fields are summed.
constexpr qint64 kMostSeconds = kMostDays * 86400;

bool inYears(const QDate& date)
{
    return date.isValid() && date.year() >= kFirstYear && date.year() <= kLastYear;
}

QDateTime asWall(const QDate& date, const QTime& time)
{
    // With a UTC spec no daylight-saving gap can shift the written digits; 02:30 on a day the
    // clocks spring forward stays 02:30.
    return QDateTime(date, time, QTimeZone::utc());
}

} // namespace

Read read(icalproperty* property, ZoneTable& zones, WallTime& time)
{
    // A missing property is told apart from a bad one, so callers can treat an absent optional
    // time differently from a damaged one.
    if (!property)
        return Read::Missing;
    icalvalue* value = icalproperty_get_value(property);
    if (!value)
        return Read::Unreadable;
    const icalvalue_kind kind = icalvalue_isa(value);
    // Only DATE and DATE-TIME values are read; a PERIOD or any other value type is Unreadable.
    if (kind != ICAL_DATETIME_VALUE && kind != ICAL_DATE_VALUE)
        return Read::Unreadable;
    return read(icalvalue_get_datetime(value), property, zones, time);
}

Read read(const icaltimetype& value, icalproperty* property, ZoneTable& zones, WallTime& time)
{
    if (icaltime_is_null_time(value))
        return Read::Unreadable;
    // Impossible fields, such as month 13, make the QDate invalid, and inYears then refuses them.
    const QDate date(value.year, value.month, value.day);
    if (!inYears(date))
        return Read::Unreadable;
    // The output is reset, so a zone or allDay flag left from an earlier read cannot carry over.
    time = WallTime();
    if (value.is_date) {
        // An all-day date becomes midnight of that day, floating.
        time.wall = asWall(date, QTime(0, 0));
        time.allDay = true;
        return Read::Ok;
    }
    // A leap second is the last second of its minute.
    const QTime clock(value.hour, value.minute, std::min(value.second, 59));
    // For example, hour 24 or minute 60 makes the clock invalid.
    if (!clock.isValid())
        return Read::Unreadable;
    time.wall = asWall(date, clock);
    // A UTC time ("Z") takes precedence over any TZID parameter on the property.
    if (icaltime_is_utc(value)) {
        time.zone = ZoneTable::utc();
        return Read::Ok;
    }
    icalparameter* tzid =
        property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    if (!tzid)
        return Read::Ok;
    time.zone = zones.find(icalparameter_get_tzid(tzid));
    // When the zone is unknown, time.wall is still set, but the caller gets UnknownZone.
    return time.zone ? Read::Ok : Read::UnknownZone;
}

std::optional<TimeSpan> span(const icaldurationtype& duration)
{
    // Weeks are folded into days; P1W2DT3H, for example, gives days 9 and seconds 10800.
    const qint64 days = qint64(duration.weeks) * 7 + qint64(duration.days);
    const qint64 seconds =
        qint64(duration.hours) * 3600 + qint64(duration.minutes) * 60 + qint64(duration.seconds);
    if (days > kMostDays || seconds > kMostSeconds)
        return std::nullopt;
    // The sign applies to both parts, so -PT15M gives {0, -900}.
    const qint64 sign = duration.is_neg ? -1 : 1;
    return TimeSpan{sign * days, sign * seconds};
}

std::optional<qint64> instant(const WallTime& time)
{
    if (!time.wall.isValid())
        return std::nullopt;
    // A floating time is read on the local clock through Qt's default local-time spec.
    if (!time.zone)
        return QDateTime(time.wall.date(), time.wall.time()).toSecsSinceEpoch();
    if (time.zone == ZoneTable::utc())
        return time.wall.toSecsSinceEpoch();
    const QDate date = time.wall.date();
    const QTime clock = time.wall.time();
    icaltimetype wall = icaltime_null_time();
    wall.year = date.year();
    wall.month = date.month();
    wall.day = date.day();
    wall.hour = clock.hour();
    wall.minute = clock.minute();
    wall.second = clock.second();
    int daylight = 0;
    // The offset in seconds for this wall time in the zone is subtracted; 09:00 at an offset of
    // +7200 gives 07:00 UTC.
    const int offset = icaltimezone_get_utc_offset(time.zone, &wall, &daylight);
    return time.wall.toSecsSinceEpoch() - offset;
}

std::optional<QDateTime> localWall(const WallTime& time, const TimeSpan& span)
{
    if (qAbs(span.days) > kMostDays || qAbs(span.seconds) > kMostSeconds)
        return std::nullopt;
    WallTime moved = time;
    // Days are added on the wall clock before any conversion, so a day across a clock change keeps
    // its time of day. Seconds are added after conversion, as exact time.
    moved.wall = time.wall.addDays(span.days);
    if (!moved.wall.isValid() || !inYears(moved.wall.date()))
        return std::nullopt;
    QDateTime local;
    if (!moved.zone) {
        // A floating time never converts, so both parts act on the written digits.
        local = moved.wall.addSecs(span.seconds);
    } else {
        const std::optional<qint64> at = instant(moved);
        if (!at)
            return std::nullopt;
        // The instant is read back on the local clock. For example, 09:00 at +02:00 with −900
        // seconds is 06:45 UTC, which reads as 07:45 where the clock is +01:00.
        const QDateTime there = QDateTime::fromSecsSinceEpoch(*at + span.seconds);
        local = asWall(there.date(), there.time());
    }
    if (!local.isValid() || !inYears(local.date()))
        return std::nullopt;
    // Seconds are dropped, not rounded: 08:59:59 becomes 08:59.
    return asWall(local.date(), QTime(local.time().hour(), local.time().minute()));
}

std::optional<TimeSpan> between(const WallTime& from, const WallTime& to)
{
    // Two dates give whole days: 1 March to 3 March gives {2, 0}. Anything else is measured in
    // exact seconds between the two instants.
    if (from.allDay && to.allDay)
        return TimeSpan{from.wall.date().daysTo(to.wall.date()), 0};
    const std::optional<qint64> start = instant(from);
    const std::optional<qint64> end = instant(to);
    if (!start || !end)
        return std::nullopt;
    return TimeSpan{0, *end - *start};
}

QDateTime localMinute(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    // This gives the same form as localWall, so the two results compare directly.
    return asWall(local.date(), QTime(local.time().hour(), local.time().minute()));
}

} // namespace calendar::EventTime
