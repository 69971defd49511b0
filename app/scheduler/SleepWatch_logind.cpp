#include "app/scheduler/SleepWatch.h"

#include <QDBusConnection>

// systemd-logind announces sleep on the system bus: PrepareForSleep(true) before the computer
// suspends or hibernates, PrepareForSleep(false) once it has resumed. Only the signal of the bus
// name's owner is taken, so another program on the bus cannot pose as logind. (The bus address may
// be set through DBUS_SYSTEM_BUS_ADDRESS.)
namespace scheduler {

bool SleepWatch::watchPlatform()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    return bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                       this, SLOT(onPrepareForSleep(bool)));
}

} // namespace scheduler
