// A save of the reminders file that is killed, runs out of disk or meets a read-only folder leaves
// the file whole: the old document or the new one, never a mixture, and no temporary files behind.
#include "app/store/RemindersFile.h"
#include "app/store/RemindersXml.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace store;

namespace {

// The name of the saved file in each test folder. After each save, every check expects it to be
// the only file left there.
const QString kFileName = QStringLiteral("Reminders.xml");

// Builds count reminders whose name, message, type (1 to 4 from i % 4), time text and notify list
// all carry tag and i. Collections with different tags or counts therefore write out to different
// bytes. Each reminder is added under reminderKey of its name, and each message holds '<' and '&'
// for the writer to escape.
std::unique_ptr<Alarms> collection(int count, const QString& tag)
{
    auto alarms = std::make_unique<Alarms>();
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1 reminder %2").arg(tag).arg(i);
        alarms->Add(name, QStringLiteral("Message %1 of %2: <bring> the notes & the keys").arg(i).arg(tag),
                    QString::number(1 + i % 4),
                    QStringLiteral("03-%1-2026 9:%2 AM").arg(1 + i % 28).arg(10 + i % 50),
                    QStringLiteral("/home/me/bell.mp3;%1@example.com;").arg(i), reminderKey(name));
    }
    return alarms;
}

// Returns the whole content, or an empty array when the file cannot be opened, so a missing file
// compares as empty rather than failing.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes nothing and reports nothing when the file cannot be opened; each caller checks the
// outcome through later assertions.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Lists files only, hidden and system ones included and sorted by name, so a leftover file whose
// name starts with a dot still shows up.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The three collections the writer child goes through: the parent's, then two it alternates.
constexpr int kSmall = 10;
// The three sizes differ, so a file found on disk can be matched to exactly one of the three
// documents by its bytes and by its count.
constexpr int kLargeA = 6000;
constexpr int kLargeB = 9000;

// The child that saves over and over until it is killed.
int saveLoop(const QString& path)
{
    // The child builds the same two collections as the parent, so its saves write exactly the
    // bytes the parent compares against.
    RemindersFile file(path);
    const auto a = collection(kLargeA, QStringLiteral("A"));
    const auto b = collection(kLargeB, QStringLiteral("B"));
    // "ready" is printed only once both large collections are built. The parent's random sleep
    // therefore starts when saving starts, not during set-up.
    fputs("ready\n", stdout);
    fflush(stdout);
    // The loop ends only on a failed save, with exit code 1. Otherwise the parent kills it, and
    // QProcess reports that as CrashExit.
    for (int round = 0;; ++round) {
        // Alternating A and B makes every save replace the file with different content, so a file
        // mixing two saves could not match any expected document.
        if (!file.save(round % 2 == 0 ? *a : *b))
            return 1;
    }
}

// The child that meets a full disk or a read-only folder, in a mount namespace of its own when it
// can have one, and reports what it saw, one "name value" line each.
int diskTrouble(const QString& mode, const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    QString method;
    // Only root can take a mount namespace and mount a tmpfs. Without root, a full disk comes from
    // a file-size limit and a read-only folder from folder permissions.
    const bool root = geteuid() == 0;
    // The process gets its own mount namespace and marks every mount private, so the 64 KiB tmpfs
    // over the folder is seen by no other process. Any failed step falls through to the other
    // methods.
    if (root && unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        mount("tmpfs", native.constData(), "tmpfs", 0, "size=64k") == 0)
        method = QStringLiteral("tmpfs");
    else if (mode == QLatin1String("full"))
        method = QStringLiteral("filesize");
    else if (!root)
        method = QStringLiteral("permissions");
    else {
        // Reached only as root with the tmpfs unavailable and the read-only mode asked for;
        // permissions cannot stop root, so the parent skips.
        fputs("method none\n", stdout);
        return 0;
    }
    printf("method %s\n", qPrintable(method));

    // Under tmpfs this path lies on the fresh, empty mount, so the first save creates the file
    // there.
    const QString path = folder + QLatin1Char('/') + kFileName;
    RemindersFile file(path);
    QStringList messages;
    // Each failed save is expected to call the handler once; the messages are joined into one line
    // for the parent.
    file.setSaveFailedHandler([&](const QString& message) { messages << message; });
    const auto small = collection(kSmall, QStringLiteral("S"));
    // This collection is large enough that the parent expects the second and third saves to fail
    // under each method.
    const auto large = collection(2000, QStringLiteral("L"));
    printf("first %s\n", file.save(*small) ? "saved" : "failed");
    // The small document's bytes, for checking that the failed saves left the file as it was.
    const QByteArray before = readAll(path);

    // The trouble begins.
    if (method == QLatin1String("tmpfs") && mode == QLatin1String("readonly"))
        mount("tmpfs", native.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k");
    if (method == QLatin1String("filesize")) {
        // Past the limit, the kernel sends SIGXFSZ, which would end the process. Ignoring it makes
        // the write fail instead, so the save can report the failure.
        signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is set to 32 KiB. The hard limit stays unlimited, so the process may
        // raise the soft limit again afterwards without root.
        const rlimit limit{32 * 1024, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Mode 0555 takes write permission off the folder, so no file can be created, renamed or
    // removed inside it.
    if (method == QLatin1String("permissions"))
        chmod(native.constData(), 0555);

    // Two saves in a row check that a failure also leaves nothing behind that spoils the next
    // attempt.
    printf("second %s\n", file.save(*large) ? "saved" : "failed");
    printf("third %s\n", file.save(*large) ? "saved" : "failed");
    printf("messages %s\n", qPrintable(messages.join(QLatin1Char('|'))));
    printf("file %s\n", readAll(path) == before ? "unchanged" : "changed");
    // A fresh RemindersFile reads the file independently of the one that failed; the parent
    // expects kSmall reminders.
    printf("loaded %d\n", RemindersFile(path).load().alarms->Count());
    // Expected to list only kFileName: a failed save must remove whatever temporary file it made.
    printf("entries %s\n", qPrintable(entries(folder).join(QLatin1Char(','))));

    // The trouble ends: the next save goes through.
    if (method == QLatin1String("tmpfs"))
        mount("tmpfs", native.constData(), "tmpfs", MS_REMOUNT, "size=4m");
    if (method == QLatin1String("filesize")) {
        // Soft and hard limits both unlimited lift the restriction set earlier.
        const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (method == QLatin1String("permissions"))
        chmod(native.constData(), 0755);
    // The same RemindersFile object saves again, so earlier failures must leave it able to save.
    printf("after %s\n", file.save(*large) ? "saved" : "failed");
    printf("loaded-after %d\n", RemindersFile(path).load().alarms->Count());
    printf("entries-after %s\n", qPrintable(entries(folder).join(QLatin1Char(','))));
    fflush(stdout);
    return 0;
}

} // namespace

class TestSaveSurvives : public QObject
{
    Q_OBJECT

private:
    // Set by init for each test function and data row, so the rows never share files.
    QString m_folder;
    QString path() const { return m_folder + QLatin1Char('/') + kFileName; }

private slots:
    void init()
    {
        // The folder is named after the test function, plus the data tag when there is one, and is
        // removed and recreated so no earlier run leaves files in it.
        m_folder = qEnvironmentVariable("KELDRO_DATA_DIR") + QLatin1Char('/') + QTest::currentTestFunction();
        if (QTest::currentDataTag())
            m_folder += QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag());
        QDir(m_folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder));
    }

    void killedSavesLeaveAWholeFile()
    {
        // The exact bytes of each document, built as the child builds them, to match the file
        // found after a kill.
        const QByteArray small = RemindersXml::write(*collection(kSmall, QStringLiteral("S")));
        const QByteArray a = RemindersXml::write(*collection(kLargeA, QStringLiteral("A")));
        const QByteArray b = RemindersXml::write(*collection(kLargeB, QStringLiteral("B")));
        RemindersFile file(path());
        // How long one large save takes here, so that the kills fall all over a save.
        QElapsedTimer timer;
        // One large save is timed so the random sleeps cover about three saves. With a 40 ms save,
        // sleeps fall between 0 and 119 ms. The max with 5 keeps the range from being empty on a
        // fast machine.
        timer.start();
        QVERIFY(file.save(*collection(kLargeB, QStringLiteral("B"))));
        const int saveMs = std::max<int>(5, int(timer.elapsed()));

        // KELDRO_KILL_ROUNDS replaces the default of 60 rounds.
        const int rounds = qEnvironmentVariableIsSet("KELDRO_KILL_ROUNDS")
                               ? qEnvironmentVariableIntValue("KELDRO_KILL_ROUNDS")
                               : 60;
        // A fixed seed repeats the same sequence of sleeps from run to run.
        QRandomGenerator generator(13);
        const auto parentSmall = collection(kSmall, QStringLiteral("S"));
        int sawOld = 0;
        int sawNew = 0;
        for (int round = 0; round < rounds; ++round) {
            // Each round starts from the small document, so finding it after the kill means no
            // child save had completed.
            QVERIFY(file.save(*parentSmall));
            QProcess writer;
            // The test binary starts itself again; main sends --save-loop to saveLoop.
            writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-loop"), path()});
            QVERIFY(writer.waitForStarted());
            QVERIFY(writer.waitForReadyRead(60000));
            QTest::qSleep(generator.bounded(3 * saveMs));
            writer.kill();
            QVERIFY(writer.waitForFinished(60000));
            // CrashExit shows the child was killed, not ended by a failed save of its own.
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            const QByteArray found = readAll(path());
            // Any byte difference from the three whole documents means a save left a partial or
            // mixed file.
            QVERIFY2(found == small || found == a || found == b,
                     qPrintable(QStringLiteral("round %1: a file of %2 bytes that is no document saved")
                                    .arg(round)
                                    .arg(found.size())));
            (found == small ? sawOld : sawNew)++;
            // Loading must succeed as well, with one of the three counts.
            const auto loaded = RemindersFile(path()).load();
            QCOMPARE(loaded.status, RemindersFile::LoadStatus::Loaded);
            QVERIFY(loaded.alarms->Count() == kSmall || loaded.alarms->Count() == kLargeA ||
                    loaded.alarms->Count() == kLargeB);

            // Whatever the killed save left beside the file goes with the next save.
            QVERIFY(file.save(*parentSmall));
            // This parent save must also clear anything the killed child left beside the file.
            QCOMPARE(entries(m_folder).join(QLatin1Char(',')), kFileName);
        }
        qInfo("%d kills: %d left the old file, %d a new one", rounds, sawOld, sawNew);
        // Without a single new file, every kill came before a save finished, and the rounds never
        // tested a replaced file.
        QVERIFY2(sawNew > 0, "no kill came after a save had finished");
    }

    void temporaryFilesOfKilledSavesAreCleared_data()
    {
        // Each row names a file planted beside the reminders file, its content, and whether the
        // next save must delete it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("cleared");
        // The first 900 bytes of a 50-reminder document: a document cut off partway.
        const QByteArray partial = RemindersXml::write(*collection(50, QStringLiteral("T"))).left(900);
        const QByteArray whole = RemindersXml::write(*collection(3, QStringLiteral("W")));
        // The cleared rows pair a six-character suffix mixing letters and digits with content that
        // is empty, part of a document or a whole one. Each kept row differs from these in name or
        // in content.
        QTest::newRow("cut short") << "Reminders.xml.aB3dE9" << partial << true;
        QTest::newRow("cut short in the declaration") << "Reminders.xml.aB3dE8" << partial.left(12) << true;
        QTest::newRow("nothing written yet") << "Reminders.xml.Q1w2E3" << QByteArray() << true;
        // Killed after the whole document was written, as it was being put in place.
        QTest::newRow("whole, not yet in place") << "Reminders.xml.Zz9Yy8" << whole << true;
        QTest::newRow("a copy named with a word") << "Reminders.xml.backup" << whole << false;
        QTest::newRow("someone else's content") << "Reminders.xml.X1y2Z3" << QByteArray("my notes") << false;
        QTest::newRow("another name") << "Reminders.xml.bak" << partial << false;
        QTest::newRow("set aside by the program")
            << "Reminders.unreadable-20260307-101500.xml" << partial << false;
        QTest::newRow("another file's temporary") << "Other.xml.aB3dE9" << partial << false;
    }
    void temporaryFilesOfKilledSavesAreCleared()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, cleared);
        RemindersFile file(path());
        // A first save makes the reminders file exist before the stray file is planted.
        QVERIFY(file.save(*collection(2, QStringLiteral("S"))));
        writeAll(m_folder + QLatin1Char('/') + name, content);
        // The second save is the one expected to remove the planted file, or leave it.
        QVERIFY(file.save(*collection(3, QStringLiteral("S"))));
        QCOMPARE(QFileInfo::exists(m_folder + QLatin1Char('/') + name), !cleared);
        // A kept file must also keep its content byte for byte.
        if (!cleared)
            QCOMPARE(readAll(m_folder + QLatin1Char('/') + name), content);
        // The planted file must never change what loads: the three reminders of the second save.
        QCOMPARE(RemindersFile(path()).load().alarms->Count(), 3);
    }

    void diskTroubleKeepsTheFile_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("full disk") << "full";
        QTest::newRow("read-only folder") << "readonly";
    }
    void diskTroubleKeepsTheFile()
    {
        QFETCH(QString, mode);
        QProcess child;
        // The child gets its own process, so its mount namespace, file-size limit and permission
        // changes never reach the test runner.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--disk"), mode, m_folder});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QMap<QString, QString> seen;
        // Each line is split at its first space into a name and the rest. The "messages" value can
        // hold spaces, and lines with no space or a leading space are dropped.
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const qsizetype space = line.indexOf(' ');
            if (space > 0)
                seen.insert(QString::fromUtf8(line.left(space)), QString::fromUtf8(line.mid(space + 1)));
        }
        if (seen.value(QStringLiteral("method")) == QLatin1String("none"))
            QSKIP("a read-only folder cannot be made here");
        qInfo("by %s", qPrintable(seen.value(QStringLiteral("method"))));
        QCOMPARE(seen.value(QStringLiteral("first")), QStringLiteral("saved"));
        QCOMPARE(seen.value(QStringLiteral("second")), QStringLiteral("failed"));
        QCOMPARE(seen.value(QStringLiteral("third")), QStringLiteral("failed"));
        // Exactly two messages, one for each failed save; the successful saves add none.
        QCOMPARE(seen.value(QStringLiteral("messages")),
                 QStringLiteral("Unable to save Reminders.|Unable to save Reminders."));
        QCOMPARE(seen.value(QStringLiteral("file")), QStringLiteral("unchanged"));
        QCOMPARE(seen.value(QStringLiteral("loaded")), QString::number(kSmall));
        QCOMPARE(seen.value(QStringLiteral("entries")), kFileName);
        QCOMPARE(seen.value(QStringLiteral("after")), QStringLiteral("saved"));
        // Once the trouble ends, the same object writes the 2000-reminder collection, and it loads
        // back in full.
        QCOMPARE(seen.value(QStringLiteral("loaded-after")), QStringLiteral("2000"));
        QCOMPARE(seen.value(QStringLiteral("entries-after")), kFileName);
    }
};

int main(int argc, char* argv[])
{
    // The save-loop child needs a QCoreApplication but no test environment.
    if (argc == 3 && qstrcmp(argv[1], "--save-loop") == 0) {
        QCoreApplication app(argc, argv);
        return saveLoop(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 4 && qstrcmp(argv[1], "--disk") == 0) {
        // The mount namespace is taken before any thread starts.
        const QString mode = QString::fromLocal8Bit(argv[2]);
        // The disk child gets neither a QCoreApplication nor a TestEnvironment. unshare with
        // CLONE_NEWNS fails in a process whose threads share filesystem state.
        const QString folder = QString::fromLocal8Bit(argv[3]);
        return diskTrouble(mode, folder);
    }
    // The test environment is set up only for the test run itself, before the application object.
    testsupport::TestEnvironment environment;
    QCoreApplication app(argc, argv);
    TestSaveSurvives tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_savesurvives.moc"
