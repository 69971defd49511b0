/*
 * Tests that SleepWatch turns logind's PrepareForSleep signal into goingToSleep or woke, on a
 * dbus-daemon that the test starts with a config letting any connection own any name. initTestCase
 * must run before anything else. It writes the config, starts the daemon, reads its address, and
 * points the system bus variable at it before any SleepWatch is built. It also opens a named
 * "logind" connection holding logind's name, which announcements later fetches by name. Each row
 * builds a fresh watch, sends announcements from the chosen connections and counts both signals;
 * an impostor's wake must not be counted.
 */
#include "app/scheduler/SleepWatch.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

using scheduler::SleepWatch;

// The watch against a system bus of the test's own (a message bus daemon on a socket in a
// temporary folder), on which the test itself takes logind's name and announces sleep and wake.
class TestSleepWatch : public QObject
{
    Q_OBJECT

private:
    // Holds bus.conf and the daemon's socket folder, both of which last as long as the test
    // object.
    QTemporaryDir m_folder;
    QProcess m_bus;
    // The address the daemon printed, used for the environment variable and for every connection
    // the test opens itself.
    QString m_address;

    // Sends PrepareForSleep with one bool argument from whatever connection is passed, so the same
    // object path and interface can come from logind's owner or from an impostor that owns no
    // name.
    static void announce(QDBusConnection& connection, bool sleeping)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        // QVERIFY in this helper only returns from the helper, so a failed send is recorded while
        // the calling test keeps running.
        QVERIFY(connection.send(signal));
        // A round trip: the bus has taken the signal before this returns.
        QVERIFY(connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")).value());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Anyone may own any name here, so the test can play logind.
        const QString busConfig = QStringLiteral("<busconfig>\n"
                                                 "  <type>system</type>\n"
                                                 "  <listen>unix:dir=%1</listen>\n"
                                                 "  <auth>EXTERNAL</auth>\n"
                                                 "  <policy context=\"default\">\n"
                                                 "    <allow user=\"*\"/>\n"
                                                 "    <allow own=\"*\"/>\n"
                                                 "    <allow send_destination=\"*\"/>\n"
                                                 "    <allow receive_sender=\"*\"/>\n"
                                                 "  </policy>\n"
                                                 "</busconfig>\n");
        // The %1 becomes the temporary folder, so the daemon makes its socket there rather than in
        // a system location.
        file.write(busConfig.arg(m_folder.path()).toUtf8());
        file.close();
        // The bus ends by itself should the test not end it.
        m_bus.start(QStringLiteral("timeout"),
                    {QStringLiteral("120"), QStringLiteral("dbus-daemon"),
                     QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        QVERIFY2(m_bus.waitForStarted(10000), "dbus-daemon could not be started");
        // The loop waits until a whole line is buffered or a wait of 10 s fails; if no line ever
        // comes, readLine yields empty text and the startsWith check below fails.
        while (!m_bus.canReadLine() && m_bus.waitForReadyRead(10000)) {
        }
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY2(m_address.startsWith(QStringLiteral("unix:")), qPrintable(m_address));
        // Where the watch finds the system bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());

        // Qt keeps this connection registered under the name "logind" until disconnectFromBus,
        // which is why announcements can reopen it by name alone.
        QDBusConnection logind = QDBusConnection::connectToBus(m_address, QStringLiteral("logind"));
        QVERIFY(logind.isConnected());
        // Claiming the well-known name makes this connection the sender a watch should trust; the
        // config's allow own rule is what permits it.
        QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    }

    void cleanupTestCase()
    {
        // Named connections are closed before the daemon goes away.
        QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
        QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    void announcements_data()
    {
        QTest::addColumn<bool>("impostorFirst"); // another program on the bus announces a wake first
        QTest::addColumn<bool>("sleeping");      // what logind announces
        // Rows: logind alone announces a wake, logind alone announces sleep, and an impostor's
        // wake followed by logind's sleep, which must give one goingToSleep and no woke.
        QTest::newRow("woke") << false << false;
        QTest::newRow("going to sleep") << false << true;
        QTest::newRow("an impostor's wake is not taken") << true << true;
    }
    void announcements()
    {
        QFETCH(bool, impostorFirst);
        QFETCH(bool, sleeping);
        // A new watch per row, so spy counts start at zero; isWatching must hold before any
        // announcement is sent.
        SleepWatch watch;
        QVERIFY(watch.isWatching());
        QSignalSpy woke(&watch, &SleepWatch::woke);
        QSignalSpy goingToSleep(&watch, &SleepWatch::goingToSleep);

        if (impostorFirst) {
            // connectToBus with a name already in use returns the existing connection, so a rerun
            // of this row reuses it.
            QDBusConnection impostor = QDBusConnection::connectToBus(m_address, QStringLiteral("impostor"));
            QVERIFY(impostor.isConnected());
            // Because announce makes a round trip, the bus has taken the impostor's wake before
            // logind's announcement is sent.
            announce(impostor, false);
        }
        QDBusConnection logind(QStringLiteral("logind"));
        announce(logind, sleeping);
        QSignalSpy& expected = sleeping ? goingToSleep : woke;
        // Spins the event loop for up to 10 s until the signal matching logind's announcement
        // arrives.
        QVERIFY(expected.wait(10000));
        // Lets any still-queued delivery, such as the impostor's wake, reach the watch before
        // counting; in the impostor row the counts must be woke 0 and goingToSleep 1.
        QCoreApplication::processEvents();
        QCOMPARE(woke.size(), sleeping ? 0 : 1);
        QCOMPARE(goingToSleep.size(), sleeping ? 1 : 0);
    }
};

KELDRO_TEST_GUILESS_MAIN(TestSleepWatch)
#include "tst_sleepwatch.moc"
