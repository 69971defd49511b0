/*
 * Tests shell::BalloonText::notificationBody and shell::Balloons against a fake
 * org.freedesktop.Notifications server on a private session bus. initTestCase starts dbus-daemon,
 * points DBUS_SESSION_BUS_ADDRESS at it, and exports FakeNotificationServer's slots under the
 * standard name and path. init clears what the server recorded. shownByAMarkupServer parses a body
 * as XML, so the tests can check that a body meant for a markup-reading server shows exactly the
 * original text and contains no element. The capabilities the server reports decide whether a body
 * must be escaped.
 */
#include "app/shell/BalloonText.h"
#include "app/shell/Balloons.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <memory>

namespace {

// A notification server on the test's own bus: it says what it can do and keeps what it is sent.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Returned by GetCapabilities; each row sets this before building its Balloons.
    QStringList capabilities;
    // Each Notify appends to summaries and bodies together, so the two lists stay the same length.
    QStringList summaries;
    QStringList bodies;

public slots:
    // Exported as a D-Bus method through ExportAllSlots, like the other slots.
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(appName);
        Q_UNUSED(replacesId);
        Q_UNUSED(icon);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        summaries << summary;
        bodies << body;
        // Returns the number of notifications received so far, so ids run 1, 2, … and are never
        // zero.
        return uint(bodies.size());
    }
    void CloseNotification(uint id) { Q_UNUSED(id); }
};

// What a server that reads markup shows of a body: its text, and the names of any elements in it.
QString shownByAMarkupServer(const QString& body, QStringList& elements)
{
    // The wrapper element lets bare text and several top-level elements parse as one document; for
    // example "a &lt; b" shows as "a < b" with no elements.
    QXmlStreamReader reader(QStringLiteral("<body>") + body + QStringLiteral("</body>"));
    QString shown;
    elements.clear();
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Characters:
            shown += reader.text();
            break;
        case QXmlStreamReader::StartElement:
            // The wrapper itself is not counted as an element of the body.
            if (reader.name() != QLatin1String("body"))
                elements << reader.name().toString();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        elements << QStringLiteral("(not well-formed: %1)").arg(reader.errorString());
    return shown;
}

} // namespace

class TestBalloons : public QObject
{
    Q_OBJECT

    QProcess m_bus;
    // Stays null when initTestCase skips, which init checks for.
    std::unique_ptr<FakeNotificationServer> m_server;

private slots:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed (scripts/install-deps.sh)");
        // A bus of the test's own: the program's balloons reach the server below and nothing else.
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--print-address")});
        QVERIFY(m_bus.waitForStarted());
        QVERIFY(m_bus.waitForReadyRead(30000));
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // Must be set before any Balloons is built, so the program's session connection reaches
        // this daemon.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        m_server = std::make_unique<FakeNotificationServer>();
        QDBusConnection serverSide =
            QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("notification-server"));
        QVERIFY(serverSide.isConnected());
        QVERIFY(serverSide.registerObject(QStringLiteral("/org/freedesktop/Notifications"), m_server.get(),
                                          QDBusConnection::ExportAllSlots));
        QVERIFY(serverSide.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void init()
    {
        if (m_server) {
            m_server->summaries.clear();
            m_server->bodies.clear();
        }
    }

    void notificationBody_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a picture of an endless file") << "<img src=\"/dev/zero\"> Dentist";
        QTest::newRow("bold") << "<b>Rent</b> is due";
        QTest::newRow("an ampersand and quotes") << "Tom & Jerry's \"show\"";
        QTest::newRow("an entity written out") << "a &lt; b &amp; c";
        QTest::newRow("a link") << "<a href=\"file:///etc/passwd\">open</a>";
        QTest::newRow("plain") << "Keldro Reminder is still running.";
    }

    void notificationBody()
    {
        QFETCH(QString, text);
        // A server that takes the body as it is gets the text itself.
        QCOMPARE(shell::BalloonText::notificationBody(text, false), text);
        // A server that reads markup shows exactly the text, with no element of its own.
        QStringList elements;
        QCOMPARE(shownByAMarkupServer(shell::BalloonText::notificationBody(text, true), elements), text);
        QVERIFY2(elements.isEmpty(), qPrintable(elements.join(QLatin1Char(' '))));
    }

    void balloonsReachTheServerAsPlainText_data()
    {
        QTest::addColumn<bool>("readsMarkup");
        QTest::newRow("a server that reads markup") << true;
        QTest::newRow("a server that shows the body as it is") << false;
    }

    void balloonsReachTheServerAsPlainText()
    {
        QFETCH(bool, readsMarkup);
        QVERIFY(m_server);
        // Only the first row offers body-markup, which decides whether the program escapes bodies.
        m_server->capabilities = readsMarkup
                                     ? QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
                                     : QStringList{QStringLiteral("body")};
        const std::unique_ptr<shell::Balloons> balloons = shell::Balloons::forDesktop(nullptr);
        QVERIFY(balloons->supported());
        // Asked for at once, as start-up does, before the server has said what it can do.
        shell::Balloon first;
        first.title = QStringLiteral("Keldro Reminder is loaded...");
        first.message = QStringLiteral("Never shown: the next balloon takes its place.");
        // Shown before the server's capabilities are known; the test expects one notification in
        // total, carrying the second balloon.
        balloons->show(first);
        shell::Balloon balloon;
        balloon.title = QStringLiteral("<b>Rent</b> & more");
        balloon.message = QStringLiteral("<img src=\"/dev/zero\"> Pay the <b>rent</b> & the \"bills\"");
        balloon.icon = 1;
        balloons->show(balloon);

        // QTRY_COMPARE keeps running the event loop until the count matches or it times out.
        QTRY_COMPARE(m_server->bodies.size(), 1);
        // The summary arrives unchanged even though it contains markup characters.
        QCOMPARE(m_server->summaries.first(), balloon.title);
        if (readsMarkup) {
            QStringList elements;
            QCOMPARE(shownByAMarkupServer(m_server->bodies.first(), elements), balloon.message);
            QVERIFY2(elements.isEmpty(), qPrintable(m_server->bodies.first()));
        } else {
            QCOMPARE(m_server->bodies.first(), balloon.message);
        }

        // Once the server has answered, a balloon goes at once.
        shell::Balloon later;
        later.message = QStringLiteral("Tom & Jerry");
        balloons->show(later);
        QTRY_COMPARE(m_server->bodies.size(), 2);
        // The later body must equal notificationBody for the same markup flag, so with markup the
        // ampersand arrives escaped.
        QCOMPARE(m_server->bodies.last(), shell::BalloonText::notificationBody(later.message, readsMarkup));
    }
};

KELDRO_TEST_MAIN(TestBalloons)
#include "tst_balloons.moc"
