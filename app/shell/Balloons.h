#pragma once

#include <QString>
#include <memory>

class QSystemTrayIcon;

namespace shell {

// One balloon tip on the tray icon.
struct Balloon
{
    QString message;
    QString title;
    int icon = 0; // 0 none, 1 information, 2 warning, 3 error
    int timeoutMs = 30000;
};

// Where balloon tips go on this desktop. Whether the desktop offers them is decided once, when the
// object is made; a desktop without them gets none, silently.
class Balloons
{
public:
    virtual ~Balloons() = default;
    virtual bool supported() const = 0;
    virtual void show(const Balloon& balloon) = 0;

    // The desktop's own balloons for this platform (chosen when the program is built): the
    // desktop's notification service where there is one, else the tray icon's own messages.
    static std::unique_ptr<Balloons> forDesktop(QSystemTrayIcon* trayIcon);
};

} // namespace shell
