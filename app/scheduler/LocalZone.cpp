#include "app/scheduler/LocalZone.h"

#include <QDateTime>

namespace scheduler {

LocalZone::Minute LocalZone::checkedMinuteOf(qint64 msecsSinceEpoch)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
    const QTime clock = time.time();
    Minute minute;
    minute.startMSecs = msecsSinceEpoch - (clock.second() * 1000 + clock.msec());
    minute.julianDay = time.date().toJulianDay();
    minute.clockMinute = clock.hour() * 60 + clock.minute();
    return minute;
}

} // namespace scheduler
