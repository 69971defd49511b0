#pragma once

#include <QString>

namespace dorlisk {

// The full path of the library file this code was loaded from (or of the executable, when the
// code is linked into one). Empty when the platform cannot tell.
QString modulePath();

} // namespace dorlisk
