#include "app/shell/Balloons.h"
#include "app/shell/TrayBalloons.h"

namespace shell {

// Windows and macOS show the tray icon's messages as the desktop's own balloons.
std::unique_ptr<Balloons> Balloons::forDesktop(QSystemTrayIcon* trayIcon)
{
    return std::make_unique<TrayBalloons>(trayIcon);
}

} // namespace shell
