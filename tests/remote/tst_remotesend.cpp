/*
 * Tests SendRemoteReminder, RemoteSender and HttpsClient against a SoapTestServer that runs on its
 * own thread over TLS with certificates made for the test. initTestCase makes the certificates
 * once. init trusts the test authority, sets a 30 s budget and starts a fresh server whose host
 * becomes the web host, and cleanup stops the server and resets host, authorities and budget.
 * Every send first fetches the service description with a GET and then posts the call. The cases
 * vary the server's answer, description, element names, certificate or plainness, and read back
 * the server's counts of connections, description fetches, calls and recorded requests.
 */
#include "app/remote/HttpsClient.h"
#include "app/remote/KeldroSendReminderWS.h"
#include "app/remote/RemoteSender.h"
#include "app/remote/SendRemoteReminder.h"
#include "app/remote/ServiceSettings.h"
#include "tests/support/SoapTestServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QtTest>
#include <memory>

using testsupport::SoapTestServer;
using testsupport::SoapTestServerThread;
using testsupport::TestCertificates;

// Registering these enums as metatypes lets them serve as QTest data columns.
Q_DECLARE_METATYPE(SoapTestServer::Answer)
Q_DECLARE_METATYPE(SoapTestServer::Description)

class TestRemoteSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void answerDecidesResult_data();
    void answerDecidesResult();
    void brokenDescriptionFailsWithoutCall_data();
    void brokenDescriptionFailsWithoutCall();
    void requestOnTheWire_data();
    void requestOnTheWire();
    void everyMessageFetchesTheDescriptionAgain();
    void certificatesAreVerified_data();
    void certificatesAreVerified();
    void authoritiesFromTheEnvironment_data();
    void authoritiesFromTheEnvironment();
    void timeBudgetFromTheEnvironment();
    void noPlainHttpFallback();
    void unreachableHostFails();
    void userInterfaceThreadNeverWaitsInsideARequest();
    void blockingSendOnInterfaceThreadRunsNoEvents();
    void senderKeepsOrderAndServesEventsWhileWaiting();
    void senderStopsASendInFlight();

private:
    // plain is handed to the server's setPlain; only noPlainHttpFallback sets it.
    void startServer(const TestCertificates::Identity& identity, bool plain = false);

    QTemporaryDir m_folder;
    // Empty if TestCertificates::make failed. initTestCase verifies it, and every later case
    // dereferences it.
    std::optional<TestCertificates> m_certificates;
    // Replaced by startServer and dropped in cleanup, so each case starts with a new server whose
    // counters are zero.
    std::unique_ptr<SoapTestServerThread> m_service;
};

void TestRemoteSend::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QString error;
    // On failure make fills error, and the message is printed with the failed check.
    m_certificates = TestCertificates::make(m_folder.filePath(QStringLiteral("tls")), &error);
    QVERIFY2(m_certificates, qPrintable(error));
}

void TestRemoteSend::startServer(const TestCertificates::Identity& identity, bool plain)
{
    // Assigning destroys any server already running. certificatesAreVerified and
    // noPlainHttpFallback rely on this when they call startServer again after init.
    m_service = std::make_unique<SoapTestServerThread>();
    m_service->server().setIdentity(identity.certificate, identity.key);
    m_service->server().setPlain(plain);
    QVERIFY(m_service->start());
    // Sends go to whatever host this server reports, so the web host must follow the new server.
    remote::setWebHost(m_service->server().host());
}

void TestRemoteSend::init()
{
    // The test authority is trusted explicitly. Cases that need system trust or the environment
    // clear this again.
    remote::setTrustedAuthorities(m_certificates->authority.toPem());
    remote::setTimeBudget(30000);
    startServer(m_certificates->server);
}

void TestRemoteSend::cleanup()
{
    m_service.reset();
    remote::setWebHost(QString());
    // std::nullopt drops the program's own authorities, leaving the environment or system trust to
    // decide.
    remote::setTrustedAuthorities(std::nullopt);
    remote::setTimeBudget(30000);
}

void TestRemoteSend::authoritiesFromTheEnvironment_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("accepted");
    // Only the file holding the test authority is accepted. Another authority, a missing file and
    // a file without a certificate all fail.
    QTest::newRow("the test's authority") << "authority.pem" << true;
    QTest::newRow("another authority") << "stranger.pem" << false;
    QTest::newRow("a file that is not there") << "missing.pem" << false;
    QTest::newRow("a file with no certificate") << "empty.pem" << false;
}

void TestRemoteSend::authoritiesFromTheEnvironment()
{
    // A whole program pointed at a service of its own learns whom to trust from its environment.
    QFETCH(QString, file);
    QFETCH(bool, accepted);
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile out(m_folder.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    write(QStringLiteral("authority.pem"), m_certificates->authority.toPem());
    write(QStringLiteral("stranger.pem"), m_certificates->stranger.certificate.toPem());
    write(QStringLiteral("empty.pem"), QByteArray("not a certificate\n"));
    // The program's authorities are cleared so that the environment variable alone decides whom to
    // trust.
    remote::setTrustedAuthorities(std::nullopt);
    qputenv("KELDRO_TRUSTED_CA_FILE", m_folder.filePath(file).toLocal8Bit());
    const bool sent = remote::SendRemoteReminder(QStringLiteral("me@example.com"), QStringLiteral("Dentist"));
    qunsetenv("KELDRO_TRUSTED_CA_FILE");
    QCOMPARE(sent, accepted);
    // A refused authority means no call reaches the server, because the channel is rejected before
    // any request.
    QCOMPARE(m_service->server().calls(), accepted ? 1 : 0);
    // Authorities set in the program win over the environment.
    qputenv("KELDRO_TRUSTED_CA_FILE", m_folder.filePath(QStringLiteral("stranger.pem")).toLocal8Bit());
    // The environment now points at the stranger, yet the send succeeds because the authority set
    // in the program is used instead.
    remote::setTrustedAuthorities(m_certificates->authority.toPem());
    const bool sentAgain =
        remote::SendRemoteReminder(QStringLiteral("me@example.com"), QStringLiteral("Dentist"));
    qunsetenv("KELDRO_TRUSTED_CA_FILE");
    QVERIFY(sentAgain);
}

void TestRemoteSend::timeBudgetFromTheEnvironment()
{
    // A program on a sped-up clock is given a longer budget by its environment, unless the program
    // set one itself.
    remote::setTimeBudget(0);
    QCOMPARE(remote::ServiceSettings::current().timeBudgetMs, 30000);
    qputenv("KELDRO_SEND_TIME_BUDGET_MS", "5400000");
    QCOMPARE(remote::ServiceSettings::current().timeBudgetMs, 5400000);
    remote::setTimeBudget(1500);
    QCOMPARE(remote::ServiceSettings::current().timeBudgetMs, 1500);
    remote::setTimeBudget(0);
    QCOMPARE(remote::ServiceSettings::current().timeBudgetMs, 5400000);
    // A value that is not a number is ignored, and the default of 30000 applies.
    qputenv("KELDRO_SEND_TIME_BUDGET_MS", "nonsense");
    QCOMPARE(remote::ServiceSettings::current().timeBudgetMs, 30000);
    // Unsetting the variable keeps the later cases on the default budget.
    qunsetenv("KELDRO_SEND_TIME_BUDGET_MS");
    QCOMPARE(remote::ServiceSettings::current().timeBudgetMs, 30000);
}

void TestRemoteSend::answerDecidesResult_data()
{
    QTest::addColumn<SoapTestServer::Answer>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("true") << SoapTestServer::Answer::True << true;
    QTest::newRow("false") << SoapTestServer::Answer::False << false;
    QTest::newRow("SOAP fault") << SoapTestServer::Answer::Fault << false;
    QTest::newRow("not a boolean") << SoapTestServer::Answer::NotBoolean << false;
    QTest::newRow("garbage") << SoapTestServer::Answer::Garbage << false;
    QTest::newRow("oversized") << SoapTestServer::Answer::Oversized << false;
    QTest::newRow("oversized, announced") << SoapTestServer::Answer::OversizedDeclared << false;
    QTest::newRow("HTTP error") << SoapTestServer::Answer::HttpError << false;
    QTest::newRow("nothing at all") << SoapTestServer::Answer::Nothing << false;
}

void TestRemoteSend::answerDecidesResult()
{
    QFETCH(SoapTestServer::Answer, answer);
    QFETCH(bool, accepted);
    // A short budget stands in for the 30 s, so that the silent server does not hold the test.
    remote::setTimeBudget(1500);
    // Every message gets this answer unless an answer was set for its destination.
    m_service->server().setDefaultAnswer(answer);
    QCOMPARE(remote::SendRemoteReminder(QStringLiteral("me@example.com"), QStringLiteral("Dentist at 3")),
             accepted);
    // Every answer, good or bad, costs exactly one description fetch and one call, so a failed
    // answer is not retried.
    QCOMPARE(m_service->server().wsdlFetches(), 1);
    QCOMPARE(m_service->server().calls(), 1);
}

void TestRemoteSend::brokenDescriptionFailsWithoutCall_data()
{
    QTest::addColumn<SoapTestServer::Description>("description");
    // Each description is rejected after the one fetch, before any call is posted.
    QTest::newRow("missing") << SoapTestServer::Description::Missing;
    QTest::newRow("broken") << SoapTestServer::Description::Broken;
    QTest::newRow("plain http endpoint") << SoapTestServer::Description::PlainEndpoint;
    QTest::newRow("document type") << SoapTestServer::Description::WithDoctype;
    QTest::newRow("rpc/encoded") << SoapTestServer::Description::RpcStyle;
}

void TestRemoteSend::brokenDescriptionFailsWithoutCall()
{
    QFETCH(SoapTestServer::Description, description);
    m_service->server().setDescription(description);
    QVERIFY(!remote::SendRemoteReminder(QStringLiteral("me@example.com"), QStringLiteral("text")));
    QCOMPARE(m_service->server().wsdlFetches(), 1);
    QCOMPARE(m_service->server().calls(), 0);
}

void TestRemoteSend::requestOnTheWire_data()
{
    QTest::addColumn<QString>("destinationName");
    QTest::addColumn<QString>("messageName");
    QTest::addColumn<bool>("qualified");
    QTest::newRow("ASP.NET names") << "strDestination"
                                   << "strMessage" << true;
    QTest::newRow("other names, unqualified") << "sTo"
                                              << "sBody" << false;
}

void TestRemoteSend::requestOnTheWire()
{
    QFETCH(QString, destinationName);
    QFETCH(QString, messageName);
    QFETCH(bool, qualified);
    // Sets the element names of the destination, the message and "Result", and whether the child
    // elements are namespace-qualified.
    m_service->server().setNames({destinationName, messageName, QStringLiteral("Result"), qualified});
    const QString destination = QStringLiteral("5551234567@txt.example.net");
    // The message mixes XML special characters, non-ASCII text and CRLF, to test escaping and
    // UTF-8 encoding on the wire.
    const QString message = QString::fromUtf8("Fish & <chips> at Zoë's café ☕\r\nbring 2 < 3 friends");
    QVERIFY(remote::SendRemoteReminder(destination, message));

    const QList<SoapTestServer::Request> requests = m_service->server().requests();
    // Exactly two requests: the description GET, then the call POST.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].target, QByteArray("/Reminder/ReminderNotice.asmx?wsdl"));
    const SoapTestServer::Request& call = requests[1];
    const QByteArray ns = "https://" + m_service->server().host().toLatin1() + "/Reminder";
    QCOMPARE(call.method, QByteArray("POST"));
    QCOMPARE(call.target, QByteArray("/Reminder/ReminderNotice.asmx"));
    QCOMPARE(call.headers.value("soapaction"), "\"" + ns + "/ReminderNotice\"");
    QCOMPARE(call.headers.value("content-type"), QByteArray("text/xml; charset=utf-8"));
    // &, < and > are escaped as entities, while non-ASCII characters are sent as raw UTF-8 bytes.
    QVERIFY(call.body.contains("Fish &amp; &lt;chips&gt;"));
    QVERIFY(call.body.contains("2 &lt; 3"));
    QVERIFY(call.body.contains(QString::fromUtf8("Zoë's café ☕").toUtf8()));

    const SoapTestServer::ReadCall read = SoapTestServer::readCall(call.body);
    QVERIFY(read.ok);
    QCOMPARE(read.wrapperNs, QString::fromLatin1(ns));
    QCOMPARE(read.wrapperName, QStringLiteral("ReminderNotice"));
    // readCall reports each child as "namespace|name". Qualified children carry the service
    // namespace and unqualified ones carry an empty one.
    const QString childNs = qualified ? QString::fromLatin1(ns) : QString();
    QCOMPARE(read.children.size(), 2);
    QCOMPARE(read.children[0], qMakePair(childNs + QLatin1Char('|') + destinationName, destination));
    // The message read back equals the original, CRLF included.
    QCOMPARE(read.children[1], qMakePair(childNs + QLatin1Char('|') + messageName, message));
}

void TestRemoteSend::everyMessageFetchesTheDescriptionAgain()
{
    QVERIFY(remote::SendRemoteReminder(QStringLiteral("a@example.com"), QStringLiteral("one")));
    QVERIFY(remote::SendRemoteReminder(QStringLiteral("b@example.com"), QStringLiteral("one")));
    QCOMPARE(m_service->server().wsdlFetches(), 2);
    QCOMPARE(m_service->server().calls(), 2);
    // Four connections: nothing is kept from one proxy to the next.
    QCOMPARE(m_service->server().connections(), 4);
}

void TestRemoteSend::certificatesAreVerified_data()
{
    QTest::addColumn<int>("identity");
    QTest::addColumn<bool>("trustSystemOnly");
    QTest::newRow("issuer nobody trusts") << 1 << false;
    QTest::newRow("certificate for another name") << 2 << false;
    QTest::newRow("test authority unknown to the system") << 0 << true;
}

void TestRemoteSend::certificatesAreVerified()
{
    QFETCH(int, identity);
    QFETCH(bool, trustSystemOnly);
    // 1 picks the untrusted issuer, 2 the certificate for another name, and 0 the valid server
    // identity, which is then checked against system trust only.
    const TestCertificates::Identity chosen = identity == 1   ? m_certificates->stranger
                                              : identity == 2 ? m_certificates->wrongName
                                                              : m_certificates->server;
    startServer(chosen);
    if (trustSystemOnly)
        remote::setTrustedAuthorities(std::nullopt);
    QVERIFY(!remote::SendRemoteReminder(QStringLiteral("me@example.com"), QStringLiteral("text")));
    // A connection counts even when its handshake is refused, so at least one proves the client
    // tried.
    QVERIFY(m_service->server().connections() >= 1);    // the client did come
    QCOMPARE(m_service->server().requests().size(), 0); // and sent nothing over the refused channel
}

void TestRemoteSend::noPlainHttpFallback()
{
    startServer(m_certificates->server, /*plain=*/true);
    QVERIFY(!remote::SendRemoteReminder(QStringLiteral("me@example.com"), QStringLiteral("text")));
    QVERIFY(m_service->server().connections() >= 1);
    QCOMPARE(m_service->server().requests().size(), 0);
}

void TestRemoteSend::unreachableHostFails()
{
    // The port is read before the server is destroyed. After the reset nothing listens on it.
    quint16 freePort = m_service->server().port();
    m_service.reset(); // nobody listens there any more
    remote::setWebHost(QStringLiteral("127.0.0.1:%1").arg(freePort));
    QVERIFY(!remote::SendRemoteReminder(QStringLiteral("me@example.com"), QStringLiteral("text")));
    // Empty destination and message fail as well.
    QVERIFY(!remote::SendRemoteReminder(QString(), QString()));
}

void TestRemoteSend::userInterfaceThreadNeverWaitsInsideARequest()
{
    // get on the interface thread returns WrongThread without connecting, which the zero
    // connection count confirms.
    remote::HttpsClient client(m_certificates->authority.toPem());
    const remote::HttpsAnswer answer =
        client.get(QUrl(remote::ServiceSettings::current().wsdlLocation()), 1 << 20, QDeadlineTimer(5000));
    QCOMPARE(answer.outcome, remote::HttpsAnswer::Outcome::WrongThread);
    QCOMPARE(m_service->server().connections(), 0);
}

void TestRemoteSend::blockingSendOnInterfaceThreadRunsNoEvents()
{
    bool ranInside = false;
    // A queued call runs only when events are processed. Since it has not run after the blocking
    // send, the send did not spin the event loop.
    QMetaObject::invokeMethod(
        this, [&] { ranInside = true; }, Qt::QueuedConnection);
    QVERIFY(remote::SendRemoteReminder(QStringLiteral("me@example.com"), QStringLiteral("text")));
    QVERIFY(!ranInside); // nothing of the program ran in the middle of the call
    QCoreApplication::processEvents();
    QVERIFY(ranInside);
}

void TestRemoteSend::senderKeepsOrderAndServesEventsWhileWaiting()
{
    SoapTestServer& server = m_service->server();
    server.setAnswerFor(QStringLiteral("second@example.com"), SoapTestServer::Answer::False);
    // Each answer is delayed by 1200 ms, so the sends are still waiting while the ticker runs.
    server.setAnswerDelay(1200); // a slow service

    remote::RemoteSender sender;
    QList<std::pair<QString, bool>> answers;
    const QStringList destinations = {QStringLiteral("first@example.com"),
                                      QStringLiteral("second@example.com"),
                                      QStringLiteral("third@example.com")};
    for (const QString& destination : destinations)
        sender.send(destination, QStringLiteral("text"), this, [&, destination](bool accepted) {
            answers.append({destination, accepted});
        });
    // send returns at once, leaving all three queued and none answered.
    QCOMPARE(sender.pending(), 3);
    QVERIFY(answers.isEmpty()); // nothing was waited for

    // The interface thread keeps serving its events while the sends wait on the service.
    int ticks = 0;
    qint64 longestGap = 0;
    QElapsedTimer sinceLast;
    sinceLast.start();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    connect(&ticker, &QTimer::timeout, this, [&] {
        // The longest gap between ticks is only reported, not checked.
        longestGap = std::max(longestGap, sinceLast.restart());
        if (answers.isEmpty())
            ++ticks;
    });
    ticker.start(5);
    QEventLoop loop; // a plain event loop: QTRY's waits would sleep between their rounds
    // The loop ends only when the third answer is in.
    connect(&sender, &remote::RemoteSender::sendFinished, &loop, [&] {
        if (answers.size() == 3)
            loop.quit();
    });
    // 60 s guard in case an answer never comes.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ticker.stop();
    QCOMPARE(answers.size(), 3);
    qInfo("longest stall of the interface thread while sending: %lld ms", longestGap);
    QVERIFY(ticks > 0);

    // Answers arrive in send order, and only the second is false because setAnswerFor gave its
    // destination Answer::False.
    QCOMPARE(answers[0], std::make_pair(destinations[0], true));
    QCOMPARE(answers[1], std::make_pair(destinations[1], false));
    QCOMPARE(answers[2], std::make_pair(destinations[2], true));
    // One after the other on the wire: description, call, description, call...
    const QList<SoapTestServer::Request> requests = server.requests();
    QCOMPARE(requests.size(), 6);
    // The requests alternate GET and POST, with the destinations in send order, so only one send
    // is on the wire at a time.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(requests[2 * i].method, QByteArray("GET"));
        QCOMPARE(SoapTestServer::readCall(requests[2 * i + 1].body).children.value(0).second,
                 destinations[i]);
    }
}

void TestRemoteSend::senderStopsASendInFlight()
{
    // The server stays silent, so the call never completes on its own.
    m_service->server().setDefaultAnswer(SoapTestServer::Answer::Nothing);
    bool answered = false;
    {
        remote::RemoteSender sender;
        sender.send(QStringLiteral("me@example.com"), QStringLiteral("text"), this,
                    [&](bool) { answered = true; });
        // Waiting until the call reaches the server ensures the sender is destroyed in the middle
        // of a call.
        QTRY_COMPARE_WITH_TIMEOUT(m_service->server().calls(), 1, 20000);
        // Going away while the service is silent ends the send instead of waiting for it.
    }
    // Events are processed so that anything left queued would run. The callback still never fires
    // once the sender is gone.
    QCoreApplication::processEvents();
    QVERIFY(!answered);
}

KELDRO_TEST_GUILESS_MAIN(TestRemoteSend)
#include "tst_remotesend.moc"
