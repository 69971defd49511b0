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
};

class SystemClock : public WallClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace scheduler
