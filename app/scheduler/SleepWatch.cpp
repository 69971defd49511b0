/*
 * Turns the platform's sleep announcement into goingToSleep or woke; watchPlatform hooks it up
 * once, at construction.
 */
#include "app/scheduler/SleepWatch.h"

namespace scheduler {

SleepWatch::SleepWatch(QObject* parent) : QObject(parent)
{
    m_watching = watchPlatform();
}

SleepWatch::~SleepWatch() = default;

void SleepWatch::onPrepareForSleep(bool sleeping)
{
    if (sleeping)
        emit goingToSleep();
    else
        emit woke();
}

} // namespace scheduler
