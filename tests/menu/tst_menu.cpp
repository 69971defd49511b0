/*
 * Tests the program's tray menu: its items and commands, the update check that reads a feed over
 * https, and how web addresses are handed to a browser or to the desktop. initTestCase makes test
 * certificates, starts a TLS test server on its own thread, points the program's web host and
 * trusted authorities at them, and routes the desktop's http and https opening to the openUrl
 * slot, which records each address in m_opened. Before each test, init puts the web host back,
 * clears the machine store and gives the recording browser a fresh log file. Each test builds a
 * frmMenu on a CountingHost and triggers its actions by object name. MessageLog answers message
 * boxes, TunnelProxy plays the user's https proxy, and readBrowserLog reads back the arguments a
 * launched browser wrote.
 */
#include "app/dialogs/frmAbout.h"
#include "app/dialogs/frmMsgBox.h"
#include "app/dialogs/frmQuestion.h"
#include "app/menu/MenuHost.h"
#include "app/menu/UpdateFeed.h"
#include "app/menu/WebBrowser.h"
#include "app/menu/frmMenu.h"
#include "app/remote/HttpsClient.h"
#include "app/remote/ServiceSettings.h"
#include "app/settings/Settings.h"
#include "app/shell/Program.h"
#include "app/shell/frmReminders.h"
#include "controls/HoverButton.h"
#include "platform/RegistryFileStore.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/SoapTestServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <csignal>
#include <memory>

using testsupport::SoapTestServer;
using testsupport::SoapTestServerThread;
using testsupport::TestCertificates;

namespace {

// Path at which the test server serves the update feed; feedRequests counts only requests for this
// path.
const QByteArray kFeedPath = "/AppUpdates.xml";
// Target of the Location header in the redirect rows; it is served a feed naming a newer version,
// so a client that followed the redirect would report something other than the failure the rows
// expect.
const QByteArray kMovedFeedPath = "/Moved/AppUpdates.xml";

// Counts each call the menu makes on its host, so a test can check that an item reached exactly
// one host method; hasExited is true once exitSequence has run at least once.
class CountingHost : public menu::MenuHost
{
public:
    void createReminder() override { ++creates; }
    void viewReminders() override { ++views; }
    void importReminders() override { ++imports; }
    void exportReminders() override { ++exports; }
    void exitSequence() override { ++exits; }
    bool hasExited() const override { return exits > 0; }
    int creates = 0;
    int views = 0;
    int imports = 0;
    int exports = 0;
    int exits = 0;
};

// Closes every message box as it comes up and keeps its text, and whether its label showed the
// text as it is (plain) rather than as markup.
class MessageLog
{
public:
    MessageLog()
    {
        // Polls every 10 ms for the active modal widget, because a message box runs its own modal
        // loop and the code that opened it does not return until the box is closed.
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            auto* box = qobject_cast<dialogs::frmMsgBox*>(QApplication::activeModalWidget());
            // The "logged" property stops the same box being logged twice: after the Return click
            // it can stay visible and active until later events close it, and a poll can come in
            // between.
            if (!box || !box->isVisible() || box->property("logged").toBool())
                return;
            box->setProperty("logged", true);
            messages << box->message();
            // A label left in rich-text or automatic format could read feed text as markup, so
            // such a box's text is also kept in notPlain for the test to fail on.
            if (box->messageLabel()->textFormat() != Qt::PlainText)
                notPlain << box->message();
            QTest::keyClick(box->okButton(), Qt::Key_Return);
        });
        m_poll.start();
    }
    QStringList messages;
    QStringList notPlain;

private:
    QTimer m_poll;
};

// Builds one App element of the feed from the raw bytes given; nothing is escaped, so callers can
// put CDATA sections, white space or nested tags into the values.
QByteArray entry(const QByteArray& name, const QByteArray& version, const QByteArray& download)
{
    return "<App><AppName>" + name + "</AppName><AppVersion>" + version + "</AppVersion><AppDownload>" +
           download + "</AppDownload></App>";
}

// Wraps the entries in the expected document; the declaration and its CRLF take exactly 40 bytes,
// which is why some rows use mid(40) to put a DOCTYPE in front of the Updates element.
QByteArray feed(const QByteArray& apps)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Updates><Apps>" + apps + "</Apps></Updates>";
}

// Writes one value into the local-machine store file that the program reads; the value is passed
// as Text with a trailing zero character.
void setMachineValue(const QString& key, const QString& value)
{
    const QString path = platform::RegistryFileStore::forHive(platform::Hive::LocalMachine).filePath();
    platform::RegistryFileStore store(path, true);
    QVERIFY(store.setValue(key, QString(), {platform::RegistryType::Text, value + QChar(0)}));
}

// Deletes the whole local-machine store file, so that a browser registered by one test is not seen
// by the next.
void clearMachineStore()
{
    const QString path = platform::RegistryFileStore::forHive(platform::Hive::LocalMachine).filePath();
    QVERIFY(!path.isEmpty());
    QFile::remove(path);
}

// Reads the records the recording browser wrote, one argument per zero byte; a missing file gives
// an empty list, which is also what a browser started with no arguments gives.
QStringList readBrowserLog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray& argument : file.readAll().split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    // Splitting on the zero byte leaves an empty piece after the final one: for the bytes "a",
    // zero, "b", zero the split gives "a", "b" and an empty string, and only the last is dropped.
    arguments.removeLast(); // after the last terminator
    return arguments;
}

// A web proxy on 127.0.0.1 that tunnels "CONNECT host:port" requests, as a user's proxy does for
// https. Every host it is asked for is reached at 127.0.0.1, so that a name no resolver knows
// works through the proxy only. It keeps the places it was asked to reach; it stops with the
// object.
class TunnelProxy : public QObject
{
public:
    // Starts listening on a free local port; the connection handler is hooked up before listen so
    // that no incoming client is missed.
    bool listen()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Takes every waiting client in a loop, because one newConnection signal can stand for
            // several pending connections.
            while (QTcpSocket* client = m_server.nextPendingConnection())
                accept(client);
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    // Given as an http address because that is how the proxy is written in the https_proxy
    // variable.
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QStringList targets;

private:
    // Each client is owned by the proxy, so its sockets, and the upstream sockets that are also
    // its children, close when the proxy is destroyed.
    void accept(QTcpSocket* client)
    {
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, [this, client] {
            // Once the tunnel is set up the header parser stops; bytes from then on go upstream
            // through the handler added on connect, or stay buffered in the client until that
            // moment.
            if (client->property("tunnel").value<QObject*>())
                return;
            // Request headers can arrive in pieces, so they are gathered per client until the
            // blank line that ends them.
            QByteArray& head = m_heads[client];
            head += client->readAll();
            const qsizetype end = head.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Only the request line is split: for "CONNECT name:443 HTTP/1.1" the method is the
            // first piece and the target the second; a missing piece becomes an empty array
            // through value.
            const QList<QByteArray> request = head.left(head.indexOf("\r\n")).split(' ');
            // Bytes sent right after the headers, such as the start of the TLS handshake, are kept
            // so they can be passed upstream once the tunnel is open.
            const QByteArray rest = head.mid(end + 4);
            m_heads.remove(client);
            // Only tunnelling is offered; a plain request is closed without any answer.
            if (request.value(0) != "CONNECT") {
                client->disconnectFromHost();
                return;
            }
            const QString target = QString::fromLatin1(request.value(1));
            // The target is recorded exactly as the client wrote it, so a test can see that the
            // host name, not a resolved address, was sent to the proxy.
            targets << target;
            auto* upstream = new QTcpSocket(this);
            client->setProperty("tunnel", QVariant::fromValue<QObject*>(upstream));
            connect(upstream, &QTcpSocket::connected, this, [client, upstream, rest] {
                // The 200 reply is written only after the upstream connection stands, so the
                // client does not start its handshake into a tunnel that is not yet open.
                client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                if (!rest.isEmpty())
                    upstream->write(rest);
                // Data that came in after the headers were parsed but before the connection was
                // made is flushed here, ahead of later reads, which keeps the byte order.
                if (client->bytesAvailable() > 0)
                    upstream->write(client->readAll());
                connect(client, &QTcpSocket::readyRead, upstream,
                        [client, upstream] { upstream->write(client->readAll()); });
            });
            connect(upstream, &QTcpSocket::readyRead, client,
                    [client, upstream] { client->write(upstream->readAll()); });
            connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
            // The host part is ignored and only the port after the last colon is used, which is
            // what lets a name no resolver knows work through this proxy; a port that cannot be
            // parsed becomes 0.
            const qsizetype colon = target.lastIndexOf(QLatin1Char(':'));
            upstream->connectToHost(QHostAddress::LocalHost, target.mid(colon + 1).toUShort());
        });
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_heads; // what came before the tunnel is open
};

// Finds the program's main window among the top-level widgets; null when the program is not
// running or has ended.
shell::frmReminders* runningMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<shell::frmReminders*>(widget))
            return main;
    }
    return nullptr;
}

// A program that has ended leaves the thread's event loops told to quit; one short turn of the
// main loop clears that for the tests that follow.
void clearEndedEventLoops()
{
    // Queues an exit for the loop that exec then starts, so the loop runs once and returns at once
    // instead of waiting.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

class TestMenu : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Private folder given to the program as XDG_RUNTIME_DIR.
    QTemporaryDir m_runtime;
    // Left empty until initTestCase has made the certificates, because making them can fail with
    // an error message.
    std::optional<TestCertificates> m_certificates;
    // The main test server; it stays up across all tests and is reset only in cleanupTestCase.
    std::unique_ptr<SoapTestServerThread> m_service;
    // Every address the desktop handler was asked to open during the current test.
    QList<QUrl> m_opened;
    QString m_browserLog;
    // Raised for each new log file, so every log has its own name and an earlier browser cannot
    // write into a later test's file.
    int m_launch = 0;

    SoapTestServer& server() { return m_service->server(); }

    // A fresh place for the stand-in browser to record its arguments.
    void newBrowserLog()
    {
        // For example the third call gives browser-3.log in the temporary folder; the environment
        // variable is what the recording browser reads, and child processes inherit it.
        m_browserLog = m_folder.filePath(QStringLiteral("browser-%1.log").arg(++m_launch));
        qputenv("KELDRO_BROWSER_LOG", QFile::encodeName(m_browserLog));
    }

    // Registers a browser by its DDE name and, when a path key is given, the program path under
    // that key; with no path key the program finds only the name.
    void registerBrowser(const QString& ddeName, const QString& pathKey, const QString& path)
    {
        setMachineValue(menu::kBrowserDdeKey, ddeName);
        if (!pathKey.isEmpty())
            setMachineValue(pathKey, path);
    }

    // Counts only requests for the feed path, so requests for other paths on the same server do
    // not change the result.
    int feedRequests() const
    {
        int count = 0;
        for (const SoapTestServer::Request& request : m_service->server().requests())
            count += request.target == kFeedPath ? 1 : 0;
        return count;
    }

    // Runs the update check from the menu and waits until it has told the user what it found.
    QStringList checkForUpdates(menu::frmMenu& menu, int timeoutMs = 30000)
    {
        // The log has to exist before the trigger, so that its timer is already polling when the
        // check's message box opens.
        MessageLog log;
        menu.item(QStringLiteral("mnuCheckUpdates"))->trigger();
        // The command returns at once; the answer comes later through the event loop.
        [&] {
            QVERIFY(menu.checkingForUpdates());
            QVERIFY(log.messages.isEmpty());
        }();
        // Waits with the given limit, since a server that does not answer ends the check only when
        // the feed's own time limit runs out.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!menu.checkingForUpdates(), timeoutMs); }();
        [&] { QCOMPARE(log.notPlain, QStringList()); }();
        return log.messages;
    }

public slots:
    // The desktop's default handler, for http and https addresses.
    void openUrl(const QUrl& url) { m_opened << url; }

private slots:
    void initTestCase()
    {
        // The temporary folder holds browser logs, certificates and fence files for every test.
        QVERIFY(m_folder.isValid());
        // The whole program keeps its single-instance lock in the runtime folder: a private one.
        QVERIFY(m_runtime.isValid());
        // The runtime folder is limited to its owner, as such a folder normally is, before it is
        // handed to the program.
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        QString error;
        // Certificates for the server, for a name the server does not answer for, and from an
        // authority nobody trusts; later tests pick among them.
        m_certificates = TestCertificates::make(m_folder.filePath(QStringLiteral("tls")), &error);
        QVERIFY2(m_certificates, qPrintable(error));
        m_service = std::make_unique<SoapTestServerThread>();
        server().setIdentity(m_certificates->server.certificate, m_certificates->server.key);
        QVERIFY(m_service->start());
        // From here on, every web address the program builds uses the test server's host and port.
        remote::setWebHost(server().host());
        // Only the test authority is trusted, so a certificate signed by any other authority fails
        // the handshake.
        remote::setTrustedAuthorities(m_certificates->authority.toPem());
        // Any error reported by the settings code fails the running test at once instead of
        // showing a dialog.
        settings::setErrorReporter([](const QString& text) { QFAIL(qPrintable(text)); });
        // The handler is called by slot name, which is why openUrl is declared as a public slot.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    }

    // Handlers are unset before the server stops, so no desktop open is sent to this object as it
    // is being destroyed.
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        m_service.reset();
    }

    void init()
    {
        // Tests that move the web host to another server or to a closed port would otherwise leave
        // it there for the next test.
        remote::setWebHost(server().host());
        m_opened.clear();
        clearMachineStore();
        newBrowserLog();
        // Feed path reset to an empty page, so a feed set by an earlier test cannot answer the
        // next one.
        server().setPage(kFeedPath, {});
    }

    // Checks the menu's actions in order, with captions and separators, which two items carry
    // icons that can render at 16 by 16, and the first font family of the popup.
    void items()
    {
        CountingHost host;
        menu::frmMenu menu(host);
        QStringList names;
        QStringList captions;
        QStringList withIcons;
        for (QAction* action : menu.popUp()->actions()) {
            names << action->objectName();
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (!action->icon().isNull())
                withIcons << action->objectName();
        }
        QCOMPARE(names, (QStringList{"mnuCreateReminder", "mnuViewReminders", "mnuImportReminders",
                                     "mnuExportReminders", "mnuPopSep1", "mnuOnlineHelp", "mnuCheckUpdates",
                                     "mnuAboutReminder", "mnuPopSep2", "mnuCloseReminder"}));
        QCOMPARE(captions, (QStringList{"&Create Reminder", "&View Reminders", "&Import Reminders…",
                                        "&Export Reminders…", "-", "View Online &Help", "Check For &Updates",
                                        "&About Keldro Reminder", "-", "&Close Keldro Reminder"}));
        QCOMPARE(withIcons, (QStringList{"mnuCreateReminder", "mnuOnlineHelp"}));
        for (const QString& name : withIcons)
            QVERIFY(!menu.item(name)->icon().pixmap(16, 16).isNull());
        QCOMPARE(menu.popUp()->font().families().value(0), QStringLiteral("Verdana"));
    }

    // Each row names an item and the host calls it must cause; the help row's address has %1
    // filled with the server's host by the test.
    void commands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("creates");
        QTest::addColumn<int>("views");
        QTest::addColumn<int>("imports");
        QTest::addColumn<int>("exports");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("create") << "mnuCreateReminder" << 1 << 0 << 0 << 0 << QStringList();
        QTest::newRow("view") << "mnuViewReminders" << 0 << 1 << 0 << 0 << QStringList();
        QTest::newRow("import") << "mnuImportReminders" << 0 << 0 << 1 << 0 << QStringList();
        QTest::newRow("export") << "mnuExportReminders" << 0 << 0 << 0 << 1 << QStringList();
        QTest::newRow("help") << "mnuOnlineHelp" << 0 << 0 << 0 << 0
                              << QStringList{"https://%1/ReminderHelp.html"};
    }

    void commands()
    {
        QFETCH(QString, item);
        QFETCH(int, creates);
        QFETCH(int, views);
        QFETCH(int, imports);
        QFETCH(int, exports);
        QFETCH(QStringList, opened);
        CountingHost host;
        menu::frmMenu menu(host);
        menu.item(item)->trigger();
        QCOMPARE(host.creates, creates);
        QCOMPARE(host.views, views);
        QCOMPARE(host.imports, imports);
        QCOMPARE(host.exports, exports);
        QCOMPARE(host.exits, 0);
        QStringList urls;
        for (const QUrl& url : m_opened)
            urls << url.toString();
        // Fills the host into each expected address, since the server's port is known only once it
        // runs.
        for (QString& url : opened)
            url = url.arg(server().host());
        QCOMPARE(urls, opened);
    }

    // Closing the question without answering must count as No: no exit sequence runs.
    void closeAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("exits");
        QTest::newRow("Yes") << "yes" << 1;
        QTest::newRow("No") << "no" << 0;
        QTest::newRow("closed") << "close" << 0;
    }

    void closeAsks()
    {
        QFETCH(QString, answer);
        QFETCH(int, exits);
        CountingHost host;
        menu::frmMenu menu(host);
        QString question;
        // Answers the close question as soon as it is shown; the trigger is blocked until then, so
        // the question text and exit count can be checked after it returns.
        const auto watch = testsupport::whenShown<dialogs::frmQuestion>([&](dialogs::frmQuestion* window) {
            question = window->question();
            if (answer == QLatin1String("yes"))
                QTest::mouseClick(window->yesButton(), Qt::LeftButton);
            else if (answer == QLatin1String("no"))
                QTest::mouseClick(window->noButton(), Qt::LeftButton);
            else
                window->close();
        });
        menu.item(QStringLiteral("mnuCloseReminder"))->trigger();
        QCOMPARE(question, dialogs::frmQuestion::kCloseQuestion);
        QCOMPARE(host.exits, exits);
    }

    // Rows pair a status and a body served at the feed path with the messages the check shows and
    // the addresses it opens; the program's own version is 3.0, so a version of 2.9 or 3.1 both
    // count as different and give the newer-version message.
    void feedReading_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("opened");

        // Expected message lists built once and reused by every row.
        const QStringList newest{menu::frmMenu::kNewestVersion};
        const QStringList newer{menu::frmMenu::kNewerVersion};
        const QStringList failed{menu::frmMenu::kUnableToConnect};
        const QByteArray other = entry("KeldroCalendar", "1.0", "https://example.com/calendar");
        QTest::newRow("same version") << 200 << feed(entry("KeldroReminder", "3.0", "https://example.com/dl"))
                                      << newest << QStringList();
        QTest::newRow("lower version")
            << 200 << feed(entry("KeldroReminder", "2.9", "https://example.com/dl")) << newer
            << QStringList{"https://example.com/dl"};
        QTest::newRow("higher version")
            << 200 << feed(other + entry("KeldroReminder", "3.1", "https://example.com/dl?v=3.1&from=app"))
            << newer << QStringList{"https://example.com/dl?v=3.1&from=app"};
        // Only entries for other programs: nothing to offer, so the newest-version message.
        QTest::newRow("program absent") << 200 << feed(other) << newest << QStringList();
        // Names are matched with case: a lower-case entry is treated as absent.
        QTest::newRow("name differs in case")
            << 200 << feed(entry("keldroreminder", "3.1", "https://example.com/dl")) << newest
            << QStringList();
        // With two matching entries the later one's download is opened, so the last match wins.
        QTest::newRow("two matching entries")
            << 200
            << feed(entry("KeldroReminder", "3.1", "https://example.com/first") + other +
                    entry("KeldroReminder", "3.2", "https://example.com/second"))
            << newer << QStringList{"https://example.com/second"};
        // An entry without a download does not replace an earlier usable one: the first entry's
        // address is opened.
        QTest::newRow("a later entry lacks its download")
            << 200
            << feed(entry("KeldroReminder", "3.1", "https://example.com/first") +
                    "<App><AppName>KeldroReminder</AppName><AppVersion>3.2</AppVersion></App>")
            << newer << QStringList{"https://example.com/first"};
        QTest::newRow("the only entry lacks its version")
            << 200
            << feed("<App><AppName>KeldroReminder</AppName><AppDownload>https://example.com/dl</"
                    "AppDownload></App>")
            << newest << QStringList();
        // White space around the values is trimmed and CDATA content counts as text: "3.1" still
        // reads as another version.
        QTest::newRow("text around the values")
            << 200 << feed(entry(" KeldroReminder\r\n", "<![CDATA[3.1]]>", "\n  https://example.com/dl  "))
            << newer << QStringList{"https://example.com/dl"};
        QTest::newRow("only the first Apps is read")
            << 200
            << QByteArray("<Updates><Apps>" + other + "</Apps><Apps>" +
                          entry("KeldroReminder", "3.1", "https://example.com/dl") + "</Apps></Updates>")
            << newest << QStringList();
        // A feed that was read and names no other version: the newest-version message. No feed:
        // the failure, never the newest-version message.
        QTest::newRow("no Apps element") << 200 << QByteArray("<Updates/>") << newest << QStringList();
        // chopped(5) cuts the closing tag to its first few bytes, so the document ends unclosed
        // and is not read at all.
        QTest::newRow("not well formed")
            << 200 << feed(entry("KeldroReminder", "3.1", "https://example.com/dl")).chopped(5) << failed
            << QStringList();
        QTest::newRow("not well formed, own version")
            << 200 << feed(entry("KeldroReminder", "3.0", "https://example.com/dl")).chopped(5) << failed
            << QStringList();
        // A document type declaration makes the whole document be refused, even though the entries
        // that follow would name a newer version.
        QTest::newRow("document type")
            << 200
            << QByteArray("<!DOCTYPE Updates [<!ENTITY dl \"https://elsewhere.example/dl\">]>" +
                          feed(entry("KeldroReminder", "3.1", "https://example.com/dl")).mid(40))
            << failed << QStringList();
        QTest::newRow("document type, own version")
            << 200 << QByteArray("<!DOCTYPE Updates>" + feed(entry("KeldroReminder", "3.0", "x")).mid(40))
            << failed << QStringList();
        QTest::newRow("empty body") << 200 << QByteArray() << failed << QStringList();
        QTest::newRow("white space only") << 200 << QByteArray(" \r\n") << failed << QStringList();
        QTest::newRow("another document")
            << 200 << QByteArray("<html><body><p>Updates</p><Apps/></body></html>") << failed
            << QStringList();
        // The feed ends in an empty XML comment; filling it with x's just before its closing "-->"
        // (size minus 3) makes the document exactly kMaxFeedBytes long while leaving it well
        // formed.
        QByteArray atLimit = feed(entry("KeldroReminder", "3.1", "https://example.com/dl")) + "<!---->";
        atLimit.insert(atLimit.size() - 3, QByteArray(menu::kMaxFeedBytes - atLimit.size(), 'x'));
        QTest::newRow("exactly 1 MiB") << 200 << atLimit << newer << QStringList{"https://example.com/dl"};
        QByteArray overLimit = atLimit;
        // One more x inside the comment gives kMaxFeedBytes plus one byte, which is refused.
        overLimit.insert(overLimit.size() - 3, 'x');
        QTest::newRow("1 MiB and a byte") << 200 << overLimit << failed << QStringList();
        QTest::newRow("larger than 1 MiB") << 200
                                           << feed(entry("KeldroReminder", "3.0", "https://example.com/dl") +
                                                   "<!--" + QByteArray(1024 * 1024, 'x') + "-->")
                                           << failed << QStringList();
        // For any status other than 200 the body is ignored, even when it holds a valid feed.
        QTest::newRow("not found") << 404 << QByteArray("<html><body>Not Found</body></html>") << failed
                                   << QStringList();
        QTest::newRow("not found, with a feed as its page")
            << 404 << feed(entry("KeldroReminder", "3.0", "https://example.com/dl")) << failed
            << QStringList();
        QTest::newRow("server error")
            << 500 << QByteArray("<html><body>Internal error</body></html>") << failed << QStringList();
        QTest::newRow("unavailable, with a feed as its page")
            << 503 << feed(entry("KeldroReminder", "3.1", "https://example.com/dl")) << failed
            << QStringList();
        QTest::newRow("no content") << 204 << QByteArray() << failed << QStringList();
        // Redirects are not followed (the feed is read from the address it has, nowhere else): a
        // redirect points to a feed that names a newer version.
        QTest::newRow("redirect elsewhere on the host") << 301 << QByteArray() << failed << QStringList();
        QTest::newRow("temporary redirect with a feed as its page")
            << 302 << feed(entry("KeldroReminder", "3.0", "https://example.com/dl")) << failed
            << QStringList();
        // The download must be a web address: the newer-version message is followed by a second
        // message naming the refused address, and nothing is opened.
        QTest::newRow("download is a local file")
            << 200 << feed(entry("KeldroReminder", "3.1", "file:///etc/passwd"))
            << QStringList{menu::frmMenu::kNewerVersion, menu::kNotWebAddress.arg("file:///etc/passwd")}
            << QStringList();
        // Texts of the feed are shown as they are, never read as markup.
        const QByteArray markup = "<b>Get</b><img src=\"https://example.com/x.png\">&amp;";
        // CDATA keeps the tags and the entity as literal text, so the expected message shows them
        // as characters and MessageLog checks they were not read as markup.
        QTest::newRow("download is markup")
            << 200 << feed(entry("KeldroReminder", "3.1", "<![CDATA[" + markup + "]]>"))
            << QStringList{menu::frmMenu::kNewerVersion,
                           menu::kNotWebAddress.arg(QString::fromLatin1(markup))}
            << QStringList();
        QTest::newRow("download is a program")
            << 200 << feed(entry("KeldroReminder", "3.1", "C:\\Windows\\System32\\calc.exe"))
            << QStringList{menu::frmMenu::kNewerVersion,
                           menu::kNotWebAddress.arg("C:\\Windows\\System32\\calc.exe")}
            << QStringList();
    }

    // Calls the feed reader directly: usable tells whether the document was accepted, download is
    // the address it returns, and empty means no other version was found.
    void feedDocumentTexts_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("download");
        // Text split by nested elements and a CDATA section is joined in document order, and the
        // outer spaces are trimmed.
        QTest::newRow("text in pieces, nested and CDATA")
            << feed(entry("KeldroReminder", "4.0", " https://a.example/<b>get</b><![CDATA[/now]]> ")) << true
            << "https://a.example/get/now";
        // Nested as deep as the size limit allows: read without running out of stack.
        const int depth = 140000;
        // Each level adds seven bytes of open and close tags, so 140,000 levels come to 980,000
        // bytes.
        QTest::newRow("address nested 140,000 deep")
            << feed(entry("KeldroReminder", "4.0",
                          QByteArray("<b>").repeated(depth) + "https://deep.example/" +
                              QByteArray("</b>").repeated(depth)))
            << true << "https://deep.example/";
        QTest::newRow("own version") << feed(entry("KeldroReminder", "3.0", "https://a.example/")) << true
                                     << QString();
        // A bare Updates element is a usable feed that names no version.
        QTest::newRow("Updates alone")
            << QByteArray("<?xml version=\"1.0\"?><Updates/>") << true << QString();
        QByteArray large = feed(entry("KeldroReminder", "4.0", "https://large.example/"));
        // Exactly kMaxFeedBytes spaces before the root, on top of the feed itself, puts the
        // document over the limit.
        large.insert(large.indexOf("<Updates>"), QByteArray(menu::kMaxFeedBytes, ' '));
        QTest::newRow("over the size limit") << large << false << QString();
        QTest::newRow("empty") << QByteArray() << false << QString();
        QTest::newRow("declaration only") << QByteArray("<?xml version=\"1.0\"?>") << false << QString();
        QTest::newRow("not well formed")
            << feed(entry("KeldroReminder", "4.0", "https://a.example/")).chopped(1) << false << QString();
        // The root element has to be Updates; the same entries inside another root are not
        // accepted.
        QTest::newRow("another document element")
            << QByteArray("<Feed><Updates><Apps>" + entry("KeldroReminder", "4.0", "https://a.example/") +
                          "</Apps></Updates></Feed>")
            << false << QString();
        QTest::newRow("document type")
            << QByteArray("<!DOCTYPE Updates><Updates><Apps/></Updates>") << false << QString();
    }

    void feedDocumentTexts()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, usable);
        QFETCH(QString, download);
        const std::optional<QString> read =
            menu::readFeedDocument(document, menu::kApplicationName, QStringLiteral("3.0"));
        QCOMPARE(read.has_value(), usable);
        QCOMPARE(read.value_or(QString()), download);
    }

    void feedReading()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, opened);
        // The page's last field is false, so the server answers with the status and body given.
        SoapTestServer::Page page{status, body, false};
        // For redirect statuses a Location to the moved path is added, and that path is served a
        // newer-version feed, so following the redirect would change both the messages and the
        // requests counted below.
        if (status >= 300 && status < 400) {
            page.headers = {{"Location", "https://" + server().host().toLatin1() + kMovedFeedPath}};
            server().setPage(kMovedFeedPath,
                             {200, feed(entry("KeldroReminder", "3.1", "https://example.com/moved")), false});
        }
        server().setPage(kFeedPath, page);
        const int before = feedRequests();
        const int requestsBefore = int(server().requests().size());
        CountingHost host;
        menu::frmMenu menu(host);
        QCOMPARE(checkForUpdates(menu), messages);
        QCOMPARE(feedRequests(), before + 1);
        // Exactly one request in total reached the server, which shows the moved page was never
        // fetched.
        QCOMPARE(server().requests().size(), requestsBefore + 1);
        QStringList urls;
        // Compared fully encoded, so an address with a query string is checked byte for byte.
        for (const QUrl& url : m_opened)
            urls << url.toString(QUrl::FullyEncoded);
        QCOMPARE(urls, opened);
        // Nothing was started in place of the browser.
        QVERIFY(!QFile::exists(m_browserLog));
    }

    // Each row makes the fetch fail in its own way; every one must end in the single failure
    // message.
    void fetchThatDoesNotComplete_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("server never answers") << "silent";
        QTest::newRow("certificate of an unknown authority") << "stranger";
        QTest::newRow("certificate for another host") << "wrongName";
        QTest::newRow("nothing listening") << "closed";
    }

    void fetchThatDoesNotComplete()
    {
        QFETCH(QString, server);
        std::unique_ptr<SoapTestServerThread> other;
        if (server == QLatin1String("silent")) {
            // The silent case serves the feed path with the last field true; the check then has to
            // end by the feed's time limit rather than by an answer.
            this->server().setPage(kFeedPath, {200, {}, true});
        } else if (server == QLatin1String("closed")) {
            // A port that was free a moment ago, with nothing listening on it now.
            QTcpServer probe;
            // Port 0 lets the system pick a free port; once the probe is closed nothing listens
            // there, so the connection is refused.
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            const quint16 port = probe.serverPort();
            probe.close();
            remote::setWebHost(QStringLiteral("127.0.0.1:%1").arg(port));
        } else {
            // A second server whose certificate is either from the untrusted authority or for
            // another name, serving a feed that would count as newer if it were read.
            other = std::make_unique<SoapTestServerThread>();
            const auto& identity =
                server == QLatin1String("stranger") ? m_certificates->stranger : m_certificates->wrongName;
            other->server().setIdentity(identity.certificate, identity.key);
            other->server().setPage(kFeedPath,
                                    {200, feed(entry("KeldroReminder", "3.1", "https://x.example")), false});
            QVERIFY(other->start());
            remote::setWebHost(other->server().host());
        }
        CountingHost host;
        menu::frmMenu menu(host);
        // A short time limit keeps the silent case to about a second and a half instead of the
        // default.
        menu.updateFeed()->setTimeLimit(1500);
        const QStringList messages = checkForUpdates(menu);
        QCOMPARE(messages, QStringList{menu::frmMenu::kUnableToConnect});
        QVERIFY(m_opened.isEmpty());
        if (other)
            QCOMPARE(other->server().requests().size(), 0); // nothing was sent to a peer not trusted
    }

    void updateCheckGoesThroughTheUsersProxy()
    {
        // The feed's host has a name that only the proxy can reach.
        SoapTestServerThread elsewhere;
        // The feed's server is reached only through the proxy, under a name in the invalid domain,
        // which no resolver answers.
        elsewhere.server().setIdentity(m_certificates->wrongName.certificate, m_certificates->wrongName.key);
        elsewhere.server().setPage(
            kFeedPath, {200, feed(entry("KeldroReminder", "3.1", "https://example.com/dl")), false});
        QVERIFY(elsewhere.start());
        const QString host = QStringLiteral("elsewhere.invalid:%1").arg(elsewhere.server().port());
        remote::setWebHost(host);
        TunnelProxy proxy;
        QVERIFY(proxy.listen());
        // The https_proxy variable is set only for this one check and removed right after, so
        // later tests connect directly.
        qputenv("https_proxy", proxy.address().toLatin1());
        CountingHost owner;
        menu::frmMenu menu(owner);
        const QStringList messages = checkForUpdates(menu);
        qunsetenv("https_proxy");
        // The proxy was asked once, for the name and port exactly as the program had them.
        QCOMPARE(proxy.targets, QStringList{host});
        QCOMPARE(messages, QStringList{menu::frmMenu::kNewerVersion});
        QCOMPARE(elsewhere.server().requests().value(0).target, kFeedPath);
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/dl"))});
    }

    void secondCheckWhileOneRunsStartsNothing()
    {
        // A feed that never answers keeps the first check running while the second trigger comes.
        server().setPage(kFeedPath, {200, {}, true});
        const int before = feedRequests();
        CountingHost host;
        menu::frmMenu menu(host);
        menu.updateFeed()->setTimeLimit(1500);
        MessageLog log;
        menu.item(QStringLiteral("mnuCheckUpdates"))->trigger();
        // Waits for the first request to arrive, so the second trigger surely comes while the
        // first check is still reading.
        QTRY_COMPARE(feedRequests(), before + 1);
        menu.item(QStringLiteral("mnuCheckUpdates"))->trigger();
        // A direct call to read the feed while a read is in progress also returns false.
        QVERIFY(!menu.updateFeed()->ReadUpdateFeed(menu::updateFeedAddress(), menu::kApplicationName, "3.0"));
        QTRY_VERIFY_WITH_TIMEOUT(!menu.checkingForUpdates(), 30000);
        // Only one failure message: the second trigger started no check of its own and showed
        // nothing.
        QCOMPARE(log.messages, QStringList{menu::frmMenu::kUnableToConnect});
        QCOMPARE(feedRequests(), before + 1);
    }

    void menuGoneWhileFetching()
    {
        // The program may end in the middle of a check: the fetch stops and nothing is left behind.
        server().setPage(kFeedPath, {200, {}, true});
        const int before = feedRequests();
        CountingHost host;
        // Held by pointer so it can be destroyed in the middle of the fetch.
        auto menu = std::make_unique<menu::frmMenu>(host);
        menu->item(QStringLiteral("mnuCheckUpdates"))->trigger();
        QTRY_COMPARE(feedRequests(), before + 1);
        // The fetch is still in progress at the moment the menu goes away.
        QVERIFY(menu->updateFeed()->isReading());
        menu.reset();
        // No override cursor may remain once the menu that was checking is gone.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void nothingOpensOnceTheProgramEnds_data()
    {
        // How the end comes while "There is a newer version..." waits for the user; "user": it
        // does not, the user closes the box.
        QTest::addColumn<QString>("how");
        QTest::newRow("user closes the message") << "user";
        QTest::newRow("SIGTERM") << "SIGTERM";
        QTest::newRow("SIGHUP") << "SIGHUP";
        QTest::newRow("session end") << "session";
        QTest::newRow("tray menu's close command") << "menu";
    }

    // Runs the whole program through runProgram and ends it in one of the ways listed while the
    // newer-version message is on screen; only a user who first closes the message may get a
    // browser, and no way of ending may open the download once the program has ended.
    void nothingOpensOnceTheProgramEnds()
    {
        QFETCH(QString, how);
        const QString download = QStringLiteral("https://example.com/download");
        server().setPage(kFeedPath, {200, feed(entry("KeldroReminder", "3.1", download.toLatin1())), false});
        // A browser is registered, so an opened download would be launched through it and write to
        // this test's log.
        registerBrowser(QStringLiteral("iexplore"), menu::kIexplorePathKey,
                        QStringLiteral(KELDRO_TEST_BROWSER));

        QString seen;
        // Declared outside the box handler so that the question watcher it sets up lives on after
        // that handler returns.
        std::unique_ptr<testsupport::ModalWatch> answerYes;
        const auto watch = testsupport::whenShown<dialogs::frmMsgBox>([&](dialogs::frmMsgBox* box) {
            seen = box->message();
            if (how == QLatin1String("user")) {
                QTest::keyClick(box->okButton(), Qt::Key_Return);
            } else if (how == QLatin1String("session")) {
                // What the session manager's "die" becomes in the application.
                QEvent quit(QEvent::Quit);
                // The quit event is sent to the application object directly while the message's
                // modal loop is still running.
                QCoreApplication::sendEvent(qApp, &quit);
            } else if (how == QLatin1String("menu")) {
                // The message holds up no window: the tray menu is still there, and Yes ends.
                answerYes = testsupport::whenShown<dialogs::frmQuestion>([](dialogs::frmQuestion* question) {
                    QTest::mouseClick(question->yesButton(), Qt::LeftButton);
                });
                // The message box does not block the tray menu, so its close command can be
                // triggered while the box is open.
                runningMainWindow()->trayMenu()->item(QStringLiteral("mnuCloseReminder"))->trigger();
            } else {
                std::raise(how == QLatin1String("SIGTERM") ? SIGTERM : SIGHUP);
            }
        });
        // Once the program runs, the update check starts from its tray menu; the user who closed
        // the message then ends the program.
        QTimer::singleShot(0, qApp, [how] {
            shell::frmReminders* main = runningMainWindow();
            if (!main)
                return;
            if (how == QLatin1String("user")) {
                // Ends the program with SIGTERM only once the check has finished, that is after
                // the user closed the message and the download was handed on.
                connect(main->trayMenu(), &menu::frmMenu::updateCheckFinished, main,
                        [] { std::raise(SIGTERM); });
            }
            main->trayMenu()->item(QStringLiteral("mnuCheckUpdates"))->trigger();
        });
        // A program that went on after its end would wait in its main loop for ever.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        // If the program never left its loop, this timer would end it with code 99 after a minute,
        // and the code check below fails.
        stuck.start(60000);

        const int code = shell::runProgram(*qApp);
        stuck.stop();
        // runProgram leaves the thread's loops told to quit, so one short loop turn is needed
        // before any later QTRY macro can wait.
        clearEndedEventLoops();
        QCOMPARE(code, 0);
        QCOMPARE(seen, menu::frmMenu::kNewerVersion);
        QVERIFY(!runningMainWindow());

        if (how == QLatin1String("user")) {
            // The browser runs as its own process, so its log appears only after some delay.
            QTRY_VERIFY(QFile::exists(m_browserLog));
            QCOMPARE(readBrowserLog(m_browserLog), QStringList{download});
            return;
        }
        // A browser started by the program would have written its log before one started after
        // the program's end has: wait for the latter, then look.
        const QString fence = m_folder.filePath(QStringLiteral("fence-%1.log").arg(m_launch));
        qputenv("KELDRO_BROWSER_LOG", QFile::encodeName(fence));
        // A browser launched by the program would have started before this one and so would have
        // finished its log first; once the fence file exists, a missing browser log means none was
        // started.
        QVERIFY(QProcess::startDetached(QStringLiteral(KELDRO_TEST_BROWSER), {QStringLiteral("fence")}));
        QTRY_VERIFY(QFile::exists(fence));
        QVERIFY2(!QFile::exists(m_browserLog), qPrintable(readBrowserLog(m_browserLog).join(' ')));
        QVERIFY(m_opened.isEmpty());
    }

    // Rows give how a browser is registered, the address to open, the outcome expected from
    // LaunchBrowser, the arguments the browser got and what went to the desktop handler.
    void browserLaunch_data()
    {
        QTest::addColumn<QString>("dde"); // null: no browser registered
        QTest::addColumn<QString>("pathKey");
        // "browser": the stand-in's path; "on-path": the stand-in on the search path under the
        // upper-cased name; else the path itself.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("arguments"); // what the browser was started with
        QTest::addColumn<QStringList>("opened");    // what the desktop's handler got

        // Outcomes are kept as int in the rows.
        const int browser = int(menu::LaunchOutcome::Browser);
        const int shell = int(menu::LaunchOutcome::Shell);
        const QString help = QStringLiteral("https://example.com/ReminderHelp.html");
        QTest::newRow("iexplore") << "iexplore" << menu::kIexplorePathKey << "browser" << help << browser
                                  << QStringList{help} << QStringList();
        QTest::newRow("IExplorer") << "IExplorer" << menu::kIexplorePathKey << "browser" << help << browser
                                   << QStringList{help} << QStringList();
        QTest::newRow("netscape") << "netscape" << menu::kNetscapePathKey << "browser" << help << browser
                                  << QStringList{help} << QStringList();
        QTest::newRow("NSShell") << "NSShell" << menu::kNetscapePathKey << "browser" << help << browser
                                 << QStringList{help} << QStringList();
        // The DDE name is not one of the known browser names, so the program can find it only on
        // the search path, under that name upper-cased.
        QTest::newRow("another name, upper-cased") << "keldrotestbrowser" << QString() << "on-path" << help
                                                   << browser << QStringList{help} << QStringList();
        // Quotes, spaces and semicolons are percent-encoded and reach the browser as a single
        // argument, so no shell ever reads them as commands.
        QTest::newRow("quotes, spaces and semicolons")
            << "iexplore" << menu::kIexplorePathKey << "browser"
            << "https://example.com/a b\";touch INJECTED;\"c d" << browser
            << QStringList{"https://example.com/a%20b%22;touch%20INJECTED;%22c%20d"} << QStringList();
        // No browser is registered, or it cannot be found: the address goes to the desktop handler
        // instead.
        QTest::newRow("none registered")
            << QString() << QString() << QString() << help << shell << QStringList() << QStringList{help};
        QTest::newRow("path key missing")
            << "iexplore" << QString() << QString() << help << shell << QStringList() << QStringList{help};
        QTest::newRow("program missing") << "iexplore" << menu::kIexplorePathKey << "/nonexistent/iexplore"
                                         << help << shell << QStringList() << QStringList{help};
        // An address without a scheme is given http in front, and a scheme in capitals comes out
        // lower-case.
        QTest::newRow("bare host name")
            << QString() << QString() << QString() << "www.example.com/help" << shell << QStringList()
            << QStringList{"http://www.example.com/help"};
        QTest::newRow("host and port") << QString() << QString() << QString() << "localhost:8080/help"
                                       << shell << QStringList() << QStringList{"http://localhost:8080/help"};
        QTest::newRow("scheme in capitals")
            << QString() << QString() << QString() << "HTTPS://example.com/Help" << shell << QStringList()
            << QStringList{"https://example.com/Help"};
    }

    void browserLaunch()
    {
        QFETCH(QString, dde);
        QFETCH(QString, pathKey);
        QFETCH(QString, path);
        QFETCH(QString, address);
        QFETCH(int, outcome);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, opened);

        QTemporaryDir bin;
        const QByteArray savedPath = qgetenv("PATH");
        if (!dde.isNull()) {
            if (path == QLatin1String("on-path")) {
                // A link named by the upper-cased DDE name in a temporary folder, with that folder
                // put first on PATH so that lookup finds it.
                QVERIFY(QFile::link(QStringLiteral(KELDRO_TEST_BROWSER), bin.filePath(dde.toUpper())));
                qputenv("PATH", QFile::encodeName(bin.path()) + ':' + savedPath);
            }
            registerBrowser(dde, pathKey,
                            path == QLatin1String("browser") ? QStringLiteral(KELDRO_TEST_BROWSER) : path);
        }
        // Were the address ever given to a shell, it would make this file.
        const QString injected = m_folder.filePath(QStringLiteral("injected"));
        // The placeholder becomes a real path in the temporary folder, so a command run through a
        // shell would create that file.
        address.replace(QLatin1String("INJECTED"), injected);
        for (QString& argument : arguments)
            argument.replace(QLatin1String("INJECTED"), injected);

        const menu::LaunchOutcome launched = menu::LaunchBrowser(address);
        // PATH is restored at once, before any check can return early and leave it changed.
        qputenv("PATH", savedPath);
        QCOMPARE(int(launched), outcome);
        // Waits for the log only when a browser is expected; otherwise readBrowserLog of a missing
        // file gives the empty list the row expects.
        if (!arguments.isEmpty())
            QTRY_VERIFY(QFile::exists(m_browserLog));
        QCOMPARE(readBrowserLog(m_browserLog), arguments);
        QStringList urls;
        for (const QUrl& url : m_opened)
            urls << url.toString(QUrl::FullyEncoded);
        QCOMPARE(urls, opened);
        QVERIFY(!QFile::exists(injected));
    }

    // None of these has the http or https scheme together with a host; the empty address is
    // refused as well.
    void onlyWebAddressesAreOpened_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("local file") << "file:///etc/passwd";
        QTest::newRow("drive path") << "C:\\Windows\\System32\\calc.exe";
        QTest::newRow("script") << "javascript:alert(1)";
        QTest::newRow("other scheme") << "ftp://example.com/setup.exe";
        QTest::newRow("scheme that begins with http") << "httpx://example.com/";
        QTest::newRow("no host") << "https:///etc/passwd";
        QTest::newRow("empty") << "";
    }

    void onlyWebAddressesAreOpened()
    {
        QFETCH(QString, address);
        registerBrowser(QStringLiteral("iexplore"), menu::kIexplorePathKey,
                        QStringLiteral(KELDRO_TEST_BROWSER));
        MessageLog log;
        // Refused before any browser or shell is tried, with a message that names the address.
        QCOMPARE(menu::LaunchBrowser(address), menu::LaunchOutcome::Refused);
        QTRY_COMPARE(log.messages, QStringList{menu::kNotWebAddress.arg(address)});
        QVERIFY(!menu::OpenUrlWithShell(address));
        // A browser started by mistake would need some time to write its log, so the test waits a
        // little before checking it is absent.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(m_browserLog));
        QVERIFY(m_opened.isEmpty());
    }

    void aboutWindow()
    {
        CountingHost host;
        menu::frmMenu menu(host);
        menu.item(QStringLiteral("mnuAboutReminder"))->trigger();
        // Guarded so it turns null once the window is deleted.
        QPointer<dialogs::frmAbout> about = menu.aboutWindow();
        QVERIFY(about);
        QVERIFY(QTest::qWaitForWindowExposed(about.data()));
        // Shown without a modal loop: the trigger has returned and nothing else is blocked.
        QCOMPARE(about->windowModality(), Qt::NonModal);
        QVERIFY(!QApplication::activeModalWidget());

        // Asked for again while open: the same window.
        menu.item(QStringLiteral("mnuAboutReminder"))->trigger();
        // A second trigger while the window is open returns the same window and does not make
        // another.
        QCOMPARE(menu.aboutWindow(), about.data());

        // The link opens the maker's home page; with no browser registered, through the desktop.
        QLabel* link = about->linkLabel();
        QCOMPARE(about->linkAddress(), QStringLiteral("https://") + server().host());
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(m_opened, QList<QUrl>{QUrl(about->linkAddress())});

        QTest::mouseClick(about->closeButton(), Qt::LeftButton);
        // Closing deletes the window, so the guard turns null and the menu no longer holds it.
        QTRY_VERIFY(!about);
        QVERIFY(!menu.aboutWindow());

        // A new showing is a new window.
        menu.item(QStringLiteral("mnuAboutReminder"))->trigger();
        QVERIFY(menu.aboutWindow());
    }
};

KELDRO_TEST_MAIN(TestMenu)
#include "tst_menu.moc"
