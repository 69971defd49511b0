/*
 * Fills a LocalZone::Minute from a local QDateTime; both functions are static and keep no state.
 */
#include "app/scheduler/LocalZone.h"

#include "app/scheduler/DueTest.h"

namespace scheduler {

LocalZone::Minute LocalZone::checkedMinuteOf(qint64 msecsSinceEpoch)
{
    return minuteOfTime(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch));
}

LocalZone::Minute LocalZone::minuteOfTime(const QDateTime& time)
{
    const QTime clock = time.time();
    Minute minute;
    // Drops the seconds and milliseconds: 10:15:42.500 starts at 10:15:00.000.
    minute.startMSecs = time.toMSecsSinceEpoch() - (clock.second() * 1000 + clock.msec());
    minute.julianDay = time.date().toJulianDay();
    minute.clockMinute = clockMinuteOf(time);
    return minute;
}

} // namespace scheduler
