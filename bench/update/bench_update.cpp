// The update check against a feed service on 127.0.0.1:
//   update_check      the time from the command to the answer, with the feed served (median)
//   ui_stall_max      the longest time the user-interface thread went without serving its events
//                     while a fetch against a server that never answers was out (target: 50 ms)
//   connect_error_after  when that fetch gave up and answered "ConnectError" (limit: 20 s)
//   ui_stall_max_idle the same measure over as long a time with nothing out: what the machine
//                     itself costs (on a busy machine the scheduler alone makes gaps)
#include "app/menu/UpdateFeed.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/Heartbeat.h"
#include "bench/support/LoopbackService.h"
#include "tests/support/SoapTestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {

const QByteArray kFeedPath = "/AppUpdates.xml";

// Runs one read and returns its answer, serving events meanwhile.
QString readOnce(menu::UpdateFeed& feed)
{
    QString answer;
    QEventLoop loop;
    QObject::connect(&feed, &menu::UpdateFeed::answered, &loop, [&](const QString& text) {
        answer = text;
        loop.quit();
    });
    if (!feed.ReadUpdateFeed(menu::updateFeedAddress(), menu::kApplicationName, menu::ownVersionText()))
        return QStringLiteral("not started");
    loop.exec();
    return answer;
}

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
        std::fprintf(stderr, "bench_update: %s\n", qPrintable(error));
        return 1;
    }

    menu::UpdateFeed feed;

    // A served feed naming a newer version.
    service.server().setPage(kFeedPath, {200,
                                         "<Updates><Apps><App><AppName>KeldroReminder</AppName>"
                                         "<AppVersion>3.1</AppVersion><AppDownload>https://example.com/dl"
                                         "</AppDownload></App></Apps></Updates>",
                                         false});
    std::vector<double> times;
    for (int run = 0; run < 11; ++run) {
        QElapsedTimer clock;
        clock.start();
        const QString answer = readOnce(feed);
        if (answer != QLatin1String("https://example.com/dl")) {
            std::fprintf(stderr, "bench_update: answer \"%s\"\n", qPrintable(answer));
            return 1;
        }
        if (run > 0) // the first one warms up (library loads, first TLS set-up)
            times.push_back(clock.nsecsElapsed() / 1e6);
    }

    // The machine alone, for as long as a fetch may wait.
    bench::Heartbeat heartbeat;
    heartbeat.start();
    {
        QEventLoop idle;
        QTimer::singleShot(feed.timeLimit(), &idle, &QEventLoop::quit);
        idle.exec();
    }
    const double idleStallMs = heartbeat.stop();

    // A server that takes the request and never answers: the fetch waits out its whole limit.
    service.server().setPage(kFeedPath, {200, {}, true});
    QElapsedTimer waited;
    waited.start();
    heartbeat.start();
    const QString answer = readOnce(feed);
    const double longestStallMs = heartbeat.stop();
    const double waitedS = waited.nsecsElapsed() / 1e9;
    if (answer != menu::kConnectError) {
        std::fprintf(stderr, "bench_update: silent server gave \"%s\"\n", qPrintable(answer));
        return 1;
    }

    bench::printFigure(QStringLiteral("update_check"), bench::median(times), QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("ui_stall_max"), longestStallMs, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("connect_error_after"), waitedS, QStringLiteral("s"));
    bench::printFigure(QStringLiteral("ui_stall_max_idle"), idleStallMs, QStringLiteral("ms"));
    return 0;
}
