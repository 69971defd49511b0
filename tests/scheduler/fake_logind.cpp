// Plays logind on a test's own system bus (DBUS_SYSTEM_BUS_ADDRESS): takes the name
// "org.freedesktop.login1" and announces sleep or wake as the computer would.
//   fake_logind sleep|wake
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 || (args[1] != QLatin1String("sleep") && args[1] != QLatin1String("wake"))) {
        std::fprintf(stderr, "usage: fake_logind sleep|wake\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "fake_logind: no system bus, or the name is taken\n");
        return 1;
    }
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    signal << (args[1] == QLatin1String("sleep"));
    if (!bus.send(signal))
        return 1;
    // A round trip, so that the bus has taken the signal before the name goes with this process.
    bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    return 0;
}
