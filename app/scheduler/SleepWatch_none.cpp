#include "app/scheduler/SleepWatch.h"

// No announcement of sleep is taken on this platform: the clock notices a gap at its next tick.
namespace scheduler {

bool SleepWatch::watchPlatform()
{
    return false;
}

} // namespace scheduler
