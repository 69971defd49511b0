// Firing a reminder with three destinations against a send-reminder service on 127.0.0.1:
//   fire_to_alert  the time from the clock tick to the alert on screen (median of the runs)
//   ui_stall_max   the longest time the user-interface thread went without serving its events
//                  while the sends were out (target: under 50 ms)
//   fire_to_alert_silent_service  the same with a service that never answers (the alert waits 5 s
//                  at most for the sends)
#include "app/remote/RemoteSender.h"
#include "app/remote/ServiceSettings.h"
#include "app/scheduler/DorliskAlertPresenter.h"
#include "app/scheduler/MediaPlayer.h"
#include "app/scheduler/ReminderClock.h"
#include "app/scheduler/ReminderFiring.h"
#include "app/scheduler/WallClock.h"
#include "bench/support/BenchSupport.h"
#include "tests/support/SoapTestServer.h"
#include "tests/support/TestCertificates.h"

#include <QApplication>
#include <QDir>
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

void isolate(const QString& root)
{
    // Settings and registrations of the run stay in a folder of its own.
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "KELDRO_DATA_DIR"}) {
        const QString folder = root + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(folder);
        qputenv(name, folder.toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("no_proxy", "127.0.0.1,localhost");
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    isolate(root.path());
    QApplication app(argc, argv);

    QString error;
    const auto certificates =
        testsupport::TestCertificates::make(root.filePath(QStringLiteral("tls")), &error);
    if (!certificates) {
        std::fprintf(stderr, "bench_fire: %s\n", qPrintable(error));
        return 1;
    }
    testsupport::SoapTestServerThread service;
    service.server().setIdentity(certificates->server.certificate, certificates->server.key);
    if (!service.start())
        return 1;
    remote::setWebHost(service.server().host());
    remote::setTrustedAuthorities(QList<QSslCertificate>{certificates->authority});

    store::Alarms alarms;
    alarms.Add(QStringLiteral("Team meeting"), QStringLiteral("Room 4, bring the figures"),
               QStringLiteral("2"), QStringLiteral("03-7-2026 7:05 PM"),
               QStringLiteral("boss@example.com;5551234567@txt.example.net;me@example.com;"));
    FixedClock clock;
    clock.at = QDateTime(QDate(2026, 3, 7), QTime(19, 5));

    remote::RemoteSender sender;
    scheduler::MediaPlayerSlot media;
    TimedAlert alert;
    scheduler::ReminderFiring firing(alert, sender, media);

    // The interface thread's heartbeat: the longest gap between two beats while sends are out.
    double longestStallMs = 0;
    bool sendsOut = false;
    QElapsedTimer sinceBeat;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const double gap = sinceBeat.nsecsElapsed() / 1e6;
        sinceBeat.restart();
        // Only gaps with sends out at both ends: the alert that follows the last answer is not
        // part of the sends.
        const bool out = sender.pending() > 0;
        if (sendsOut && out)
            longestStallMs = std::max(longestStallMs, gap);
        sendsOut = out;
    });
    sinceBeat.start();
    beat.start(1);

    const int runs = 11; // the first one warms up (library loads, first TLS set-up)
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        // A fresh clock each run: one that already fired in this minute would not fire again.
        scheduler::ReminderClock tmrClock(clock);
        tmrClock.setAlarmsProvider([&]() -> const store::Alarms& { return alarms; });
        tmrClock.setFireCallback(firing.fireCallback());
        QEventLoop loop;
        QObject::connect(&firing, &scheduler::ReminderFiring::reminderFired, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        alert.sinceTick.start();
        tmrClock.evaluate(clock.at);
        if (firing.pending() > 0)
            loop.exec();
        if (run > 0)
            times.push_back(alert.elapsedMs);
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::processEvents();
    }
    beat.stop();
    if (service.server().calls() != 3 * runs) {
        std::fprintf(stderr, "bench_fire: %d calls instead of %d\n", service.server().calls(), 3 * runs);
        return 1;
    }
    bench::printFigure(QStringLiteral("fire_to_alert"), bench::median(times), QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("ui_stall_max"), longestStallMs, QStringLiteral("ms"));

    // A service that takes the calls and never answers: the alert does not wait for the sends.
    service.server().setDefaultAnswer(testsupport::SoapTestServer::Answer::Nothing);
    {
        scheduler::ReminderClock tmrClock(clock);
        tmrClock.setAlarmsProvider([&]() -> const store::Alarms& { return alarms; });
        tmrClock.setFireCallback(firing.fireCallback());
        QEventLoop loop;
        QObject::connect(&firing, &scheduler::ReminderFiring::reminderFired, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        alert.sinceTick.start();
        alert.elapsedMs = -1;
        tmrClock.evaluate(clock.at);
        if (firing.pending() > 0)
            loop.exec();
        if (alert.elapsedMs < 0) {
            std::fprintf(stderr, "bench_fire: no alert with a silent service\n");
            return 1;
        }
        bench::printFigure(QStringLiteral("fire_to_alert_silent_service"), alert.elapsedMs,
                           QStringLiteral("ms"));
    }
    return 0;
}
