/*
 * Checks how ReminderFiring handles the semicolon-separated entries of a reminder. Sound files
 * start playing through MediaPlayerSlot, other entries go as sends through RemoteSender to a local
 * HTTPS SOAP test server on its own thread, and an alert follows through an AlertPresenter. Every
 * piece writes into one EventLog: the server through its event sink, the media slot through its
 * started signal and the alert through RecordingAlert. Each test can then compare the order of
 * plays, wsdl fetches, calls and alerts. initTestCase makes certificates and a bell MP3 once, init
 * builds a fresh server, sender and media slot for each test, and cleanup closes leftover alert
 * windows and tears them down.
 */
#include "app/remote/RemoteSender.h"
#include "app/remote/ServiceSettings.h"
#include "app/scheduler/DorliskAlertPresenter.h"
#include "app/scheduler/MediaPlayer.h"
#include "app/scheduler/ReminderClock.h"
#include "app/scheduler/ReminderFiring.h"
#include "app/scheduler/WallClock.h"
#include "app/store/ReminderBook.h"
#include "tests/support/SoapTestServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QMutex>
#include <QtTest>
#include <memory>

using testsupport::SoapTestServer;
using testsupport::SoapTestServerThread;
using testsupport::TestCertificates;

namespace {

// Everything that happened, from every thread, in the order it happened.
class EventLog
{
public:
    // Called from the test thread and from the server thread's event sink, so the lock keeps each
    // append whole and the list in the order the appends arrived.
    void add(const QString& event)
    {
        QMutexLocker lock(&m_mutex);
        m_events.append(event);
    }
    // Returns a copy taken under the lock, so a test can compare it while other threads go on
    // adding.
    QStringList events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }

private:
    // Mutable so that the const events() can still lock it.
    mutable QMutex m_mutex;
    QStringList m_events;
};

// Records each alert, then passes it on (to the real alert library when given one).
class RecordingAlert : public scheduler::AlertPresenter
{
public:
    // next is not owned and must outlive this object; when it is null, showAlert answers with the
    // succeed field instead.
    explicit RecordingAlert(EventLog& log, scheduler::AlertPresenter* next = nullptr)
        : m_log(log), m_next(next)
    {
    }
    // Logs in the "alert title / message / error|no error" form the tests compare against, then
    // counts. Both happen before forwarding, so an alert is recorded even when the next presenter
    // fails.
    bool showAlert(const QString& title, const QString& message, bool sendFailed) override
    {
        m_log.add(
            QStringLiteral("alert %1 / %2 / %3")
                .arg(title, message, sendFailed ? QStringLiteral("error") : QStringLiteral("no error")));
        ++count;
        return m_next ? m_next->showAlert(title, message, sendFailed) : succeed;
    }
    // Number of showAlert calls, including the repeat call that marks an alert already shown (see
    // silentServiceHoldsNoAlertBack).
    int count = 0;
    // Returned only when there is no next presenter; failedAlertDoesNotStopTheNextReminder sets it
    // false.
    bool succeed = true;

private:
    EventLog& m_log;
    scheduler::AlertPresenter* m_next;
};

// now() returns the field at, so a test can put the wall clock at a chosen minute; at stays an
// invalid QDateTime until set.
class FixedClock : public scheduler::WallClock
{
public:
    QDateTime now() const override { return at; }
    QDateTime at;
};

// Only a visible window with this exact title counts, so a window that is closed but not yet
// deleted reads as no alert.
QWidget* alertWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == QStringLiteral("Reminder Alert") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The alert on screen as the user sees it: name / message / error marks / the line of alerts
// waiting; empty when none is on screen.
QString alertOnScreen()
{
    // An empty string, rather than a line, means nothing is on screen, so comparing with QString()
    // checks that no alert is up.
    QWidget* window = alertWindow();
    if (!window)
        return QString();
    // A child counts as shown only when it exists and is visible relative to the window, so a
    // hidden label reads as absent.
    const auto shown = [window](const char* name) {
        QWidget* child = window->findChild<QWidget*>(QLatin1String(name));
        return child && child->isVisibleTo(window);
    };
    // Reading the "text" property works for any widget type that has one; "<missing>" makes an
    // absent child surface in a failed comparison instead of as an empty string.
    const auto text = [window](const char* name) {
        QWidget* child = window->findChild<QWidget*>(QLatin1String(name));
        return child ? child->property("text").toString() : QStringLiteral("<missing>");
    };
    // The two error widgets must agree. With imgError visible and lblErrorSendingMsg hidden, the
    // line says "half marked", which no test expects.
    const bool marked = shown("imgError") && shown("lblErrorSendingMsg");
    const bool unmarked = !shown("imgError") && !shown("lblErrorSendingMsg");
    QString line = QStringLiteral("%1 / %2 / %3")
                       .arg(text("lblReminderName"), text("lblReminderMsg"),
                            marked     ? QStringLiteral("marked")
                            : unmarked ? QStringLiteral("unmarked")
                                       : QStringLiteral("half marked"));
    // The waiting count is added only while its label is visible, e.g. "Call the bank / Ask about
    // the loan / unmarked / 1 more waiting".
    if (shown("lblWaiting"))
        line += QStringLiteral(" / ") + text("lblWaiting");
    return line;
}

// Closes the alert on screen as the user does, and lets the closed window go.
void closeAlertOnScreen()
{
    // QVERIFY here returns only from this helper, so the calling test goes on after a failure.
    QWidget* window = alertWindow();
    QVERIFY(window);
    window->close();
    // Runs any pending deleteLater for the closed window now, so alertWindow stops finding it.
    // processEvents then lets any queued work run, such as showing the next alert in line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class TestFiring : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once, init and cleanup around every test function, and each
    // function with a _data partner once per row.
    void initTestCase();
    void init();
    void cleanup();

    void entriesInOrderThenAlertThroughDorlisk();
    void alertErrorMarkFollowsSends_data();
    void alertErrorMarkFollowsSends();
    void remindersOfOneTickFireInCollectionOrder();
    void realMp3StartsPlayingAndGoesOnAfterTheFiring();
    void nextSoundReplacesAndReleasesThePrevious();
    void soundFailuresNeverStopTheFiring_data();
    void soundFailuresNeverStopTheFiring();
    void failedAlertDoesNotStopTheNextReminder();
    void interfaceThreadServesEventsWhileASendWaits();
    void goingAwayWithASendOutShowsNothing();
    void soundEntryBecomesSource_data();
    void soundEntryBecomesSource();
    void silentServiceHoldsNoAlertBack();
    void lateAlertSaysWhenItWasDue_data();
    void lateAlertSaysWhenItWasDue();

private:
    // Shorthand for FireReminder with no due time; the id defaults to 1.
    void fire(scheduler::ReminderFiring& firing, const store::Alarm& alarm, quint64 id = 1);
    // Waits until count reminderFired signals arrive, or the time cap passes, then requires that
    // nothing is left pending.
    void waitForAlerts(scheduler::ReminderFiring& firing, int count);

    // Holds the certificates and the MP3 copies for the whole run.
    QTemporaryDir m_folder;
    std::optional<TestCertificates> m_certificates;
    std::unique_ptr<SoapTestServerThread> m_service;
    // Raw pointer created in init and deleted in cleanup. The server's event sink captures it, so
    // it must outlive the server.
    EventLog* m_log = nullptr;
    std::unique_ptr<remote::RemoteSender> m_sender;
    std::unique_ptr<scheduler::MediaPlayerSlot> m_media;
    QString m_bell;
};

// Certificates are made once; init gives each new server the server identity and trusts the
// authority from them.
void TestFiring::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QString error;
    m_certificates = TestCertificates::make(m_folder.filePath(QStringLiteral("tls")), &error);
    QVERIFY2(m_certificates, qPrintable(error));
    // The sound as a user would pick it: an absolute path to an MP3 file.
    m_bell = m_folder.filePath(QStringLiteral("bell.mp3"));
    // Copies the bell into the test's own folder, so sound entries are absolute paths to a file
    // the test controls.
    QVERIFY(QFile::copy(QStringLiteral(KELDRO_TEST_BELL), m_bell));
}

void TestFiring::init()
{
    m_log = new EventLog;
    m_service = std::make_unique<SoapTestServerThread>();
    m_service->server().setIdentity(m_certificates->server.certificate, m_certificates->server.key);
    // The sink runs on the server's thread, which is why EventLog locks.
    m_service->server().setEventSink([log = m_log](const QString& event) { log->add(event); });
    QVERIFY(m_service->start());
    // The remote settings are global, so every test points them at its own server and trust. The
    // time budget is reset each time because silentServiceHoldsNoAlertBack lowers it.
    remote::setWebHost(m_service->server().host());
    remote::setTrustedAuthorities(m_certificates->authority.toPem());
    remote::setTimeBudget(30000);
    m_sender = std::make_unique<remote::RemoteSender>();
    m_media = std::make_unique<scheduler::MediaPlayerSlot>();
    // Logs "play <entry>" when the slot starts a sound, so plays interleave with the server's
    // events in one list.
    connect(m_media.get(), &scheduler::MediaPlayerSlot::started, this,
            [log = m_log](const QString& entry) { log->add(QStringLiteral("play ") + entry); });
}

void TestFiring::cleanup()
{
    // No alert is left on screen for the next test (closing one may bring the next in line).
    for (int guard = 0; guard < 20 && alertWindow(); ++guard)
        closeAlertOnScreen();
    // The sender and the media slot go before the service, and the log only after the service
    // thread has stopped writing into it through the sink.
    m_sender.reset();
    m_media.reset();
    m_service.reset();
    delete m_log;
    m_log = nullptr;
    // Clears the global settings so nothing from this test reaches the next one.
    remote::setWebHost(QString());
    remote::setTrustedAuthorities(std::nullopt);
}

void TestFiring::fire(scheduler::ReminderFiring& firing, const store::Alarm& alarm, quint64 id)
{
    firing.FireReminder(store::ReminderId(id), alarm);
}

// Counts reminderFired emissions and quits the local loop at count. The 90000 ms single shot caps
// the wait.
void TestFiring::waitForAlerts(scheduler::ReminderFiring& firing, int count)
{
    int fired = 0;
    QEventLoop loop;
    // The connection's context is loop, so it is dropped when loop is destroyed at return, and
    // fired and loop, captured by reference, are never used after that.
    connect(&firing, &scheduler::ReminderFiring::reminderFired, &loop, [&] {
        if (++fired == count)
            loop.quit();
    });
    QTimer::singleShot(90000, &loop, &QEventLoop::quit);
    // The loop runs only while something is pending. Firings that finished before the connect,
    // such as ones with no sends, would otherwise leave it waiting the full cap for signals
    // already emitted.
    if (firing.pending() > 0)
        loop.exec();
    QCOMPARE(firing.pending(), 0);
}

void TestFiring::entriesInOrderThenAlertThroughDorlisk()
{
    // A False answer for this destination must put the error flag on the alert.
    m_service->server().setAnswerFor(QStringLiteral("bad@example.com"), SoapTestServer::Answer::False);
    scheduler::DorliskAlertPresenter dorlisk;
    RecordingAlert alert(*m_log, &dorlisk);
    scheduler::ReminderFiring firing(alert, *m_sender, *m_media);

    // A second sound after the sends shows that entries are taken in order, waiting for each send
    // first.
    const QString second = m_folder.filePath(QStringLiteral("second.mp3"));
    QVERIFY(QFile::copy(m_bell, second));
    // The message carries &, < and >, to check that it reaches the alert unchanged.
    const store::Alarm alarm(QStringLiteral("Dentist"), QStringLiteral("Dr. Molar at 3 & bring <card>"),
                             QStringLiteral("1"), QStringLiteral("03-7-2026 7:05 PM"),
                             m_bell + QStringLiteral(";ok@example.com;bad@example.com;") + second +
                                 QStringLiteral(";"));
    fire(firing, alarm);
    // Only what needs no waiting happened before FireReminder returned.
    QCOMPARE(m_log->events(), QStringList{QStringLiteral("play ") + m_bell});
    // The alert waits for the sends, so none is up yet.
    QVERIFY(!alertWindow());
    waitForAlerts(firing, 1);

    // Expected order: the first sound, then for each destination a wsdl fetch and a call, the
    // second sound only after both calls, then the alert with the error from the refused
    // destination.
    QCOMPARE(m_log->events(), (QStringList{
                                  QStringLiteral("play ") + m_bell,
                                  QStringLiteral("wsdl"),
                                  QStringLiteral("call ok@example.com"),
                                  QStringLiteral("wsdl"),
                                  QStringLiteral("call bad@example.com"),
                                  QStringLiteral("play ") + second,
                                  QStringLiteral("alert Dentist / Dr. Molar at 3 & bring <card> / error"),
                              }));
    QCOMPARE(m_service->server().wsdlFetches(), 2); // each destination made its own proxy
    // Only checks that the presenter made its alert object and that its last result was 0.
    QVERIFY(dorlisk.hasAlertObject());
    QCOMPARE(dorlisk.lastResult(), 0);
    QWidget* window = alertWindow();
    QVERIFY(window);
    QVERIFY(window->findChildren<QWidget*>().size() > 0);
    window->close();
}

// calls is the number of non-blank entries. A backslash network path counts as a destination, not
// a sound, and an entry padded with spaces still counts as one call.
void TestFiring::alertErrorMarkFollowsSends_data()
{
    QTest::addColumn<QString>("notify");
    QTest::addColumn<int>("calls");
    QTest::addColumn<bool>("error");
    QTest::newRow("all accepted") << "a@example.com;b@example.com;" << 2 << false;
    QTest::newRow("second of three refused") << "a@example.com;bad@example.com;c@example.com;" << 3 << true;
    QTest::newRow("only spaces and separators") << "  ; ;;   ;" << 0 << false;
    QTest::newRow("empty") << "" << 0 << false;
    QTest::newRow("service fault") << "fault@example.com;" << 1 << true;
    QTest::newRow("network path is a destination") << "\\\\server\\share\\bell.mp3;" << 1 << false;
    QTest::newRow("entry kept as written") << " a@example.com ;" << 1 << false;
}

// Every row expects exactly one alert and one reminderFired, whatever the sends did.
void TestFiring::alertErrorMarkFollowsSends()
{
    QFETCH(QString, notify);
    QFETCH(int, calls);
    QFETCH(bool, error);
    m_service->server().setAnswerFor(QStringLiteral("bad@example.com"), SoapTestServer::Answer::False);
    m_service->server().setAnswerFor(QStringLiteral("fault@example.com"), SoapTestServer::Answer::Fault);
    RecordingAlert alert(*m_log);
    scheduler::ReminderFiring firing(alert, *m_sender, *m_media);
    QSignalSpy fired(&firing, &scheduler::ReminderFiring::reminderFired);
    // Id 4, not the default 1, checks that the id travels into the signal.
    fire(firing,
         store::Alarm(QStringLiteral("Pills"), QStringLiteral("Blue one"), QStringLiteral("2"),
                      QStringLiteral("03-7-2026 7:05 PM"), notify),
         4);
    waitForAlerts(firing, 1);
    QCOMPARE(m_service->server().calls(), calls);
    QCOMPARE(alert.count, 1);
    QCOMPARE(fired.size(), 1);
    // Argument 0 of reminderFired is the id, and argument 2 is the error flag that the refused or
    // faulting send sets.
    QVERIFY(fired[0][0].value<store::ReminderId>() == store::ReminderId(4));
    QCOMPARE(fired[0][2].toBool(), error);
    // With no sound entry, the slot never made a player.
    QVERIFY(m_media->player() == nullptr); // no sound entry, no player
    // The destinations went over the wire exactly as written, with the description.
    const QStringList destinations = [&] {
        QStringList list;
        for (const SoapTestServer::Request& request : m_service->server().requests()) {
            if (request.method == "POST") {
                const auto call = SoapTestServer::readCall(request.body);
                list.append(call.children.value(0).second);
                if (call.children.value(1).second != QStringLiteral("Blue one"))
                    list.append(QStringLiteral("wrong message"));
            }
        }
        return list;
    }();
    QStringList expected = notify.split(QLatin1Char(';'));
    expected.removeIf([](const QString& entry) { return entry.trimmed().isEmpty(); });
    QCOMPARE(destinations, expected);
}

void TestFiring::remindersOfOneTickFireInCollectionOrder()
{
    // 300 ms per answer leaves time for the second reminder to start early if the firings ran side
    // by side.
    m_service->server().setAnswerDelay(300); // slow enough that a second firing could overtake
    RecordingAlert alert(*m_log);
    scheduler::ReminderFiring firing(alert, *m_sender, *m_media);

    QTemporaryDir folder;
    store::ReminderBook book(folder.filePath(QStringLiteral("Reminders.xml")));
    book.add(store::Alarm(QStringLiteral("First"), QStringLiteral("one"), QStringLiteral("2"),
                          QStringLiteral("03-7-2026 7:05 PM"),
                          QStringLiteral("first-a@example.com;first-b@example.com;")));
    // Due at 8:05 PM, so not due at a 7:05 PM clock; only the other two fire, as the pending count
    // of 2 confirms.
    book.add(store::Alarm(QStringLiteral("Not due"), QStringLiteral("never"), QStringLiteral("2"),
                          QStringLiteral("03-7-2026 8:05 PM"), QStringLiteral("never@example.com;")));
    book.add(store::Alarm(QStringLiteral("Second"), QStringLiteral("two"), QStringLiteral("2"),
                          QStringLiteral("03-7-2026 7:05 PM"), QStringLiteral("second@example.com;")));
    QCOMPARE(book.count(), 3);
    FixedClock clock;
    clock.at = QDateTime(QDate(2026, 3, 9), QTime(19, 5));
    scheduler::ReminderClock tmrClock(clock, book);
    // The book's due reminders reach the firing through this callback.
    tmrClock.setFireCallback(firing.fireCallback());
    tmrClock.evaluate(clock.at);
    QCOMPARE(firing.pending(), 2);
    waitForAlerts(firing, 2);

    // All of First's sends and its alert come before Second's first wsdl fetch, despite the delay:
    // firings run one after another, in the book's order.
    QCOMPARE(m_log->events(), (QStringList{
                                  QStringLiteral("wsdl"),
                                  QStringLiteral("call first-a@example.com"),
                                  QStringLiteral("wsdl"),
                                  QStringLiteral("call first-b@example.com"),
                                  QStringLiteral("alert First / one / no error"),
                                  QStringLiteral("wsdl"),
                                  QStringLiteral("call second@example.com"),
                                  QStringLiteral("alert Second / two / no error"),
                              }));
}

void TestFiring::realMp3StartsPlayingAndGoesOnAfterTheFiring()
{
    RecordingAlert alert(*m_log);
    scheduler::ReminderFiring firing(alert, *m_sender, *m_media);
    fire(firing, store::Alarm(QStringLiteral("Tea"), QStringLiteral("Steeped"), QStringLiteral("1"),
                              QStringLiteral("03-7-2026 7:05 PM"), m_bell + QLatin1Char(';')));
    waitForAlerts(firing, 1); // no sends: the alert comes at once
    QCOMPARE(alert.count, 1);
    // The player stays with the slot after the firing ends, so it can be inspected.
    QMediaPlayer* player = m_media->player();
    QVERIFY(player);
    QCOMPARE(player->source(), QUrl::fromLocalFile(m_bell));
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    // The sound really plays: the file is read and the position moves on.
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0, 20000);
    QCOMPARE(player->error(), QMediaPlayer::NoError);
    QVERIFY(player->mediaStatus() == QMediaPlayer::BufferedMedia ||
            player->mediaStatus() == QMediaPlayer::BufferingMedia ||
            player->mediaStatus() == QMediaPlayer::EndOfMedia);
    // QMediaPlayer reports the duration in milliseconds; waiting until it exceeds 2000 shows that
    // the file was read, not just opened.
    QTRY_VERIFY_WITH_TIMEOUT(player->duration() > 2000, 20000);
}

void TestFiring::nextSoundReplacesAndReleasesThePrevious()
{
    RecordingAlert alert(*m_log);
    scheduler::ReminderFiring firing(alert, *m_sender, *m_media);
    const QString other = m_folder.filePath(QStringLiteral("other.mp3"));
    QFile::copy(m_bell, other);
    fire(firing, store::Alarm(QStringLiteral("Two sounds"), QString(), QStringLiteral("1"),
                              QStringLiteral("03-7-2026 7:05 PM"),
                              m_bell + QLatin1Char(';') + other + QLatin1Char(';')));
    waitForAlerts(firing, 1);
    // QPointer turns null when the player is deleted, which the later check relies on.
    QPointer<QMediaPlayer> second = m_media->player();
    QVERIFY(second);
    QCOMPARE(second->source(), QUrl::fromLocalFile(other));
    QCOMPARE(m_media->findChildren<QMediaPlayer*>().size(), 1); // the first one was released

    // A later firing replaces it in turn.
    fire(firing, store::Alarm(QStringLiteral("Later"), QString(), QStringLiteral("1"),
                              QStringLiteral("03-7-2026 7:05 PM"), m_bell + QLatin1Char(';')));
    waitForAlerts(firing, 1);
    // The later firing deleted that player.
    QVERIFY(!second);
    QCOMPARE(m_media->player()->source(), QUrl::fromLocalFile(m_bell));
    // Three plays: bell and other from the first firing, bell from the second.
    QCOMPARE(m_log->events().filter(QStringLiteral("play ")).size(), 3);
}

void TestFiring::soundFailuresNeverStopTheFiring_data()
{
    QTest::addColumn<QString>("sound");
    QTest::addColumn<bool>("noPlayer");
    // Every row uses a source that fails in its own way; noPlayer is true only for the row whose
    // failure is that the factory makes no player.
    QTest::newRow("missing file") << "/nonexistent/keldro/bell.mp3" << false;
    QTest::newRow("not a sound") << "GARBAGE" << false;
    QTest::newRow("drive letter path") << "C:\\Music\\bell.mp3" << false;
    QTest::newRow("unknown scheme") << "nosuchscheme://x/y.mp3" << false;
    QTest::newRow("no player can be made") << "BELL" << true;
}

void TestFiring::soundFailuresNeverStopTheFiring()
{
    QFETCH(QString, sound);
    QFETCH(bool, noPlayer);
    // GARBAGE becomes a text file with an .mp3 name; BELL becomes the real bell, paired below with
    // a factory that gives no player.
    if (sound == QLatin1String("GARBAGE")) {
        sound = m_folder.filePath(QStringLiteral("garbage.mp3"));
        QFile file(sound);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a sound at all");
    } else if (sound == QLatin1String("BELL")) {
        sound = m_bell;
    }
    if (noPlayer)
        m_media->setFactory([](QObject*) -> QMediaPlayer* { return nullptr; });

    RecordingAlert alert(*m_log);
    scheduler::ReminderFiring firing(alert, *m_sender, *m_media);
    fire(firing, store::Alarm(QStringLiteral("Still fires"), QStringLiteral("text"), QStringLiteral("1"),
                              QStringLiteral("03-7-2026 7:05 PM"),
                              sound + QStringLiteral(";after@example.com;") + sound + QLatin1Char(';')));
    waitForAlerts(firing, 1);
    QCOMPARE(m_service->server().calls(), 1);
    QCOMPARE(alert.count, 1);
    QCOMPARE(m_log->events().last(), QStringLiteral("alert Still fires / text / no error"));
    if (noPlayer) {
        QVERIFY(!m_media->player());
    } else {
        QVERIFY(m_media->player());
        // The player may report its error later; that changes nothing for the firing.
        QTRY_VERIFY_WITH_TIMEOUT(m_media->player()->error() != QMediaPlayer::NoError ||
                                     m_media->player()->mediaStatus() == QMediaPlayer::InvalidMedia,
                                 20000);
    }
}

void TestFiring::failedAlertDoesNotStopTheNextReminder()
{
    RecordingAlert alert(*m_log);
    // The presenter reports failure for every alert.
    alert.succeed = false;
    scheduler::ReminderFiring firing(alert, *m_sender, *m_media);
    QSignalSpy fired(&firing, &scheduler::ReminderFiring::reminderFired);
    // Two firings queued back to back with ids 1 and 2 and no due date text; the second must run
    // although the first alert failed.
    fire(firing,
         store::Alarm(QStringLiteral("A"), QString(), QStringLiteral("1"), QString(),
                      QStringLiteral("a@example.com;")),
         1);
    fire(firing,
         store::Alarm(QStringLiteral("B"), QString(), QStringLiteral("1"), QString(),
                      QStringLiteral("b@example.com;")),
         2);
    waitForAlerts(firing, 2);
    QCOMPARE(fired.size(), 2);
    // Argument 3 follows the presenter's false result, and argument 1 is the reminder's name.
    QCOMPARE(fired[0][3].toBool(), false);
    QCOMPARE(fired[1][1].toString(), QStringLiteral("B"));
    QCOMPARE(m_service->server().calls(), 2);
}

void TestFiring::interfaceThreadServesEventsWhileASendWaits()
{
    // Each answer waits 1500 ms, long enough for many ticks.
    m_service->server().setAnswerDelay(1500); // a slow service
    RecordingAlert alert(*m_log);
    scheduler::ReminderFiring firing(alert, *m_sender, *m_media);

    int servedWhileWaiting = 0;
    qint64 longestStall = 0;
    QElapsedTimer sinceLast;
    QTimer ticker;
    // A 5 ms precise ticker; it only runs if the interface thread's event loop is free during the
    // send.
    ticker.setTimerType(Qt::PreciseTimer);
    connect(&ticker, &QTimer::timeout, this, [&] {
        // The longest gap between ticks is only logged, not asserted, because it depends on the
        // machine.
        longestStall = std::max(longestStall, sinceLast.restart());
        if (alert.count == 0)
            ++servedWhileWaiting;
    });
    sinceLast.start();
    ticker.start(5);
    fire(firing, store::Alarm(QStringLiteral("Slow"), QStringLiteral("text"), QStringLiteral("1"), QString(),
                              QStringLiteral("slow@example.com;")));
    waitForAlerts(firing, 1);
    ticker.stop();
    qInfo("longest stall of the interface thread during the send: %lld ms", longestStall);
    QCOMPARE(alert.count, 1);
    // At least one tick before the alert shows that events were served while the send was out.
    QVERIFY(servedWhileWaiting > 0);
}

void TestFiring::goingAwayWithASendOutShowsNothing()
{
    // Nothing means the server takes each call and never answers.
    m_service->server().setDefaultAnswer(SoapTestServer::Answer::Nothing);
    RecordingAlert alert(*m_log);
    {
        scheduler::ReminderFiring firing(alert, *m_sender, *m_media);
        fire(firing, store::Alarm(QStringLiteral("Gone"), QString(), QStringLiteral("1"), QString(),
                                  QStringLiteral("x@example.com;")));
        // Waits until the call reached the server; the firing is then destroyed at the end of the
        // block with the send still out.
        QTRY_COMPARE_WITH_TIMEOUT(m_service->server().calls(), 1, 20000);
    }
    m_sender.reset(); // the program ends: the silent send is stopped
    // Delivers anything already queued, so a late alert would show up in the count.
    QCoreApplication::processEvents();
    QCOMPARE(alert.count, 0);
}

void TestFiring::soundEntryBecomesSource_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QUrl>("source");
    // fromLocalFile keeps "#" and spaces as part of the path, not a fragment, and turns
    // backslashes after a drive letter into slashes. Entries that already parse as URLs with a
    // scheme, including "bell:1.mp3", are kept as QUrl reads them.
    QTest::newRow("absolute path") << "/home/me/Music/bell.mp3"
                                   << QUrl::fromLocalFile("/home/me/Music/bell.mp3");
    QTest::newRow("path with spaces and #")
        << "/home/me/My Music/#1 bell.mp3" << QUrl::fromLocalFile("/home/me/My Music/#1 bell.mp3");
    QTest::newRow("drive letter, backslashes")
        << "C:\\Music\\bell.mp3" << QUrl::fromLocalFile("C:/Music/bell.mp3");
    QTest::newRow("drive letter, slashes") << "d:/bell.mp3" << QUrl::fromLocalFile("d:/bell.mp3");
    QTest::newRow("file address") << "file:///tmp/bell.mp3" << QUrl(QStringLiteral("file:///tmp/bell.mp3"));
    QTest::newRow("web address") << "https://example.com/bell.mp3"
                                 << QUrl(QStringLiteral("https://example.com/bell.mp3"));
    QTest::newRow("colon in a file name") << "bell:1.mp3" << QUrl(QStringLiteral("bell:1.mp3"));
}

void TestFiring::soundEntryBecomesSource()
{
    QFETCH(QString, entry);
    QFETCH(QUrl, source);
    // sourceFor is static, so no player or firing is needed.
    QCOMPARE(scheduler::MediaPlayerSlot::sourceFor(entry), source);
}

void TestFiring::silentServiceHoldsNoAlertBack()
{
    // A service that takes each call and never answers; each send gives up after its budget.
    m_service->server().setDefaultAnswer(SoapTestServer::Answer::Nothing);
    // Only this destination answers; the two silent ones wait out the budget of 12000 set below.
    m_service->server().setAnswerFor(QStringLiteral("ok@example.com"), SoapTestServer::Answer::True);
    remote::setTimeBudget(12000);
    scheduler::DorliskAlertPresenter dorlisk;
    RecordingAlert alert(*m_log, &dorlisk);
    scheduler::ReminderFiring firing(alert, *m_sender, *m_media);
    QStringList order; // what the firing reported, with the sends still out at that moment
    // Records how many sends are still out when each alert comes.
    connect(&firing, &scheduler::ReminderFiring::reminderFired, this,
            [&](store::ReminderId, const QString& name) {
                order << QStringLiteral("alert %1, sends out: %2").arg(name).arg(m_sender->pending());
            });
    connect(&firing, &scheduler::ReminderFiring::alertMarked, this,
            [&](store::ReminderId, const QString& name) { order << QStringLiteral("marked %1").arg(name); });
    connect(&firing, &scheduler::ReminderFiring::entriesDone, this,
            [&](store::ReminderId, const QString& name, bool failed) {
                order << QStringLiteral("done %1 %2").arg(name).arg(failed);
            });

    // Two reminders of one tick; the second was due in a minute the computer slept through.
    QElapsedTimer sinceTick;
    sinceTick.start();
    fire(firing,
         store::Alarm(QStringLiteral("Call the bank"), QStringLiteral("Ask about the loan"),
                      QStringLiteral("2"), QStringLiteral("06-2-2026 10:10 AM"),
                      QStringLiteral("silent-1@example.com;silent-2@example.com;")),
         1);
    // Due at 9:30 and fired at the 10:10 tick, so the alert gets a "Due at 9:30 AM" line above the
    // description.
    const scheduler::DueTime late{QDateTime(QDate(2026, 6, 2), QTime(9, 30)),
                                  QDateTime(QDate(2026, 6, 2), QTime(10, 10))};
    firing.FireReminder(store::ReminderId(2),
                        store::Alarm(QStringLiteral("Pills"), QStringLiteral("Blue one"), QStringLiteral("2"),
                                     QStringLiteral("06-2-2026 9:30 AM"), QStringLiteral("ok@example.com;")),
                        late);
    QCOMPARE(firing.pending(), 2);
    waitForAlerts(firing, 2);
    const qint64 toAlert = sinceTick.elapsed();
    qInfo("alerts up %lld ms after the tick, the first send still out", toAlert);
    // Both alerts come while the first send is still out, and only one call has reached the
    // server, so sends go one at a time behind the alerts.
    QCOMPARE(order, (QStringList{"alert Call the bank, sends out: 1", "alert Pills, sends out: 1"}));
    QCOMPARE(m_service->server().calls(), 1);
    // The first alert is on screen; the second waits for the user to close it.
    QCOMPARE(alertOnScreen(),
             QStringLiteral("Call the bank / Ask about the loan / unmarked / 1 more waiting"));

    // The first send gives up: the first alert, still on screen, takes the error mark.
    QTRY_VERIFY_WITH_TIMEOUT(order.contains(QStringLiteral("marked Call the bank")), 60000);
    // The mark lands on the alert still on screen; the waiting count stays.
    QCOMPARE(alertOnScreen(), QStringLiteral("Call the bank / Ask about the loan / marked / 1 more waiting"));

    // Closed, it gives way to the second, whole and without the first one's mark.
    closeAlertOnScreen();
    // The second alert shows its due line and no mark of its own.
    QCOMPARE(alertOnScreen(), QStringLiteral("Pills / Due at 9:30 AM\nBlue one / unmarked"));

    // The sends go on in order behind the alerts; a second failure shows nothing more.
    QTRY_VERIFY_WITH_TIMEOUT(order.size() >= 5, 90000);
    // The first reminder is marked, then finishes with a failure (1); the second finishes without
    // one (0).
    QCOMPARE(order, (QStringList{"alert Call the bank, sends out: 1", "alert Pills, sends out: 1",
                                 "marked Call the bank", "done Call the bank 1", "done Pills 0"}));
    QCOMPARE(firing.working(), 0);
    // The mark is logged as a second showAlert for "Call the bank" with the error flag. The
    // remaining sends follow in the order the reminders fired.
    QCOMPARE(m_log->events(), (QStringList{
                                  QStringLiteral("wsdl"),
                                  QStringLiteral("call silent-1@example.com"),
                                  QStringLiteral("alert Call the bank / Ask about the loan / no error"),
                                  QStringLiteral("alert Pills / Due at 9:30 AM\nBlue one / no error"),
                                  QStringLiteral("alert Call the bank / Ask about the loan / error"),
                                  QStringLiteral("wsdl"),
                                  QStringLiteral("call silent-2@example.com"),
                                  QStringLiteral("wsdl"),
                                  QStringLiteral("call ok@example.com"),
                              }));
    // What went to the service is the description as written, without the line about lateness.
    const SoapTestServer::ReadCall call =
        SoapTestServer::readCall(m_service->server().requests().last().body);
    QCOMPARE(call.children.value(0).second, QStringLiteral("ok@example.com"));
    QCOMPARE(call.children.value(1).second, QStringLiteral("Blue one"));
    QCOMPARE(alertOnScreen(), QStringLiteral("Pills / Due at 9:30 AM\nBlue one / unmarked"));
    closeAlertOnScreen();
    // Closing the last alert leaves nothing waiting.
    QCOMPARE(alertOnScreen(), QString());
}

void TestFiring::lateAlertSaysWhenItWasDue_data()
{
    QTest::addColumn<QDateTime>("due");
    QTest::addColumn<QDateTime>("tick");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("shown");
    // Row rules: an equal due and tick, or an invalid due, adds no line; the same day gives "Due
    // at", the day before gives "Due yesterday at", and older days give month and ordinal day. An
    // empty description leaves the due line alone, with no trailing newline.
    const QDateTime tick(QDate(2026, 6, 2), QTime(10, 10));
    QTest::newRow("on time") << tick << tick << "Blue one"
                             << "Blue one";
    QTest::newRow("not told when") << QDateTime() << QDateTime() << "Blue one"
                                   << "Blue one";
    QTest::newRow("earlier today") << QDateTime(QDate(2026, 6, 2), QTime(9, 30)) << tick << "Blue one"
                                   << "Due at 9:30 AM\nBlue one";
    QTest::newRow("after noon, yesterday") << QDateTime(QDate(2026, 6, 1), QTime(12, 5)) << tick << "Blue one"
                                           << "Due yesterday at 12:05 PM\nBlue one";
    QTest::newRow("just after midnight") << QDateTime(QDate(2026, 6, 2), QTime(0, 0)) << tick << "Blue one"
                                         << "Due at 12:00 AM\nBlue one";
    QTest::newRow("days before") << QDateTime(QDate(2026, 5, 23), QTime(23, 59)) << tick << "Blue one"
                                 << "Due May 23rd at 11:59 PM\nBlue one";
    QTest::newRow("no description") << QDateTime(QDate(2026, 6, 2), QTime(9, 30)) << tick << ""
                                    << "Due at 9:30 AM";
    QTest::newRow("description of lines") << QDateTime(QDate(2026, 6, 2), QTime(9, 30)) << tick << "a\nb"
                                          << "Due at 9:30 AM\na\nb";
}

void TestFiring::lateAlertSaysWhenItWasDue()
{
    QFETCH(QDateTime, due);
    QFETCH(QDateTime, tick);
    QFETCH(QString, description);
    QFETCH(QString, shown);
    // QLocale::c() fixes the time and month formats so the expected strings hold on any machine.
    QCOMPARE(
        scheduler::ReminderFiring::alertMessage(description, scheduler::DueTime{due, tick}, QLocale::c()),
        shown);
    // Through a firing without entries: the alert at once, with the same text.
    RecordingAlert alert(*m_log);
    scheduler::ReminderFiring firing(alert, *m_sender, *m_media);
    firing.FireReminder(
        store::ReminderId(1),
        store::Alarm(QStringLiteral("Pills"), description, QStringLiteral("2"), QString(), QString()),
        scheduler::DueTime{due, tick});
    // With no entries there is nothing to send, so the alert comes inside FireReminder and nothing
    // is left pending.
    QCOMPARE(firing.pending(), 0);
    QCOMPARE(m_log->events(), QStringList{QStringLiteral("alert Pills / %1 / no error").arg(shown)});
}

KELDRO_TEST_MAIN(TestFiring)
#include "tst_firing.moc"
