// The calendar commands of the command line, run as the built program: --help, --import and
// --export, their messages and exit statuses, and the reminders file they change or leave alone.
#include "app/store/DataLocation.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A missing or unreadable file gives an empty array, so a before-and-after comparison treats a
// missing reminders file and an empty one as the same bytes.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Outcome of one run of the program. status stays -1 when the run timed out or did not end
// normally, so it can never match the 0, 1 or 2 the tests expect.
struct Ran
{
    int status = -1;
    QString out;
    QString err;
};

// Builds a one-event calendar with CRLF line ends, using the summary as the UID too. For example,
// ("Dentist", "20300310T093000") gives an event named Dentist that starts at 09:30 on 10 March
// 2030, with no time zone given.
QByteArray calendarWith(const QByteArray& summary, const QByteArray& start)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//T//EN\r\nBEGIN:VEVENT\r\nUID:" + summary +
           "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + summary + "\r\nDTSTART:" + start +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    // Holds the calendar files the tests hand to the program or have it write, apart from the
    // runtime folder.
    QTemporaryDir m_files;
    // Built once in initTestCase and given unchanged to every child process.
    QProcessEnvironment m_environment;

    // Runs the built program and waits at most 120000 ms (two minutes). On a timeout the child is
    // killed and waited for, so no process outlives the QProcess, and the result keeps status -1
    // with empty texts. Both streams are read only after the child ends and are decoded as UTF-8.
    Ran run(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral(KELDRO_PROGRAM), arguments);
        Ran ran;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return ran;
        }
        // A crash reports the exit status CrashExit, whose exit code means nothing, so it is
        // mapped to -1.
        ran.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        ran.out = QString::fromUtf8(process.readAllStandardOutput());
        ran.err = QString::fromUtf8(process.readAllStandardError());
        return ran;
    }

    // Writes the bytes to a file of that name in m_files, replacing any earlier content, and
    // returns its path.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_files.filePath(name);
        QFile out(path);
        // QVERIFY returns from the function it is in, and that needs a void function, so it is
        // wrapped in a lambda here. On failure the test is marked failed, but file() itself still
        // goes on.
        [&] { QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate)); }();
        out.write(bytes);
        return path;
    }

    // The path as the test process resolves it. Every check on the file the child writes is made
    // at this path.
    static QString remindersPath() { return store::DataLocation::remindersFilePath(); }

private slots:
    void initTestCase()
    {
        // KELDRO_PROGRAM names the built program. Without it every later run would fail with
        // status -1.
        QVERIFY(QFile::exists(QStringLiteral(KELDRO_PROGRAM)));
        // Qt expects XDG_RUNTIME_DIR to be accessible by its owner only.
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        // The child puts its lock file in this folder, so the test can hold the same lock in
        // nothingImportedChangesNothing.
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        // No display at all: the commands need none.
        m_environment.remove(QStringLiteral("DISPLAY"));
        m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Points the child's session bus at an address that is not the user's, so no run reaches a
        // real session bus.
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    }

    // Each test starts with the reminders folder present but empty, so no reminders file exists
    // yet.
    void init()
    {
        QDir folder = QFileInfo(remindersPath()).dir();
        QVERIFY(folder.removeRecursively());
        QVERIFY(folder.mkpath(QStringLiteral(".")));
    }

    void helpListsTheCommands()
    {
        const Ran ran = run({QStringLiteral("--help")});
        QCOMPARE(ran.status, 0);
        QVERIFY2(ran.out.contains(QStringLiteral("--import FILE")), qPrintable(ran.out));
        QVERIFY2(ran.out.contains(QStringLiteral("--export FILE")), qPrintable(ran.out));
    }

    void wrongCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("import without files") << QStringList{"--import"};
        QTest::newRow("export without a file") << QStringList{"--export"};
        QTest::newRow("export to two files") << QStringList{"--export", "a.ics", "b.ics"};
        QTest::newRow("an unknown option") << QStringList{"--import", "a.ics", "--fast"};
        QTest::newRow("both") << QStringList{"--import", "a.ics", "--export", "b.ics"};
    }
    // Every malformed command line must exit with 2, print the usage text on standard error, and
    // create no reminders file.
    void wrongCommandLines()
    {
        QFETCH(QStringList, arguments);
        const Ran ran = run(arguments);
        QCOMPARE(ran.status, 2);
        QVERIFY(ran.err.contains(QStringLiteral("Usage:")));
        QVERIFY(!QFile::exists(remindersPath()));
    }

    // The first import writes Dentist. Importing the same file again finds the name taken and
    // files it as "Dentist (2)", so the export then holds 2 events.
    void importThenExport()
    {
        const QString good = file(QStringLiteral("good.ics"), calendarWith("Dentist", "20300310T093000"));
        Ran ran = run({QStringLiteral("--import"), good});
        QCOMPARE(ran.status, 0);
        QVERIFY2(ran.out.startsWith(QStringLiteral("Imported 1 reminder")), qPrintable(ran.out + ran.err));
        const QByteArray saved = fileBytes(remindersPath());
        QVERIFY2(saved.contains("Dentist"), saved.constData());

        // Again: the name is taken, the second one is numbered.
        ran = run({QStringLiteral("--import"), good});
        QCOMPARE(ran.status, 0);
        QVERIFY(fileBytes(remindersPath()).contains("Dentist (2)"));

        const QString out = m_files.filePath(QStringLiteral("out.ics"));
        ran = run({QStringLiteral("--export"), out});
        QCOMPARE(ran.status, 0);
        QVERIFY2(ran.out.startsWith(QStringLiteral("Exported 2 reminders.")), qPrintable(ran.out + ran.err));
        const QByteArray written = fileBytes(out);
        QVERIFY(written.startsWith("BEGIN:VCALENDAR\r\n"));
        QCOMPARE(written.count("BEGIN:VEVENT"), 2);
    }

    // Nothing to import, or another copy running: told, a status that is not 0, nothing changed.
    void nothingImportedChangesNothing_data()
    {
        // Row "damaged" is a cut-off calendar and "only the past" has its single event in 2020;
        // both give status 1. Row "another copy runs" holds a valid calendar but expects 2,
        // because the lock is held.
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("anotherRuns");
        QTest::addColumn<int>("status");
        QTest::newRow("damaged") << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Cut") << false
                                 << 1;
        QTest::newRow("only the past") << calendarWith("Old", "20200101T090000") << false << 1;
        QTest::newRow("another copy runs") << calendarWith("Dentist", "20300310T093000") << true << 2;
    }
    void nothingImportedChangesNothing()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, anotherRuns);
        QFETCH(int, status);
        // Seeds one reminder first, so a reminders file exists whose bytes can be compared
        // afterwards.
        const QString first = file(QStringLiteral("first.ics"), calendarWith("Gym", "20300310T093000"));
        QCOMPARE(run({QStringLiteral("--import"), first}).status, 0);
        const QByteArray before = fileBytes(remindersPath());
        // Same folder and file name as the child's lock. The test process holds it until the
        // QLockFile is destroyed at the end of the test.
        QLockFile lock(QDir(m_runtime.path()).filePath(QStringLiteral("KeldroReminder.lock")));
        if (anotherRuns)
            QVERIFY(lock.tryLock());
        const Ran ran = run({QStringLiteral("--import"), file(QStringLiteral("in.ics"), contents)});
        QCOMPARE(ran.status, status);
        // Every failure row must tell the user something on standard error.
        QVERIFY(!ran.err.isEmpty());
        QCOMPARE(fileBytes(remindersPath()), before);
    }
};

KELDRO_TEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
