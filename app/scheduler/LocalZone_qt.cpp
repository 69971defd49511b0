#include "app/scheduler/LocalZone.h"

// Nothing watches the zone on this platform: every conversion goes through Qt, which checks it.
namespace scheduler {

struct LocalZone::Private
{
};

LocalZone::LocalZone(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {}

LocalZone::~LocalZone() = default;

LocalZone::Minute LocalZone::minuteOf(qint64 msecsSinceEpoch)
{
    return checkedMinuteOf(msecsSinceEpoch);
}

void LocalZone::watch() {}

bool LocalZone::isWatching() const
{
    return false;
}

void LocalZone::setZoneFile(const QString&) {}

} // namespace scheduler
