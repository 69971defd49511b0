// bench_startup: how long the program takes from its start until its bell is docked in the tray
// and 1,000 reminders are loaded, and what it costs while it waits in the tray; the same for the
// floor (a Qt tray program that does nothing, keldro_floor) in the same run, and the ratios of the
// two. Then the memory the program holds for 100,000 reminders.
//
// The benchmark starts a virtual display (Xvfb), a session bus and a tray host (trayer), and plays
// the desktop's notification service itself. The program is ready when both have happened: the
// tray host has taken in its icon (the icon window leaves the root window), and its "loaded and
// running" balloon has arrived (it is sent once the reminders are loaded); the floor, which shows
// no balloon, when its icon is docked. Each is started and stopped five times
// (KELDRO_BENCH_READY_RUNS), in turns with the other and the one to go first alternating, and its
// ready time is the median. Then both are started once more and run side by side: until just after
// the next whole minute, when the program's clock has ticked for the first time (its first tick
// reads every reminder's time once), then idle for five minutes (KELDRO_BENCH_IDLE_SECONDS) while
// the CPU time and voluntary context switches of each are counted minute by minute; their
// proportional set sizes are read at the end, at one moment. The program idles with a snoozed alert
// due three hours later (its snoozes file says so), which one single-shot timer waits for.
//
// Figures: ready_1000 ms, pss_idle MiB, idle_cpu_per_min ms (the median minute), idle_cpu_mean_per_min
// ms, idle_wakeups_per_min, first_minute_cpu ms (all the CPU time of the first part); ready_floor ms,
// pss_floor MiB, idle_cpu_floor_per_min ms, idle_cpu_floor_mean_per_min ms,
// idle_wakeups_floor_per_min, first_minute_cpu_floor ms; ready_ratio, pss_ratio,
// idle_cpu_ratio (the program's figure over the floor's); startup_cpu_1000 and startup_cpu_floor ms
// (the CPU time each used to start, less reliant on a quiet machine than the ready times); uss_idle,
// uss_floor MiB and uss_ratio (the memory each uses alone, which other processes sharing the same
// libraries do not move as they move the proportional set sizes); ready_100000 ms,
// rss_program_0 MiB and rss_program_100000 MiB (resident, settled after start-up and the first clock tick),
// rss_steady_100000 MiB (the second less the first) and rss_peak_100000 MiB (the peak resident set of the
// program with 100,000 reminders less the resident set of the program with none); then
// startup_catch_up_100000 ms, the ready time of a start with 100,000 reminders whose last check was
// 24 hours before (ten of them missed meanwhile, which fire at the start), and
// startup_catch_up_extra_100000 ms, that less the ready time of a first start with the same
// reminders (nothing to catch up), the medians of five of each, in turns.

#include "app/store/Alarms.h"
#include "app/store/NotifyList.h"
#include "app/store/RemindersXml.h"
#include "app/store/TimeText.h"
#include "bench/support/BenchSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <QVariantMap>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <numeric>
#include <optional>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

QElapsedTimer g_clock;

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "bench_startup: %s\n", qPrintable(why));
    std::exit(1);
}

bool waitUntil(const std::function<bool()>& done, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    return true;
}

// The desktop's notification service, played by the benchmark: it notes when a balloon arrives.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    std::optional<qint64> loadedAt;

public slots:
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("bench");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("bench_startup");
    }
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString&,
                const QStringList&, const QVariantMap&, int)
    {
        if (!loadedAt && summary == QLatin1String("Keldro Reminder is loaded..."))
            loadedAt = g_clock.nsecsElapsed();
        return ++m_id;
    }
    void CloseNotification(uint) {}

private:
    uint m_id = 0;
};

// Watches the display for a window taken from the root window into another (the tray host
// embedding an icon). Nothing else on this display reparents windows: there is no window manager.
class DockWatch
{
public:
    explicit DockWatch(const QByteArray& display)
    {
        m_connection = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            fail(QStringLiteral("cannot open the display"));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { drain(); });
    }
    ~DockWatch()
    {
        delete m_notifier;
        xcb_disconnect(m_connection);
    }

    // True once a selection owner for the tray exists (the tray host is up).
    bool trayHostReady()
    {
        const char name[] = "_NET_SYSTEM_TRAY_S0";
        auto* atom = xcb_intern_atom_reply(m_connection,
                                           xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            return false;
        auto* owner = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, atom->atom), nullptr);
        const bool ready = owner && owner->owner != XCB_NONE;
        free(owner);
        free(atom);
        return ready;
    }

    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY) {
                auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
                if (reparent->parent != m_root && !dockedAt)
                    dockedAt = g_clock.nsecsElapsed();
            }
            free(event);
        }
    }

    std::optional<qint64> dockedAt;

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    QSocketNotifier* m_notifier = nullptr;
};

QString startAndReadLine(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted(10000))
        fail(QStringLiteral("cannot start %1").arg(program));
    QByteArray line;
    if (!waitUntil(
            [&] {
                line += process.readAllStandardOutput();
                return line.contains('\n');
            },
            20000))
        fail(QStringLiteral("%1 did not answer").arg(program));
    return QString::fromLocal8Bit(line.left(line.indexOf('\n'))).trimmed();
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// What every thread of the program has used so far, by thread id: CPU time in nanoseconds (from
// schedstat) and voluntary context switches (the thread went to sleep and was woken again).
struct ThreadUse
{
    qint64 cpuNs = 0;
    qint64 voluntarySwitches = 0;
};
using ProcessUse = QHash<QString, ThreadUse>;

ProcessUse sample(qint64 pid)
{
    ProcessUse result;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadUse use;
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            use.cpuNs = schedstat.readAll().split(' ').value(0).toLongLong();
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("voluntary_ctxt_switches:"))
                    use.voluntarySwitches = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
        }
        result.insert(task, use);
    }
    return result;
}

// Adds up what each thread used between two samples. A thread born in between counts from zero;
// sampling often keeps what a thread used just before it ended small.
class IdleMeter
{
public:
    void start(const ProcessUse& first)
    {
        m_first = first;
        m_last = first;
    }
    void update(const ProcessUse& now)
    {
        for (auto it = now.begin(); it != now.end(); ++it)
            m_last.insert(it.key(), it.value());
    }
    double cpuMs() const
    {
        qint64 total = 0;
        for (auto it = m_last.begin(); it != m_last.end(); ++it)
            total += it.value().cpuNs - m_first.value(it.key()).cpuNs;
        return static_cast<double>(total) / 1e6;
    }
    qint64 wakeups() const
    {
        qint64 total = 0;
        for (auto it = m_last.begin(); it != m_last.end(); ++it)
            total += it.value().voluntarySwitches - m_first.value(it.key()).voluntarySwitches;
        return total;
    }

private:
    ProcessUse m_first;
    ProcessUse m_last;
};

// A field of /proc/<pid>/status, in MiB.
double statusMiB(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Fields of /proc/<pid>/smaps_rollup added up, in MiB.
double rollupMiB(qint64 pid, const QList<QByteArray>& fields)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    double kib = 0;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        for (const QByteArray& field : fields) {
            if (line.startsWith(field))
                kib += line.mid(field.size()).trimmed().split(' ').first().toDouble();
        }
    }
    return kib / 1024.0;
}

// Proportional set size: private pages, and each shared page divided among the processes using it.
double pssMiB(qint64 pid)
{
    return rollupMiB(pid, {"Pss:"});
}

// Unique set size: the pages no other process uses, which the program alone costs.
double ussMiB(qint64 pid)
{
    return rollupMiB(pid, {"Private_Clean:", "Private_Dirty:"});
}

void writeReminders(const QString& path, int count)
{
    // Reminders of every kind, with notifications, at every hour of the afternoon; all at one
    // minute of the hour, half an hour from now, so that none falls due while the benchmark runs
    // (an alert and its sound would be measured as idling).
    const int minute = (QTime::currentTime().minute() + 30) % 60;
    store::Alarms alarms;
    alarms.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Reminder number %1").arg(i);
        alarms.Add(name, QStringLiteral("Message of reminder %1, with a few words to read.").arg(i),
                   QString::number(1 + i % 4),
                   store::TimeText::write(QDate(2027, 1 + i % 12, 1 + i % 28),
                                          ((1 + i % 12) % 12 + 12) * 60 + minute),
                   store::NotifyList::join({QStringLiteral("/home/me/Sounds/bell%1.mp3").arg(i),
                                            QStringLiteral("me%1@example.com").arg(i)}),
                   QStringLiteral("k") + name);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(store::RemindersXml::write(alarms)) < 0)
        fail(QStringLiteral("cannot write the reminders"));
}

// A time as the snoozes file writes it: "2026-03-07T09:30:00-05:00".
QString snoozeFileTime(const QDateTime& time)
{
    const QDateTime minute = QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch());
    return minute.toOffsetFromUtc(minute.offsetFromUtc()).toString(Qt::ISODate);
}

// The snoozes file beside the reminders file: the last minute the clock tested, and a snooze.
void writeSnoozes(const QString& remindersPath, const QDateTime& lastChecked, const QDateTime& snoozedUntil)
{
    QByteArray content = "Keldro reminder snoozes 1\n";
    content += "checked " + snoozeFileTime(lastChecked).toLatin1() + '\n';
    if (snoozedUntil.isValid()) {
        const QDateTime due = lastChecked.addSecs(-600);
        content += "snooze 00000000000000a1 " + snoozeFileTime(due).toLatin1() + ' ' +
                   snoozeFileTime(snoozedUntil).toLatin1() + '\n';
    }
    const QFileInfo reminders(remindersPath);
    QFile file(reminders.dir().filePath(reminders.completeBaseName() + QStringLiteral(".snoozes")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        fail(QStringLiteral("cannot write the snoozes"));
}

// 100,000 one-time reminders of a year to come, and ten every-day reminders due in the last day
// at ten different hours, with nothing to play or send: what a start catches up on after a day
// away is the ten, found among all of them.
void writeCatchUpReminders(const QString& path)
{
    store::Alarms alarms;
    constexpr int kCount = 100000;
    alarms.reserve(kCount + 10);
    for (int i = 0; i < kCount; ++i) {
        const QString name = QStringLiteral("Reminder number %1").arg(i);
        alarms.Add(name, QStringLiteral("Message of reminder %1, with a few words to read.").arg(i),
                   QStringLiteral("1"),
                   QStringLiteral("%1-%2-2027 %3:%4 PM")
                       .arg(1 + i % 12)
                       .arg(1 + i % 28)
                       .arg(1 + i % 12)
                       .arg(i % 60, 2, 10, QLatin1Char('0')),
                   QString(), QStringLiteral("k") + name);
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (int hours = 2; hours < 22; hours += 2) {
        const QTime at = now.addSecs(-hours * 3600).time();
        const QString name = QStringLiteral("Missed %1 hours ago").arg(hours);
        alarms.Add(name, QStringLiteral("Every day"), QStringLiteral("2"),
                   QStringLiteral("01-1-2026 %1:%2 %3")
                       .arg(at.hour() % 12 == 0 ? 12 : at.hour() % 12)
                       .arg(at.minute(), 2, 10, QLatin1Char('0'))
                       .arg(at.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM")),
                   QString(), QStringLiteral("k") + name);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(store::RemindersXml::write(alarms)) < 0)
        fail(QStringLiteral("cannot write the reminders"));
}

struct Figures
{
    double readyMs = 0;
    double pssMiB = 0;
    double ussMiB = 0;
    double idleCpuMsPerMin = 0;     // the median of the idle minutes
    double idleCpuMeanMsPerMin = 0; // their mean
    double idleWakeupsPerMin = 0;
    double firstMinuteCpuMs = 0; // from ready and settled until just after the first whole minute
    double residentMiB = 0;
    double peakResidentMiB = 0;
    double startupCpuMs = 0; // CPU time of the threads still there once start-up settled
};

// The desktop every measured program runs on, shared by all of them.
class Desktop
{
public:
    Desktop(const QString& display, const QString& busAddress, NotificationService& service, DockWatch& dock)
        : m_service(service), m_dock(dock)
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("DISPLAY"), display);
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }

    const QProcessEnvironment& environment() const { return m_environment; }

    // A program started by measure(), still running.
    struct Running
    {
        QString executable;
        std::unique_ptr<QProcess> process;
        Figures figures;
    };

    // The time from a start until the program is ready; the program is stopped again.
    double readyOnce(const QString& executable, const QDir& home, bool waitForBalloon)
    {
        Running running = launch(executable, home, waitForBalloon);
        stop(*running.process);
        return running.figures.readyMs;
    }

    // Starts a program in a world of its own under `home`, waits until it is ready, lets it settle
    // and reads its resident memory. It goes on running.
    Running start(const QString& executable, const QDir& home, bool waitForBalloon,
                  bool afterFirstTick = false)
    {
        Running running = launch(executable, home, waitForBalloon);
        const QProcess& program = *running.process;

        // Let start-up settle; where asked, until the program's first clock tick (at second 00) is
        // behind it too, so that what the tick keeps is counted.
        int settleMs = 3000;
        if (afterFirstTick) {
            const QTime now = QTime::currentTime();
            settleMs += 60000 - (now.second() * 1000 + now.msec());
        }
        waitUntil([] { return false; }, settleMs);
        const qint64 pid = program.processId();
        running.figures.residentMiB = statusMiB(pid, "VmRSS:");
        running.figures.peakResidentMiB = statusMiB(pid, "VmHWM:");
        const ProcessUse settled = sample(pid);
        for (auto it = settled.begin(); it != settled.end(); ++it)
            running.figures.startupCpuMs += static_cast<double>(it.value().cpuNs) / 1e6;
        return running;
    }

    // Counts the CPU time of programs running side by side: first until just after the next whole
    // minute, when the program's clock has ticked, since its first tick reads every reminder's time
    // once (the first minute's figure); then `idleSeconds` in whole minutes, each counted on its own
    // (one wake-up of the minute's timer in each), and the median minute taken, so that a minute in
    // which the shared machine held a program up does not stand for all of them. Then reads their
    // proportional set sizes at one moment, so that what they share with each other and with the
    // rest of the machine is divided alike for all of them.
    static void idle(const std::vector<Running*>& programs, int idleSeconds)
    {
        const QTime now = QTime::currentTime();
        const int toNextMinute = 60000 - (now.second() * 1000 + now.msec());
        const std::vector<IdleMeter> first = watch(programs, toNextMinute + 2000);
        const int minutes = idleSeconds / 60;
        std::vector<std::vector<double>> cpuMs(programs.size());
        std::vector<qint64> wakeups(programs.size());
        for (int minute = 0; minute < minutes; ++minute) {
            const std::vector<IdleMeter> meters = watch(programs, 60000);
            for (size_t i = 0; i < programs.size(); ++i) {
                cpuMs[i].push_back(meters[i].cpuMs());
                wakeups[i] += meters[i].wakeups();
            }
        }
        for (size_t i = 0; i < programs.size(); ++i) {
            Running& running = *programs[i];
            running.figures.firstMinuteCpuMs = first[i].cpuMs();
            running.figures.pssMiB = pssMiB(running.process->processId());
            running.figures.ussMiB = ussMiB(running.process->processId());
            keepMemoryMap(running);
            if (minutes > 0) {
                std::vector<double> sorted = cpuMs[i];
                std::sort(sorted.begin(), sorted.end());
                const size_t middle = sorted.size() / 2;
                running.figures.idleCpuMsPerMin =
                    sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
                running.figures.idleCpuMeanMsPerMin =
                    std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(minutes);
                running.figures.idleWakeupsPerMin = static_cast<double>(wakeups[i]) / minutes;
            }
        }
    }

    // What the programs use over the next `ms` milliseconds.
    static std::vector<IdleMeter> watch(const std::vector<Running*>& programs, int ms)
    {
        std::vector<IdleMeter> meters(programs.size());
        for (size_t i = 0; i < programs.size(); ++i)
            meters[i].start(sample(programs[i]->process->processId()));
        QDeadlineTimer idle(ms);
        const auto allRunning = [&] {
            return std::all_of(programs.begin(), programs.end(),
                               [](Running* p) { return p->process->state() == QProcess::Running; });
        };
        while (!idle.hasExpired() && allRunning()) {
            QThread::msleep(250);
            for (size_t i = 0; i < programs.size(); ++i)
                meters[i].update(sample(programs[i]->process->processId()));
        }
        for (const Running* running : programs) {
            if (running->process->state() != QProcess::Running)
                fail(QStringLiteral("%1 ended while idle").arg(running->executable));
        }
        return meters;
    }

    // Where KELDRO_BENCH_SMAPS_DIR names a folder, the memory map of each measured program is kept
    // there at the moment its memory is read, to see where the pages go.
    static void keepMemoryMap(const Running& running)
    {
        const QString folder = qEnvironmentVariable("KELDRO_BENCH_SMAPS_DIR");
        if (folder.isEmpty())
            return;
        QFile map(QStringLiteral("/proc/%1/smaps").arg(running.process->processId()));
        QFile copy(
            QDir(folder).filePath(QFileInfo(running.executable).fileName() + QStringLiteral(".smaps")));
        if (map.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
            copy.write(map.readAll());
    }

    static Figures finish(Running& running)
    {
        stop(*running.process);
        return running.figures;
    }

private:
    // Starts a program in a world of its own under `home` and waits until it is ready.
    Running launch(const QString& executable, const QDir& home, bool waitForBalloon)
    {
        for (const char* folder : {"config", "data", "runtime", "reminders"})
            home.mkpath(QLatin1String(folder));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("KELDRO_DATA_DIR"), home.filePath(QStringLiteral("reminders")));
        Running running;
        running.executable = executable;
        running.process = std::make_unique<QProcess>();
        QProcess& program = *running.process;
        program.setProcessEnvironment(environment);
        program.setProgram(executable);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_dock.drain();
        m_dock.dockedAt.reset();
        m_service.loadedAt.reset();
        g_clock.start();
        const qint64 startedAt = g_clock.nsecsElapsed();
        program.start();
        if (!program.waitForStarted(10000))
            fail(QStringLiteral("cannot start %1").arg(executable));
        const auto ready = [&] { return m_dock.dockedAt && (!waitForBalloon || m_service.loadedAt); };
        if (!waitUntil([&] { return ready() || program.state() != QProcess::Running; }, 60000) || !ready())
            fail(
                QStringLiteral("%1 did not dock its icon%2")
                    .arg(executable, waitForBalloon ? QStringLiteral(" and load its reminders") : QString()));
        const qint64 readyAt =
            waitForBalloon ? std::max(*m_dock.dockedAt, *m_service.loadedAt) : *m_dock.dockedAt;
        running.figures.readyMs = static_cast<double>(readyAt - startedAt) / 1e6;

        return running;
    }

    NotificationService& m_service;
    DockWatch& m_dock;
    QProcessEnvironment m_environment;
};

double ratio(double program, double floor)
{
    return floor > 0 ? program / floor : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int idleSeconds = qEnvironmentVariableIsSet("KELDRO_BENCH_IDLE_SECONDS")
                                ? qEnvironmentVariableIntValue("KELDRO_BENCH_IDLE_SECONDS")
                                : 300;
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QDir root(work.path());
    writeReminders(root.filePath(QStringLiteral("program/reminders/Reminders.xml")), 1000);
    writeReminders(root.filePath(QStringLiteral("large/reminders/Reminders.xml")), 100000);
    // The program idles with a snoozed alert three hours away: one timer waits for it.
    writeSnoozes(root.filePath(QStringLiteral("program/reminders/Reminders.xml")),
                 QDateTime::currentDateTime().addSecs(-60), QDateTime::currentDateTime().addSecs(3 * 3600));
    const QString catchUpReminders = root.filePath(QStringLiteral("catchup/reminders/Reminders.xml"));
    writeCatchUpReminders(catchUpReminders);

    // The display, the session bus, the notification service and the tray host.
    QProcess xvfb;
    const QString display =
        QLatin1Char(':') +
        startAndReadLine(xvfb, QStringLiteral("Xvfb"),
                         {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")});
    QProcess bus;
    const QString busAddress = startAndReadLine(
        bus, QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QDBusConnection connection = QDBusConnection::connectToBus(busAddress, QStringLiteral("bench"));
    NotificationService service;
    if (!connection.isConnected() ||
        !connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                   QDBusConnection::ExportAllSlots) ||
        !connection.registerService(QStringLiteral("org.freedesktop.Notifications")))
        fail(QStringLiteral("cannot offer the notification service"));

    DockWatch dock(display.toLocal8Bit());
    Desktop desktop(display, busAddress, service, dock);
    QProcess trayer;
    trayer.setProcessEnvironment(desktop.environment());
    trayer.start(QStringLiteral("trayer"),
                 {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                  QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                  QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                  QStringLiteral("true")});
    if (!trayer.waitForStarted(10000) || !waitUntil([&] { return dock.trayHostReady(); }, 20000))
        fail(QStringLiteral("the tray host did not start"));

    const QString programPath = QStringLiteral(KELDRO_PROGRAM);
    const QString floorPath = QStringLiteral(KELDRO_FLOOR);
    const QDir programHome(root.filePath(QStringLiteral("program")));
    const QDir floorHome(root.filePath(QStringLiteral("floor")));
    // Ready times: each started and stopped in turn, the one to go first alternating, so that
    // neither gains from starting on a desktop that has settled longer; the median of each.
    const int readyRuns = qEnvironmentVariableIsSet("KELDRO_BENCH_READY_RUNS")
                              ? std::max(1, qEnvironmentVariableIntValue("KELDRO_BENCH_READY_RUNS"))
                              : 5;
    std::vector<double> programReady;
    std::vector<double> floorReady;
    for (int run = 0; run < readyRuns; ++run) {
        for (const bool floorTurn : {run % 2 == 1, run % 2 == 0}) {
            if (floorTurn)
                floorReady.push_back(desktop.readyOnce(floorPath, floorHome, false));
            else
                programReady.push_back(desktop.readyOnce(programPath, programHome, true));
        }
    }
    // Then both started once more, to idle side by side.
    Desktop::Running programRun = desktop.start(programPath, programHome, true);
    Desktop::Running floorRun = desktop.start(floorPath, floorHome, false);
    Desktop::idle({&programRun, &floorRun}, idleSeconds);
    Figures program = Desktop::finish(programRun);
    Figures floor = Desktop::finish(floorRun);
    program.readyMs = bench::median(programReady);
    floor.readyMs = bench::median(floorReady);

    bench::printFigure(QStringLiteral("ready_1000"), program.readyMs, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("pss_idle"), program.pssMiB, QStringLiteral("MiB"));
    bench::printFigure(QStringLiteral("idle_cpu_per_min"), program.idleCpuMsPerMin, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("idle_cpu_mean_per_min"), program.idleCpuMeanMsPerMin,
                       QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("idle_wakeups_per_min"), program.idleWakeupsPerMin, QString());
    bench::printFigure(QStringLiteral("first_minute_cpu"), program.firstMinuteCpuMs, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("startup_cpu_1000"), program.startupCpuMs, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("ready_floor"), floor.readyMs, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("startup_cpu_floor"), floor.startupCpuMs, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("pss_floor"), floor.pssMiB, QStringLiteral("MiB"));
    bench::printFigure(QStringLiteral("idle_cpu_floor_per_min"), floor.idleCpuMsPerMin, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("idle_cpu_floor_mean_per_min"), floor.idleCpuMeanMsPerMin,
                       QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("idle_wakeups_floor_per_min"), floor.idleWakeupsPerMin, QString());
    bench::printFigure(QStringLiteral("first_minute_cpu_floor"), floor.firstMinuteCpuMs,
                       QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("ready_ratio"), ratio(program.readyMs, floor.readyMs), QString());
    bench::printFigure(QStringLiteral("pss_ratio"), ratio(program.pssMiB, floor.pssMiB), QString());
    bench::printFigure(QStringLiteral("uss_idle"), program.ussMiB, QStringLiteral("MiB"));
    bench::printFigure(QStringLiteral("uss_floor"), floor.ussMiB, QStringLiteral("MiB"));
    bench::printFigure(QStringLiteral("uss_ratio"), ratio(program.ussMiB, floor.ussMiB), QString());
    bench::printFigure(QStringLiteral("idle_cpu_ratio"),
                       ratio(program.idleCpuMsPerMin, floor.idleCpuMsPerMin), QString());

    // Memory at scale: the same program with no reminders and with 100,000, once start-up settled.
    Desktop::Running emptyRun =
        desktop.start(programPath, QDir(root.filePath(QStringLiteral("empty"))), true, true);
    const Figures empty = Desktop::finish(emptyRun);
    Desktop::Running largeRun =
        desktop.start(programPath, QDir(root.filePath(QStringLiteral("large"))), true, true);
    const Figures large = Desktop::finish(largeRun);
    bench::printFigure(QStringLiteral("ready_100000"), large.readyMs, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("rss_program_0"), empty.residentMiB, QStringLiteral("MiB"));
    bench::printFigure(QStringLiteral("rss_program_100000"), large.residentMiB, QStringLiteral("MiB"));
    bench::printFigure(QStringLiteral("rss_steady_100000"), large.residentMiB - empty.residentMiB,
                       QStringLiteral("MiB"));
    bench::printFigure(QStringLiteral("rss_peak_100000"), large.peakResidentMiB - empty.residentMiB,
                       QStringLiteral("MiB"));

    // A start that catches up on a day away, against a first start (nothing to catch up) of the
    // same reminders, in turns: each catch-up run finds the last check 24 hours ago again.
    const QDir catchUpHome(root.filePath(QStringLiteral("catchup")));
    std::vector<double> firstStarts;
    std::vector<double> catchUps;
    for (int run = 0; run < readyRuns; ++run) {
        QFile::remove(catchUpHome.filePath(QStringLiteral("reminders/Reminders.snoozes")));
        firstStarts.push_back(desktop.readyOnce(programPath, catchUpHome, true));
        writeSnoozes(catchUpReminders, QDateTime::currentDateTime().addSecs(-24 * 3600), QDateTime());
        catchUps.push_back(desktop.readyOnce(programPath, catchUpHome, true));
    }
    const double catchUp = bench::median(catchUps);
    bench::printFigure(QStringLiteral("startup_catch_up_100000"), catchUp, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("startup_catch_up_extra_100000"), catchUp - bench::median(firstStarts),
                       QStringLiteral("ms"));

    stop(trayer);
    connection.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("bench"));
    stop(bus);
    stop(xvfb);
    return 0;
}

#include "bench_startup.moc"
