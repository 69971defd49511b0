#include "app/shell/BalloonText.h"
#include "app/shell/Balloons.h"
#include "app/shell/TrayBalloons.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <optional>

namespace shell {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Balloons through the desktop's notification service (org.freedesktop.Notifications): the
// balloons of the freedesktop desktops. Calls never wait for the service. Like the tray's single
// balloon, each replaces the program's previous one: the id the service gave it goes with the next.
class NotificationServiceBalloons : public Balloons
{
public:
    NotificationServiceBalloons() : m_bus(QDBusConnection::sessionBus())
    {
        // Whether the service takes markup in the text decides how "<" and "&" travel: until it
        // has said, a balloon waits (the last one asked for; a failed question counts as "none").
        const QDBusMessage ask =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
        // The watcher belongs to this object, so an answer that comes late finds nobody.
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), &m_context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_context,
                         [this](QDBusPendingCallWatcher* call) {
                             const QDBusPendingReply<QStringList> reply = *call;
                             if (reply.isValid())
                                 m_capabilities = reply.value();
                             m_capabilitiesKnown = true;
                             call->deleteLater();
                             if (m_waiting) {
                                 const Balloon balloon = *m_waiting;
                                 m_waiting.reset();
                                 send(balloon);
                             }
                         });
    }

    bool supported() const override { return true; }

    void show(const Balloon& balloon) override
    {
        if (!m_capabilitiesKnown) {
            m_waiting = balloon;
            return;
        }
        send(balloon);
    }

private:
    void send(const Balloon& balloon)
    {
        const QString body = BalloonText::notificationBody(
            balloon.message, m_capabilities.contains(QStringLiteral("body-markup")));
        // The summary is plain text for every server.
        const QString summary = balloon.title.isEmpty() ? QStringLiteral("Keldro Reminder") : balloon.title;
        QVariantMap hints;
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
        QDBusMessage notify =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        notify << QStringLiteral("Keldro Reminder") << quint32(m_shownId) << iconName(balloon.icon) << summary
               << body << QStringList() << hints << qint32(balloon.timeoutMs);
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), &m_context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_context,
                         [this](QDBusPendingCallWatcher* call) {
                             const QDBusPendingReply<quint32> reply = *call;
                             if (reply.isValid())
                                 m_shownId = reply.value();
                             call->deleteLater();
                         });
    }

    static QString iconName(int icon)
    {
        switch (icon) {
        case 1:
            return QStringLiteral("dialog-information");
        case 2:
            return QStringLiteral("dialog-warning");
        case 3:
            return QStringLiteral("dialog-error");
        default:
            return {};
        }
    }

    QDBusConnection m_bus;
    QObject m_context;
    QStringList m_capabilities;
    bool m_capabilitiesKnown = false;
    std::optional<Balloon> m_waiting;
    quint32 m_shownId = 0; // the service's id of the balloon shown last; 0 before the first
};

bool notificationServiceAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(kService).value())
        return true;
    // A service that the bus starts on demand counts too.
    return bus.interface()->activatableServiceNames().value().contains(kService);
}

} // namespace

std::unique_ptr<Balloons> Balloons::forDesktop(QSystemTrayIcon* trayIcon)
{
    if (notificationServiceAvailable())
        return std::make_unique<NotificationServiceBalloons>();
    return std::make_unique<TrayBalloons>(trayIcon);
}

} // namespace shell
