#include "app/shell/TrayKind.h"

namespace shell::TrayKind {

// The Windows notification area and the macOS menu bar report double-clicks and right-clicks.
bool isStatusNotifierTray()
{
    return false;
}

} // namespace shell::TrayKind
