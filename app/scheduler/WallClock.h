#pragma once

#include <QDateTime>

namespace scheduler {

// The wall clock, read through one small interface so that tests can step through minutes, days
// and daylight-saving changes.
class WallClock
{
public:
    virtual ~WallClock() = default;
    // The current local date and time.
    virtual QDateTime now() const = 0;
    // The same instant as milliseconds since the epoch; the system clock reads it without going
    // through the time zone.
    virtual qint64 nowMSecsSinceEpoch() const { return now().toMSecsSinceEpoch(); }
};

class SystemClock : public WallClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 nowMSecsSinceEpoch() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

} // namespace scheduler
