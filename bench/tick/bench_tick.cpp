// One tick's due test over 1,000, 10,000 and 100,000 reminders, the first tick after a day without
// ticks (the computer asleep), a steady tick with the caches emptied first (as a tick finds them
// after a minute of idling) beside an empty timer's, and the CPU time the real clock timer costs
// while the program idles.
#include "app/scheduler/ReminderClock.h"
#include "app/scheduler/WallClock.h"
#include "app/store/ReminderBook.h"
#include "app/store/TimeText.h"
#include "bench/support/BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <vector>

using namespace scheduler;

namespace {

class FixedClock : public WallClock
{
public:
    QDateTime now() const override { return m_now; }
    QDateTime m_now;
};

// A book of `count` reminders, read from a file in a folder of its own.
std::unique_ptr<store::ReminderBook> bookOf(int count, const QTemporaryDir& folder)
{
    store::Alarms alarms;
    alarms.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Reminder %1").arg(i);
        const int hour = 1 + i % 12;
        alarms.Add(name, QStringLiteral("message"), QString::number(1 + i % 4),
                   store::TimeText::write(QDate(2027, 1 + i % 12, 1 + i % 28),
                                          (hour % 12 + (i % 2 ? 0 : 12)) * 60 + i % 60),
                   {}, store::reminderKey(name));
    }
    const QString path = folder.filePath(QStringLiteral("Reminders-%1.xml").arg(count));
    if (!store::RemindersFile(path).save(alarms))
        qFatal("bench_tick: cannot write %s", qPrintable(path));
    auto book = std::make_unique<store::ReminderBook>(path);
    book->reload();
    if (book->count() != count)
        qFatal("bench_tick: %d of %d reminders read", book->count(), count);
    return book;
}

// The wall clock stepped by hand, read without the time zone as the system clock reads it.
class StepClock : public WallClock
{
public:
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(m_msecs); }
    qint64 nowMSecsSinceEpoch() const override { return m_msecs; }
    qint64 m_msecs = 0;
};

// The median time of `work` in microseconds, each run after writing to 64 MiB, more than any
// cache holds.
double coldMedianUs(int runs, const std::function<void()>& work)
{
    static std::vector<char> elsewhere(64 << 20);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        for (size_t at = 0; at < elsewhere.size(); at += 64)
            ++elsewhere[at];
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    }
    return bench::median(std::move(times));
}

qint64 voluntarySwitches()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(24).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;

    for (int count : {1000, 10000, 100000}) {
        const auto book = bookOf(count, folder);
        FixedClock clock;
        ReminderClock reminderClock(clock, *book);
        int fired = 0;
        reminderClock.setFireCallback(
            [&](store::ReminderId, const store::Alarm&, const DueTime&) { ++fired; });
        QDateTime minute(QDate(2027, 3, 1), QTime(0, 0));
        reminderClock.evaluate(minute); // the first tick reads every time text once
        const double ms = bench::medianMs(count >= 100000 ? 201 : 1001, [&] {
            minute = minute.addSecs(60);
            reminderClock.evaluate(minute);
        });
        bench::printFigure(QStringLiteral("tick_%1").arg(count), ms, QStringLiteral("ms"));
        bench::printFigure(QStringLiteral("tick_per_reminder_%1").arg(count), ms * 1e6 / count,
                           QStringLiteral("ns"));

        // The first tick after a whole day without one (the computer asleep): every reminder is
        // tested against the 1,439 skipped minutes as well as its own; a day later each time.
        int caughtUp = 0;
        reminderClock.setFireCallback(
            [&](store::ReminderId, const store::Alarm&, const DueTime& due) { caughtUp += due.isLate(); });
        QDateTime woke = minute.addDays(1);
        const double catchUpMs = bench::medianMs(count >= 100000 ? 11 : 51, [&] {
            reminderClock.evaluate(woke, woke.addDays(-1));
            woke = woke.addDays(1);
        });
        if (caughtUp == 0)
            return 1; // nothing was caught up: the figure would mean nothing
        bench::printFigure(QStringLiteral("catch_up_24h_%1").arg(count), catchUpMs, QStringLiteral("ms"));
    }

    {
        // A steady tick, on time and with nothing due, as the clock's timer runs it out; beside it
        // an empty timer's, which is all a tray program that does nothing runs once a minute.
        const auto book = bookOf(1000, folder);
        StepClock clock;
        clock.m_msecs = QDateTime(QDate(2027, 3, 1), QTime(0, 0, 30)).toMSecsSinceEpoch();
        ReminderClock reminderClock(clock, *book);
        QObject window;
        reminderClock.start();
        QTimer* timer = reminderClock.findChild<QTimer*>(QStringLiteral("tmrClock"));
        const auto tickOnTime = [&] {
            clock.m_msecs += 60000 - clock.m_msecs % 60000 + 1;
            QMetaObject::invokeMethod(timer, "timeout");
        };
        tickOnTime(); // the first tick reads every time text
        const QDateTime before = reminderClock.lastMinute();
        const double tickUs = coldMedianUs(101, tickOnTime);
        if (reminderClock.lastMinute().secsTo(before) != -101 * 60)
            return 1; // the clock did not tick each minute: the figure would mean nothing
        QTimer empty;
        QObject::connect(&empty, &QTimer::timeout, &window, [] {});
        const double emptyUs = coldMedianUs(101, [&] { QMetaObject::invokeMethod(&empty, "timeout"); });
        bench::printFigure(QStringLiteral("tick_cold"), tickUs, QStringLiteral("us"));
        bench::printFigure(QStringLiteral("empty_timer_cold"), emptyUs, QStringLiteral("us"));
    }

    // The real timer, idle with 1,000 reminders, for a few minutes of the wall clock.
    const int minutes = qEnvironmentVariableIsSet("KELDRO_BENCH_IDLE_MINUTES")
                            ? qEnvironmentVariableIntValue("KELDRO_BENCH_IDLE_MINUTES")
                            : 2;
    const auto book = bookOf(1000, folder);
    SystemClock systemClock;
    ReminderClock reminderClock(systemClock, *book);
    // Counted from the first tick on: what the first tick does once (reading every time text, the
    // first use of the user's language for the label) is not idling.
    QDateTime firstMinute;
    double cpuBefore = 0;
    qint64 switchesBefore = 0;
    double firstTickMs = 0;
    double cpuAtStart = bench::processCpuMs();
    // Only the first tick is heard: a listener would make each tick's minute a local time.
    QMetaObject::Connection firstTick;
    firstTick = QObject::connect(&reminderClock, &ReminderClock::ticked, [&] {
        QObject::disconnect(firstTick);
        firstMinute = reminderClock.lastMinute();
        firstTickMs = bench::processCpuMs() - cpuAtStart;
        cpuBefore = bench::processCpuMs();
        switchesBefore = voluntarySwitches();
        QTimer::singleShot(minutes * 60000 + 1000, &app, &QCoreApplication::quit);
    });
    reminderClock.start();
    app.exec();
    const double cpu = bench::processCpuMs() - cpuBefore;
    bench::printFigure(QStringLiteral("timer_first_tick_cpu"), firstTickMs, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("timer_idle_cpu_per_min"), cpu / minutes, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("timer_idle_wakeups_per_min"),
                       double(voluntarySwitches() - switchesBefore) / minutes, QStringLiteral("count"));
    // The minutes the clock moved on by after the first tick (one tick each while idle).
    bench::printFigure(QStringLiteral("timer_idle_ticks"),
                       firstMinute.secsTo(reminderClock.lastMinute()) / 60, QStringLiteral("count"));
    return 0;
}
