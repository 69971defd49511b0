// bench_soak: the whole program through a simulated day.
//
// The benchmark starts a virtual display (Xvfb), a session bus, a notification daemon (dunst), a
// tray host (trayer) and the send-reminder test service on 127.0.0.1 with a certificate authority
// of its own, and plays the window manager itself (the answers to pings go to it). The program runs there
// under libfaketime, its clock sped up (KELDRO_SOAK_SPEED, 180 by default: a day in eight minutes), from a
// few minutes before the day until a few minutes after it, with 1,000 reminders of every kind
// (soak/SoakPlan.h), sounds and sends included.
//
// Checks, each printed with its outcome; the benchmark exits non-zero when one fails:
//   - every reminder due in the run fired exactly once and no other fired: each destination got
//     exactly the calls that a list worked out from the file by the test itself says;
//   - the program kept answering: its windows answered every ping of the window system within
//     five seconds, and it was still running at the end;
//   - its resident memory at the end is within a few MiB of what it was after the first simulated
//     hour.
// Figures: soak_fired, soak_expected_firings, soak_sends_started, soak_calls, soak_missed_calls,
// soak_extra_calls, soak_ping_worst (ms), soak_rss_first_hour, soak_rss_end, soak_rss_growth (MiB),
// soak_real_time (s).

#include "app/store/Alarms.h"
#include "app/store/RemindersXml.h"
#include "bench/soak/SoakPlan.h"
#include "bench/support/BenchSupport.h"
#include "tests/support/SoapTestServer.h"
#include "tests/support/TestCertificates.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <cstdio>
#include <xcb/xcb.h>

namespace {

constexpr double kAllowedGrowthMiB = 4.0;
constexpr int kPingLimitMs = 5000;

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "bench_soak: %s\n", qPrintable(why));
    std::exit(1);
}

bool waitUntil(const std::function<bool()>& done, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

QString startAndReadLine(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.setProgram(program);
    process.setArguments(arguments);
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

double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Asks the program's windows whether it still answers: a window-system ping (_NET_WM_PING) goes to
// one of its windows and comes back through the root window once the program has read it. The
// answer goes to the window manager, so the pinger is one: the smallest there is, which lets every
// window map and place itself as it asks. Call serve() often.
class Pinger
{
public:
    explicit Pinger(const QByteArray& display)
    {
        m_connection = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            fail(QStringLiteral("cannot open the display"));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_generic_error_t* error =
            xcb_request_check(m_connection, xcb_change_window_attributes_checked(m_connection, m_root,
                                                                                 XCB_CW_EVENT_MASK, &mask));
        if (error)
            fail(QStringLiteral("another window manager runs on the display"));
        m_protocols = atom("WM_PROTOCOLS");
        m_ping = atom("_NET_WM_PING");
        m_pid = atom("_NET_WM_PID");
        xcb_flush(m_connection);
    }
    ~Pinger() { xcb_disconnect(m_connection); }

    // A window of the process that takes pings, or 0.
    xcb_window_t findWindow(qint64 pid) { return search(m_root, pid); }

    // Handles what came from the display: requests of other windows, answers to pings.
    void serve()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_connection)) {
            switch (e->response_type & 0x7f) {
            case XCB_MAP_REQUEST:
                xcb_map_window(m_connection, reinterpret_cast<xcb_map_request_event_t*>(e)->window);
                break;
            case XCB_CONFIGURE_REQUEST: {
                const auto* request = reinterpret_cast<xcb_configure_request_event_t*>(e);
                uint32_t values[7];
                int n = 0;
                const uint16_t mask = request->value_mask;
                if (mask & XCB_CONFIG_WINDOW_X)
                    values[n++] = uint32_t(request->x);
                if (mask & XCB_CONFIG_WINDOW_Y)
                    values[n++] = uint32_t(request->y);
                if (mask & XCB_CONFIG_WINDOW_WIDTH)
                    values[n++] = request->width;
                if (mask & XCB_CONFIG_WINDOW_HEIGHT)
                    values[n++] = request->height;
                if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
                    values[n++] = request->border_width;
                if (mask & XCB_CONFIG_WINDOW_SIBLING)
                    values[n++] = request->sibling;
                if (mask & XCB_CONFIG_WINDOW_STACK_MODE)
                    values[n++] = request->stack_mode;
                xcb_configure_window(m_connection, request->window, mask, values);
                break;
            }
            case XCB_CIRCULATE_REQUEST: {
                const auto* request = reinterpret_cast<xcb_circulate_request_event_t*>(e);
                xcb_circulate_window(m_connection, request->place, request->window);
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto* reply = reinterpret_cast<xcb_client_message_event_t*>(e);
                if (reply->window == m_root && reply->data.data32[0] == m_ping &&
                    reply->data.data32[1] == m_serial)
                    m_answered = true;
                break;
            }
            default:
                break;
            }
            free(e);
        }
        xcb_flush(m_connection);
    }

    // Milliseconds until the answer came, or -1 when none came within the limit.
    int ping(xcb_window_t window, int limitMs)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_protocols;
        event.data.data32[0] = m_ping;
        event.data.data32[1] = ++m_serial;
        event.data.data32[2] = window;
        m_answered = false;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < limitMs) {
            serve();
            if (m_answered)
                return int(timer.elapsed());
            if (xcb_connection_has_error(m_connection))
                return -1;
            QThread::msleep(1);
        }
        return -1;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : 0;
        free(reply);
        return result;
    }

    bool takesPings(xcb_window_t window, qint64 pid)
    {
        auto* owner = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool ours = owner && xcb_get_property_value_length(owner) == 4 &&
                          *static_cast<uint32_t*>(xcb_get_property_value(owner)) == uint32_t(pid);
        free(owner);
        if (!ours)
            return false;
        auto* protocols = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_protocols, XCB_ATOM_ATOM, 0, 32),
            nullptr);
        bool ping = false;
        if (protocols) {
            const auto* atoms = static_cast<xcb_atom_t*>(xcb_get_property_value(protocols));
            for (int i = 0; i < xcb_get_property_value_length(protocols) / 4; ++i)
                ping = ping || atoms[i] == m_ping;
        }
        free(protocols);
        return ping;
    }

    xcb_window_t search(xcb_window_t window, qint64 pid)
    {
        if (window != m_root && takesPings(window, pid))
            return window;
        auto* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (!tree)
            return 0;
        xcb_window_t found = 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
            found = search(children[i], pid);
        free(tree);
        return found;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_protocols = 0;
    xcb_atom_t m_ping = 0;
    xcb_atom_t m_pid = 0;
    uint32_t m_serial = 0;
    bool m_answered = false;
};

QString findLibFaketime()
{
    // The program has threads of its own (sends, sound): the thread-safe build of the library.
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/aarch64-linux-gnu/faketime",
                               "/usr/lib/faketime", "/usr/lib64/faketime"}) {
        for (const char* name : {"/libfaketimeMT.so.1", "/libfaketime.so.1"}) {
            const QString candidate = QLatin1String(folder) + QLatin1String(name);
            if (QFile::exists(candidate))
                return candidate;
        }
    }
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int speed = qEnvironmentVariableIsSet("KELDRO_SOAK_SPEED")
                          ? qEnvironmentVariableIntValue("KELDRO_SOAK_SPEED")
                          : 180;
    const QString faketime = findLibFaketime();
    if (faketime.isEmpty())
        fail(QStringLiteral("libfaketime is not installed"));
    qputenv("TZ", "UTC");

    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QDir root(work.path());
    for (const char* folder : {"config", "data", "runtime", "reminders", "certificates"})
        root.mkpath(QLatin1String(folder));
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The day: tomorrow (the day after when it is nearly midnight), so that the test service's
    // certificate, made now for two days, holds for the whole simulated day.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate day = now.date().addDays(now.time() < QTime(23, 30) ? 1 : 2);
    const QDateTime start(day.addDays(-1), QTime(23, 45), QTimeZone::utc());
    // KELDRO_SOAK_HOURS shortens the run, for trying the benchmark out.
    const QDateTime end = qEnvironmentVariableIsSet("KELDRO_SOAK_HOURS")
                              ? start.addSecs(3600 * qEnvironmentVariableIntValue("KELDRO_SOAK_HOURS"))
                              : QDateTime(day.addDays(1), QTime(0, 5), QTimeZone::utc());

    // The reminders file, then the list of what must happen, made from the file as it was written.
    const QString sound = QStringLiteral(KELDRO_SOAK_SOUND);
    {
        store::Alarms alarms;
        for (const store::Alarm& alarm : soak::makeReminders(day, sound))
            alarms.AddUnderNameKey(alarm);
        QFile file(root.filePath(QStringLiteral("reminders/Reminders.xml")));
        if (!file.open(QIODevice::WriteOnly) || file.write(store::RemindersXml::write(alarms)) < 0)
            fail(QStringLiteral("cannot write the reminders"));
    }
    QList<store::Alarm> written;
    {
        QFile file(root.filePath(QStringLiteral("reminders/Reminders.xml")));
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read the reminders back"));
        const auto read = store::RemindersXml::read(file.readAll());
        for (const store::AlarmPtr& alarm : *read.alarms)
            written << *alarm;
    }
    if (written.size() != 1000)
        fail(QStringLiteral("the file holds %1 reminders, not 1000").arg(written.size()));

    // The send-reminder service, with some destinations refused so that alerts carry error marks.
    QString error;
    const auto certificates =
        testsupport::TestCertificates::make(root.filePath(QStringLiteral("certificates")), &error);
    if (!certificates)
        fail(error);
    const QString caFile = root.filePath(QStringLiteral("certificates/authority.pem"));
    {
        QFile ca(caFile);
        if (!ca.open(QIODevice::WriteOnly) || ca.write(certificates->authority.toPem()) < 0)
            fail(QStringLiteral("cannot write the authority"));
    }
    testsupport::SoapTestServerThread serviceThread;
    testsupport::SoapTestServer& service = serviceThread.server();
    service.setIdentity(certificates->server.certificate, certificates->server.key);
    QMutex callsMutex;
    QHash<QString, int> calls;
    int totalCalls = 0;
    int descriptionFetches = 0;
    service.setEventSink([&](const QString& event) {
        QMutexLocker lock(&callsMutex);
        if (!event.startsWith(QLatin1String("call "))) {
            ++descriptionFetches;
            return;
        }
        ++calls[event.mid(5)];
        ++totalCalls;
    });
    for (int i = 0; i < 1000; i += 7)
        service.setAnswerFor(QStringLiteral("r%1@soak.example").arg(i),
                             testsupport::SoapTestServer::Answer::False);
    if (!serviceThread.start())
        fail(QStringLiteral("the test service cannot listen"));

    // The display, the session bus, the notification daemon and the tray host.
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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess dunst;
    dunst.setProcessEnvironment(environment);
    dunst.start(QStringLiteral("dunst"), {});
    QProcess trayer;
    trayer.setProcessEnvironment(environment);
    trayer.start(QStringLiteral("trayer"),
                 {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                  QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                  QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                  QStringLiteral("true")});
    if (!dunst.waitForStarted(10000) || !trayer.waitForStarted(10000))
        fail(QStringLiteral("the notification daemon or the tray host did not start"));
    QThread::msleep(1000);

    // The program, in a world of its own and on a fast clock.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("KELDRO_DATA_DIR"), root.filePath(QStringLiteral("reminders")));
    environment.insert(QStringLiteral("KELDRO_WEB_HOST"), service.host());
    environment.insert(QStringLiteral("KELDRO_TRUSTED_CA_FILE"), caFile);
    // The send's 30 seconds, in real time: on the fast clock they would be a few hundred
    // milliseconds, which a busy machine can miss.
    environment.insert(QStringLiteral("KELDRO_SEND_TIME_BUDGET_MS"), QString::number(30000 * speed));
    environment.insert(QStringLiteral("LD_PRELOAD"), faketime);
    environment.insert(
        QStringLiteral("FAKETIME"),
        QStringLiteral("@%1 x%2").arg(start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))).arg(speed));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProgram(QStringLiteral(KELDRO_PROGRAM));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer realTime;
    realTime.start();
    program.start();
    if (!program.waitForStarted(10000))
        fail(QStringLiteral("cannot start the program"));
    const qint64 pid = program.processId();
    // The program's clock, seen from here.
    const auto simulated = [&] { return start.addMSecs(realTime.elapsed() * speed); };

    Pinger pinger(display.toLocal8Bit());
    xcb_window_t window = 0;
    waitUntil(
        [&] {
            pinger.serve();
            window = pinger.findWindow(pid);
            return window != 0 || program.state() != QProcess::Running;
        },
        60000);
    if (!window)
        fail(QStringLiteral("the program showed no window that answers pings"));
    std::fprintf(stderr, "# display %s, pinging window 0x%x\n", qPrintable(display), unsigned(window));

    // The day goes by; the program is pinged every two seconds.
    int worstPingMs = 0;
    int unanswered = 0;
    double rssFirstHour = -1;
    const QDateTime firstHourOver = start.addSecs(3600);
    QElapsedTimer sincePing;
    sincePing.start();
    int lastReported = -1;
    while (simulated() < end && program.state() == QProcess::Running) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        pinger.serve();
        QThread::msleep(20);
        if (rssFirstHour < 0 && simulated() >= firstHourOver)
            rssFirstHour = residentMiB(pid);
        if (sincePing.elapsed() >= 2000) {
            sincePing.restart();
            int ms = pinger.ping(window, kPingLimitMs);
            if (ms < 0) {
                // The window may have gone (a window the user could close): ask another one.
                window = pinger.findWindow(pid);
                ms = window ? pinger.ping(window, kPingLimitMs) : -1;
            }
            if (ms < 0) {
                ++unanswered;
                std::fprintf(stderr, "# no answer to a ping at %s\n",
                             qPrintable(simulated().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
            } else
                worstPingMs = std::max(worstPingMs, ms);
        }
        const int hour = int(start.secsTo(simulated()) / 3600);
        if (hour != lastReported && hour % 4 == 0) {
            lastReported = hour;
            QMutexLocker lock(&callsMutex);
            std::fprintf(stderr, "# %s simulated, %d calls so far\n",
                         qPrintable(simulated().toString(QStringLiteral("yyyy-MM-dd HH:mm"))), totalCalls);
        }
    }
    // The day is over: the program's memory is read and the program stopped; what is due in the
    // minutes it ran is what must have happened. Nothing is due near the ends of the run.
    const bool running = program.state() == QProcess::Running;
    const double rssEnd = running ? residentMiB(pid) : -1;
    const QDateTime stoppedAt = simulated();
    const qint64 realMs = realTime.elapsed();
    stop(program);
    QThread::msleep(1000);
    stop(trayer);
    stop(dunst);
    stop(bus);
    stop(xvfb);

    // The checks.
    int expectedFirings = 0;
    const QHash<QString, int> expected = soak::expectedCalls(written, start, stoppedAt, &expectedFirings);
    int missed = 0;
    int extra = 0;
    QStringList wrong;
    {
        QMutexLocker lock(&callsMutex);
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const int got = calls.value(it.key());
            if (got < it.value())
                missed += it.value() - got;
            if (got > it.value())
                extra += got - it.value();
            if (got != it.value())
                wrong << QStringLiteral("%1 expected %2 got %3").arg(it.key()).arg(it.value()).arg(got);
        }
        for (auto it = calls.begin(); it != calls.end(); ++it) {
            if (!expected.contains(it.key())) {
                extra += it.value();
                wrong << QStringLiteral("%1 unknown, got %2").arg(it.key()).arg(it.value());
            }
        }
    }
    // Which reminder each wrong destination belongs to, and when it was due.
    for (QString& line : wrong) {
        const QString destination = line.section(QLatin1Char(' '), 0, 0);
        for (const store::Alarm& reminder : written) {
            if (soak::destinationsOf(reminder.AlarmNotify()).contains(destination)) {
                line += QStringLiteral(" (kind %1, time %2)").arg(reminder.AlarmType(), reminder.AlarmTime());
                break;
            }
        }
    }
    wrong.sort();
    for (const QString& line : wrong.mid(0, 20))
        std::fprintf(stderr, "# wrong: %s\n", qPrintable(line));

    int firedReminders = 0;
    for (const store::Alarm& reminder : written) {
        const QStringList destinations = soak::destinationsOf(reminder.AlarmNotify());
        QMutexLocker lock(&callsMutex);
        if (!destinations.isEmpty() && calls.value(destinations.first()) > 0)
            ++firedReminders;
    }

    const bool firedExactlyOnce = missed == 0 && extra == 0;
    const bool answered = running && unanswered == 0;
    const double growth = rssEnd - rssFirstHour;
    const bool memoryHeld = rssFirstHour > 0 && rssEnd > 0 && growth <= kAllowedGrowthMiB;
    std::printf("# check every due reminder fired exactly once: %s\n", firedExactlyOnce ? "pass" : "FAIL");
    std::printf("# check the program kept answering: %s (%d pings unanswered, %s at the end)\n",
                answered ? "pass" : "FAIL", unanswered, running ? "running" : "not running");
    std::printf("# check resident memory grew at most %.0f MiB after the first hour: %s\n", kAllowedGrowthMiB,
                memoryHeld ? "pass" : "FAIL");
    bench::printFigure(QStringLiteral("soak_fired"), firedReminders, QStringLiteral("reminders"));
    bench::printFigure(QStringLiteral("soak_expected_firings"), expectedFirings, QStringLiteral("reminders"));
    bench::printFigure(QStringLiteral("soak_sends_started"), descriptionFetches, QStringLiteral("sends"));
    bench::printFigure(QStringLiteral("soak_calls"), totalCalls, QStringLiteral("calls"));
    bench::printFigure(QStringLiteral("soak_missed_calls"), missed, QStringLiteral("calls"));
    bench::printFigure(QStringLiteral("soak_extra_calls"), extra, QStringLiteral("calls"));
    bench::printFigure(QStringLiteral("soak_ping_worst"), worstPingMs, QStringLiteral("ms"));
    bench::printFigure(QStringLiteral("soak_rss_first_hour"), rssFirstHour, QStringLiteral("MiB"));
    bench::printFigure(QStringLiteral("soak_rss_end"), rssEnd, QStringLiteral("MiB"));
    bench::printFigure(QStringLiteral("soak_rss_growth"), growth, QStringLiteral("MiB"));
    bench::printFigure(QStringLiteral("soak_real_time"), double(realMs) / 1000.0, QStringLiteral("s"));
    return firedExactlyOnce && answered && memoryHeld ? 0 : 1;
}
