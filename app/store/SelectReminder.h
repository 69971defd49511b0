#pragma once

#include <QString>

namespace store {

// The name of a reminder to select after a load, kept by other programs in "SelectReminder".
// Returns the name (untrimmed) and clears the value; a blank value selects nothing and is left as
// it is.
QString takeSelectReminder();

} // namespace store
