/*
 * Shows balloons as the tray icon's own messages. Support is decided once, at construction, and
 * show drops a balloon silently when it is unsupported or the icon is deleted or hidden.
 */
#include "app/shell/TrayBalloons.h"

namespace shell {

TrayBalloons::TrayBalloons(QSystemTrayIcon* trayIcon)
    : m_tray(trayIcon),
      m_supported(trayIcon && QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages())
{
}

QSystemTrayIcon::MessageIcon TrayBalloons::messageIcon(int icon)
{
    // Icon 1, 2 or 3 maps to Information, Warning or Critical; any other number, 0 included, maps
    // to NoIcon.
    switch (icon) {
    case 1:
        return QSystemTrayIcon::Information;
    case 2:
        return QSystemTrayIcon::Warning;
    case 3:
        return QSystemTrayIcon::Critical;
    default:
        return QSystemTrayIcon::NoIcon;
    }
}

void TrayBalloons::show(const Balloon& balloon)
{
    if (!m_supported || !m_tray || !m_tray->isVisible())
        return;
    m_tray->showMessage(balloon.title, balloon.message, messageIcon(balloon.icon), balloon.timeoutMs);
}

} // namespace shell
