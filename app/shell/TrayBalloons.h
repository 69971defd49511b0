#pragma once

#include "app/shell/Balloons.h"

#include <QPointer>
#include <QSystemTrayIcon>

namespace shell {

// Balloons as the tray icon's own messages, where the platform's tray offers them.
class TrayBalloons : public Balloons
{
public:
    explicit TrayBalloons(QSystemTrayIcon* trayIcon);
    bool supported() const override { return m_supported; }
    void show(const Balloon& balloon) override;

    static QSystemTrayIcon::MessageIcon messageIcon(int icon);

private:
    QPointer<QSystemTrayIcon> m_tray;
    bool m_supported;
};

} // namespace shell
