/*
 * Runs the built program as separate processes to check how copies of it share one lock: a copy
 * started beside a running one reports the other instance on its error output and changes neither
 * the registry file nor the lock file, a lock left by a killed copy does not stop the next one,
 * and of two copies started at once exactly one takes the lock while the other gives way. Each
 * test starts copies through Copy, which kills any still running when it leaves scope, and polls
 * with waitFor until a copy has published its window handle under the reminder key or has exited.
 * initTestCase gives every copy a private runtime directory holding the lock, an offscreen display
 * and no session bus, and init clears the Software key before each test so no handle from an
 * earlier test is seen.
 */
#include "app/settings/Settings.h"
#include "platform/Registry.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <memory>

namespace {

// Must match, character for character, what a copy prints on its error output when it finds
// another one running; saidAnotherInstance looks for it as a substring of all the error output
// collected so far.
const QString kAnotherInstance =
    QStringLiteral("There is another instance of the Keldro Reminder running, please "
                   "check in your system tray for the bell icon.");

// Start-up under the sanitizers on a busy machine can take a while; these are limits, not timings.
constexpr int kPatienceMs = 90000;

// Polls condition about every 20 ms, handling queued events between checks so QProcess output and
// state changes are taken in, and returns false once limitMs passes without it holding; a
// condition already true returns at once.
bool waitFor(const std::function<bool()>& condition, int limitMs = kPatienceMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

// Reads ReminderHwnd under the reminder key of the current user hive; a missing value gives an
// empty string, and one trailing NUL character, when the stored data ends with it, is dropped so
// comparisons see the bare text.
QString reminderHwnd()
{
    const auto value = platform::Registry::queryValue(platform::Hive::CurrentUser, settings::kReminderKey,
                                                      QStringLiteral("ReminderHwnd"));
    if (!value)
        return {};
    QString data = value->data;
    if (data.endsWith(QChar(0)))
        data.chop(1);
    return data;
}

// True only when the stored text parses as an unsigned number that is not zero, so an empty value,
// the single space a clean exit leaves, or "0" all give false.
bool holdsAHandle()
{
    bool ok = false;
    return reminderHwnd().toULongLong(&ok) != 0 && ok;
}

// One copy of the program, with everything it prints on its error output kept.
class Copy
{
public:
    // Starts the program at once with the given environment and waits up to kPatienceMs for it; a
    // failed start is not reported here, so callers check running() afterwards.
    explicit Copy(const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(QStringLiteral(KELDRO_PROGRAM));
        m_process.start();
        m_process.waitForStarted(kPatienceMs);
    }
    // Kills a copy still running when it leaves scope, waiting up to 10 seconds, so a failed check
    // does not leave processes behind.
    ~Copy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    QProcess& process() { return m_process; }
    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }
    // Appends whatever stderr data arrived since the last call to m_errors and returns the whole
    // text, because readAllStandardError hands each byte over only once.
    QString errorOutput()
    {
        m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_errors;
    }
    bool saidAnotherInstance() { return errorOutput().contains(kAnotherInstance); }
    // Sends the given POSIX signal number straight to the copy's process id with ::kill.
    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }

private:
    QProcess m_process;
    QString m_errors;
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestShellProcess : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    QProcessEnvironment m_environment;

    // The lock is looked for in the private runtime directory that initTestCase hands every copy
    // as XDG_RUNTIME_DIR.
    QString lockPath() const
    {
        return QDir(m_runtime.path()).filePath(QStringLiteral("KeldroReminder.lock"));
    }
    // The registry is a JSON file under this test's own XDG_CONFIG_HOME, which the copies inherit
    // through the system environment.
    QString registryPath() const
    {
        return QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Keldro/registry.json"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(QStringLiteral(KELDRO_PROGRAM)));
        QVERIFY(m_runtime.isValid());
        // Owner-only permissions, as expected of a runtime directory.
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No session bus: the copies must not reach the desktop's notification service.
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    }

    void init()
    {
        // Clears the whole Software tree before each test so a handle published by an earlier copy
        // cannot satisfy holdsAHandle.
        platform::Registry::deleteKeyTree(platform::Hive::CurrentUser, QStringLiteral("Software"));
    }

    void secondCopyGivesWayAndTouchesNothing()
    {
        Copy first(m_environment);
        // Stops waiting as soon as the copy exits, so a failed start shows its error output
        // instead of running into the time limit.
        QVERIFY2(waitFor([&] { return holdsAHandle() || !first.running(); }), "the first copy did not start");
        QVERIFY2(first.running(), qPrintable(first.errorOutput()));
        const QString handle = reminderHwnd();
        const QByteArray registryBefore = fileBytes(registryPath());
        const QByteArray lockBefore = fileBytes(lockPath());
        // The lock file begins with the owning copy's process id and a newline.
        QVERIFY(lockBefore.startsWith(QByteArray::number(first.pid()) + '\n'));

        Copy second(m_environment);
        QVERIFY2(waitFor([&] { return second.saidAnotherInstance() || !second.running(); }),
                 qPrintable(second.errorOutput()));
        QVERIFY2(second.saidAnotherInstance(), qPrintable(second.errorOutput()));
        // The second copy now waits for its message to be closed, and has touched nothing.
        QVERIFY(second.running());
        QCOMPARE(fileBytes(registryPath()), registryBefore);
        QCOMPARE(fileBytes(lockPath()), lockBefore);

        // After the second copy ends, the handle, registry file and lock file must all still be
        // those of the first copy.
        second.signal(SIGTERM);
        QVERIFY(second.process().waitForFinished(kPatienceMs));
        QCOMPARE(reminderHwnd(), handle);
        QCOMPARE(fileBytes(registryPath()), registryBefore);
        QCOMPARE(fileBytes(lockPath()), lockBefore);
        QVERIFY(first.running());

        // Asked to stop, the first copy ends through its exit sequence.
        first.signal(SIGTERM);
        QVERIFY(first.process().waitForFinished(kPatienceMs));
        QCOMPARE(first.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(first.process().exitCode() == 0, qPrintable(first.errorOutput()));
        // A clean exit leaves a single space as the handle value and removes the lock file.
        QCOMPARE(reminderHwnd(), QStringLiteral(" "));
        QVERIFY(!QFile::exists(lockPath()));
    }

    void lockOfACrashedCopyDoesNotBlock()
    {
        {
            Copy crashed(m_environment);
            QVERIFY(waitFor([&] { return holdsAHandle() || !crashed.running(); }));
            QVERIFY(crashed.running());
            // SIGKILL gives the copy no chance to run its exit sequence, so its lock file and its
            // handle stay behind.
            crashed.signal(SIGKILL);
            QVERIFY(crashed.process().waitForFinished(kPatienceMs));
        }
        QVERIFY(QFile::exists(lockPath())); // left behind
        // The stale handle is removed so that holdsAHandle below can only be satisfied by the next
        // copy.
        platform::Registry::deleteKeyTree(platform::Hive::CurrentUser, QStringLiteral("Software"));

        Copy next(m_environment);
        QVERIFY2(waitFor([&] { return holdsAHandle() || !next.running(); }), qPrintable(next.errorOutput()));
        QVERIFY2(next.running(), qPrintable(next.errorOutput()));
        QVERIFY(!next.saidAnotherInstance());
        // The next copy has taken the lock file over with its own process id.
        QVERIFY(fileBytes(lockPath()).startsWith(QByteArray::number(next.pid()) + '\n'));
        next.signal(SIGTERM);
        QVERIFY(next.process().waitForFinished(kPatienceMs));
    }

    void twoCopiesStartedTogetherLeaveOne()
    {
        Copy a(m_environment);
        Copy b(m_environment);
        // Settled: one copy runs with its handle published, the other says so and waits.
        QVERIFY(waitFor([&] {
            const bool aGaveWay = a.saidAnotherInstance();
            const bool bGaveWay = b.saidAnotherInstance();
            return (aGaveWay != bGaveWay && holdsAHandle()) || !a.running() || !b.running();
        }));
        QVERIFY(a.running() && b.running());
        QVERIFY(a.saidAnotherInstance() != b.saidAnotherInstance());
        // The copy that did not give way is the one that must hold the lock.
        Copy& running = a.saidAnotherInstance() ? b : a;
        Copy& gaveWay = a.saidAnotherInstance() ? a : b;
        QVERIFY(fileBytes(lockPath()).startsWith(QByteArray::number(running.pid()) + '\n'));
        gaveWay.signal(SIGTERM);
        QVERIFY(gaveWay.process().waitForFinished(kPatienceMs));
        QVERIFY(running.running());
        running.signal(SIGTERM);
        QVERIFY(running.process().waitForFinished(kPatienceMs));
        QCOMPARE(reminderHwnd(), QStringLiteral(" "));
    }
};

KELDRO_TEST_GUILESS_MAIN(TestShellProcess)
#include "tst_shell_process.moc"
