#include "app/shell/TrayKind.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace shell::TrayKind {

bool isStatusNotifierTray()
{
    // The rule Qt follows when it makes a tray icon: the D-Bus tray once a status notifier watcher
    // runs on the session bus and reports a host registered with it; otherwise the XEmbed tray.
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(watcher).value())
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(watcher, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    ask << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusReply<QDBusVariant> reply = bus.call(ask);
    return reply.isValid() && reply.value().variant().toBool();
}

} // namespace shell::TrayKind
