#include "app/shell/TrayKind.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>

namespace shell::TrayKind {

bool isStatusNotifierTray()
{
    // The rule Qt follows when it makes a tray icon: the D-Bus tray once a status notifier watcher
    // runs on the session bus and reports a host registered with it; otherwise the XEmbed tray.
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(watcher).value())
        return false;
    QDBusInterface watcherObject(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
    return watcherObject.isValid() && watcherObject.property("IsStatusNotifierHostRegistered").toBool();
}

} // namespace shell::TrayKind
