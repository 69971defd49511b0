// Firing a reminder with three destinations against a send-reminder service on 127.0.0.1:
//   fire_to_alert  the time from the clock tick to the alert on screen (median of the runs)
//   ui_stall_max   the longest time the user-interface thread went without serving its events
//                  while the sends were out (target: under 50 ms)
//   fire_to_alert_silent_service  the same with a service that never answers (the alert waits 5 s
//                  at most for the sends)
#include "app/remote/RemoteSender.h"
#include "app/scheduler/DorliskAlertPresenter.h"
#include "app/scheduler/MediaPlayer.h"
#include "app/scheduler/ReminderClock.h"
#include "app/scheduler/ReminderFiring.h"
#include "app/scheduler/WallClock.h"
#include "app/store/NotifyList.h"
#include "app/store/ReminderBook.h"
#include "app/store/TimeText.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/Heartbeat.h"
#include "bench/support/LoopbackService.h"
#include "tests/support/SoapTestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <vector>

namespace {

class FixedClock : public scheduler::WallClock
{
public:
    QDateTime now() const override { return at; }
    QDateTime at;
};

// Stops the clock as soon as the alert window is up.
class TimedAlert : public scheduler::AlertPresenter
{
public:
    bool showAlert(const QString& title, const QString& message, bool sendFailed) override
    {
        const bool shown = m_dorlisk.showAlert(title, message, sendFailed);
        elapsedMs = sinceTick.nsecsElapsed() / 1e6;
        return shown;
    }
    QElapsedTimer sinceTick;
    double elapsedMs = 0;

private:
    scheduler::DorliskAlertPresenter m_dorlisk;
};

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    bench::isolateFolders(root.path());
    QApplication app(argc, argv);

    QString error;
    testsupport::SoapTestServerThread service;
    if (!bench::startLoopbackService(service, root.filePath(QStringLiteral("tls")), &error)) {
        std::fprintf(stderr, "bench_fire: %s\n", qPrintable(error));
        return 1;
    }

    store::ReminderBook book(root.filePath(QStringLiteral("reminders/Reminders.xml")));
    book.add(store::Alarm(
        QStringLiteral("Team meeting"), QStringLiteral("Room 4, bring the figures"), QStringLiteral("2"),
        store::TimeText::write(QDate(2026, 3, 7), 19 * 60 + 5),
        store::NotifyList::join({QStringLiteral("boss@example.com"),
                                 store::NotifyList::smsDestination(QStringLiteral("5551234567"),
                                                                   QStringLiteral("txt.example.net")),
                                 QStringLiteral("me@example.com")})));
    FixedClock clock;
    clock.at = QDateTime(QDate(2026, 3, 7), QTime(19, 5));

    remote::RemoteSender sender;
    scheduler::MediaPlayerSlot media;
    TimedAlert alert;
    scheduler::ReminderFiring firing(alert, sender, media);

    // The interface thread's heartbeat: the longest gap between two beats while sends are out.
    // Only gaps with sends out at both ends: the alert that follows the last answer is not part
    // of the sends.
    bench::Heartbeat heartbeat;
    heartbeat.setCountedWhile([&] { return sender.pending() > 0; });
    heartbeat.start();

    // One tick of a fresh clock (one that already fired in this minute would not fire again),
    // serving events until the reminder has fired.
    const auto fireOnce = [&] {
        scheduler::ReminderClock tmrClock(clock, book);
        tmrClock.setFireCallback(firing.fireCallback());
        QEventLoop loop;
        QObject::connect(&firing, &scheduler::ReminderFiring::reminderFired, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        alert.sinceTick.start();
        tmrClock.evaluate(clock.at);
        if (firing.pending() > 0)
            loop.exec();
    };

    const int runs = 11; // the first one warms up (library loads, first TLS set-up)
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        fireOnce();
        if (run > 0)
            times.push_back(alert.elapsedMs);
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::processEvents();
    }
    const double longestStallMs = heartbeat.stop();
    if (service.server().calls() != 3 * runs) {
        std::fprintf(stderr, "bench_fire: %d calls instead of %d\n", service.server().calls(), 3 * runs);
        return 1;
    }
    bench::printFigure(QStringLiteral("fire_to_alert"), bench::median(times), QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("ui_stall_max"), longestStallMs, QStringLiteral("ms"));

    // A service that takes the calls and never answers: the alert does not wait for the sends.
    service.server().setDefaultAnswer(testsupport::SoapTestServer::Answer::Nothing);
    {
        alert.elapsedMs = -1;
        fireOnce();
        if (alert.elapsedMs < 0) {
            std::fprintf(stderr, "bench_fire: no alert with a silent service\n");
            return 1;
        }
        bench::printFigure(QStringLiteral("fire_to_alert_silent_service"), alert.elapsedMs,
                           QStringLiteral("ms"));
    }
    return 0;
}
