#pragma once

#include "app/scheduler/SoundSlot.h"

namespace scheduler {

// MediaPlayer: the program's one media player slot, created on first use and destroyed with the
// application. The player itself (Qt Multimedia) is loaded with the first sound, not at start-up;
// when it cannot be loaded no sound starts and play() says so.
SoundSlot& MediaPlayer();

} // namespace scheduler
