#pragma once

#include "app/store/Alarms.h"

#include <memory>

namespace store {

// Every loaded reminder of the running program. Replaced by a fresh collection at each load of the
// reminders file and only there; between loads only the reminder commands change it.
Alarms& AllAlarms();
void replaceAllAlarms(std::unique_ptr<Alarms> fresh);

} // namespace store
