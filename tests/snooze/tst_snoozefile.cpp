// The snoozes file: its times, what a damaged file still gives, writing it whole; the texts of a
// snooze; the minute kept from run to run.
#include "app/scheduler/WallClock.h"
#include "app/snooze/CheckedMinute.h"
#include "app/snooze/SnoozeFile.h"
#include "app/snooze/SnoozeKeeper.h"
#include "app/snooze/SnoozeText.h"
#include "app/store/DataLocation.h"
#include "app/store/ReminderBook.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace snooze;

namespace {

class FixedClock : public scheduler::WallClock
{
public:
    // Returns whatever at holds, so SnoozeKeeper sees one fixed moment.
    QDateTime now() const override { return at; }
    QDateTime at;
};

QDateTime local(int month, int day, int hour, int minute, int second = 0)
{
    // Local-time moment in 2026, the year every row below uses.
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second));
}

// Identity as sixteen lower-case hexadecimal digits, the form the snoozes file uses and that
// describe prints back through toString.
const QByteArray kId = "00000000000000a1";

// "checked <time>; snooze <id> <due> <until>; ..." with "damaged" at the end when it is.
QString describe(const SnoozeFile::Reading& reading)
{
    QStringList parts;
    // An invalid last-checked time adds no part, so a reading with nothing in it describes as an
    // empty string.
    if (reading.state.lastChecked.isValid())
        parts << QStringLiteral("checked ") +
                     QString::fromLatin1(SnoozeFile::timeText(reading.state.lastChecked));
    for (const PendingSnooze& snooze : reading.state.snoozes)
        parts << QStringLiteral("snooze %1 %2 %3")
                     .arg(snooze.id.toString(), QString::fromLatin1(SnoozeFile::timeText(snooze.dueMinute)),
                          QString::fromLatin1(SnoozeFile::timeText(snooze.until)));
    // The damaged mark always comes last, after whatever was still read.
    if (reading.damaged)
        parts << QStringLiteral("damaged");
    return parts.join(QStringLiteral("; "));
}

} // namespace

class TestSnoozeFile : public QObject
{
    Q_OBJECT

private slots:
    // Rows with an invalid moment must not read as a time; the three valid rows name one instant,
    // 14:30 UTC, through three different offsets.
    void timesReadBackAsTheSameMoment_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDateTime>("moment"); // invalid: not a time
        const QDateTime winter = QDateTime(QDate(2026, 3, 7), QTime(14, 30), Qt::UTC);
        QTest::newRow("offset") << QByteArray("2026-03-07T09:30:00-05:00") << winter;
        QTest::newRow("another zone's offset") << QByteArray("2026-03-07T15:30:00+01:00") << winter;
        QTest::newRow("UTC") << QByteArray("2026-03-07T14:30:00Z") << winter;
        QTest::newRow("no offset") << QByteArray("2026-03-07T09:30:00") << QDateTime();
        QTest::newRow("no seconds") << QByteArray("2026-03-07T09:30-05:00") << QDateTime();
        QTest::newRow("no such day") << QByteArray("2026-02-30T09:30:00-05:00") << QDateTime();
        QTest::newRow("hour 24") << QByteArray("2026-03-07T24:00:00-05:00") << QDateTime();
        QTest::newRow("offset too far") << QByteArray("2026-03-07T09:30:00-15:00") << QDateTime();
        QTest::newRow("offset minutes 60") << QByteArray("2026-03-07T09:30:00-05:60") << QDateTime();
        QTest::newRow("before 1970") << QByteArray("1969-12-31T23:59:59Z") << QDateTime();
        QTest::newRow("far year") << QByteArray("9999-12-31T23:59:59Z") << QDateTime();
        QTest::newRow("signs in numbers") << QByteArray("2026-+3-07T09:30:00-05:00") << QDateTime();
        QTest::newRow("space in place of T") << QByteArray("2026-03-07 09:30:00-05:00") << QDateTime();
        QTest::newRow("empty") << QByteArray() << QDateTime();
    }
    void timesReadBackAsTheSameMoment()
    {
        QFETCH(QByteArray, text);
        QFETCH(QDateTime, moment);
        const QDateTime read = SnoozeFile::readTime(text);
        // Validity must agree first; only valid rows go on to compare the moment itself.
        QCOMPARE(read.isValid(), moment.isValid());
        if (!moment.isValid())
            return;
        QCOMPARE(read, moment);
        // readTime gives local time whatever offset the text carried, and timeText writes the
        // local offset, so 14:30 UTC comes back as 09:30:00-05:00 in a zone at -05:00 on this day.
        QCOMPARE(read.timeSpec(), Qt::LocalTime);
        // Written in this time zone's offset, and read back as the same moment.
        QCOMPARE(SnoozeFile::timeText(read), QByteArray("2026-03-07T09:30:00-05:00"));
        QCOMPARE(SnoozeFile::readTime(SnoozeFile::timeText(read)), moment);
    }

    void summerTimeIsWrittenWithItsOffset()
    {
        // July is written with -04:00, one hour less behind UTC than the -05:00 of March.
        QCOMPARE(SnoozeFile::timeText(local(7, 4, 21, 5, 9)), QByteArray("2026-07-04T21:05:09-04:00"));
        // Both passes through the hour that the end of summer time repeats stay apart.
        const QDateTime first = QDateTime(QDate(2026, 11, 1), QTime(5, 30), Qt::UTC).toLocalTime();
        const QDateTime second = first.addSecs(3600);
        QCOMPARE(SnoozeFile::timeText(first), QByteArray("2026-11-01T01:30:00-04:00"));
        QCOMPARE(SnoozeFile::timeText(second), QByteArray("2026-11-01T01:30:00-05:00"));
        // Reading the second pass back gives the second pass, not the earlier 01:30.
        QCOMPARE(SnoozeFile::readTime(SnoozeFile::timeText(second)), second);
    }

    void damagedFilesKeepWhatCanBeRead_data()
    {
        // Each row pairs file content with the describe text expected from reading it: what parses
        // is kept, and anything rejected adds the damaged mark.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("read");
        // First line naming the format at version 1; every accepted file starts with it.
        const QByteArray header = "Keldro reminder snoozes 1\n";
        const QByteArray checked = "checked 2026-03-07T09:31:00-05:00\n";
        const QByteArray snooze = "snooze " + kId + " 2026-03-07T09:30:00-05:00 2026-03-07T09:35:00-05:00\n";
        const QString checkedRead = QStringLiteral("checked 2026-03-07T09:31:00-05:00");
        const QString snoozeRead =
            QStringLiteral("snooze 00000000000000a1 2026-03-07T09:30:00-05:00 2026-03-07T09:35:00-05:00");

        QTest::newRow("whole") << header + checked + snooze << checkedRead + "; " + snoozeRead;
        // A header alone, or an empty file, reads as nothing and is not damaged.
        QTest::newRow("header only") << header << QString();
        QTest::newRow("empty file") << QByteArray() << QString();
        // Any other first line, a version 2 header included, rejects the whole file, even the
        // valid checked line after it.
        QTest::newRow("another kind")
            << QByteArray("<?xml version=\"1.0\"?>\n") + checked << QStringLiteral("damaged");
        QTest::newRow("another version")
            << QByteArray("Keldro reminder snoozes 2\n") + checked << QStringLiteral("damaged");
        // left(40) cuts the snooze line inside its first time ("2026-03-07T09:30"), so that line
        // is dropped while the checked line before it stays.
        QTest::newRow("cut in the last line")
            << header + checked + snooze.left(40) << checkedRead + QStringLiteral("; damaged");
        QTest::newRow("a bad minute keeps the snoozes")
            << header + "checked yesterday\n" + snooze << snoozeRead + QStringLiteral("; damaged");
        // When the checked minute appears twice the first is kept and the second only marks the
        // file damaged; a repeated snooze is handled the same way.
        QTest::newRow("two minutes: the first") << header + checked + "checked 2026-03-08T09:31:00-05:00\n"
                                                << checkedRead + QStringLiteral("; damaged");
        QTest::newRow("null identity")
            << header + "snooze 0000000000000000 2026-03-07T09:30:00-05:00 2026-03-07T09:35:00-05:00\n"
            << QStringLiteral("damaged");
        QTest::newRow("upper-case identity")
            << header + "snooze 00000000000000A1 2026-03-07T09:30:00-05:00 2026-03-07T09:35:00-05:00\n"
            << QStringLiteral("damaged");
        // A snooze line lacking its until time is dropped, but the checked line after it is still
        // read.
        QTest::newRow("missing its time back")
            << header + "snooze " + kId + " 2026-03-07T09:30:00-05:00\n" + checked
            << checkedRead + QStringLiteral("; damaged");
        QTest::newRow("a snooze twice: the first")
            << header + snooze + QByteArray(snooze).replace("09:35", "09:45")
            << snoozeRead + QStringLiteral("; damaged");
        // A carriage return before the newline is accepted without marking damage.
        QTest::newRow("line ends of another system") << header + checked.chopped(1) + "\r\n" << checkedRead;
        QTest::newRow("unknown line") << header + "wake 2026-03-07T09:30:00-05:00\n" + checked
                                      << checkedRead + QStringLiteral("; damaged");
        // Three NUL bytes make one bad line; the lines after it are still read.
        QTest::newRow("zero bytes") << header + QByteArray(3, '\0') + "\n" + checked
                                    << checkedRead + QStringLiteral("; damaged");
    }
    void damagedFilesKeepWhatCanBeRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, read);
        const SnoozeFile::Reading reading = SnoozeFile::read(content);
        QCOMPARE(describe(reading), read);
        // What was read is written whole, and reads back the same.
        const QByteArray written = SnoozeFile::document(reading.state);
        const SnoozeFile::Reading again = SnoozeFile::read(written);
        // Even a damaged reading writes out as a file that reads undamaged, and writing that again
        // gives the same bytes.
        QVERIFY(!again.damaged);
        QCOMPARE(again.state.lastChecked, reading.state.lastChecked);
        QVERIFY(again.state.snoozes == reading.state.snoozes);
        QCOMPARE(SnoozeFile::document(again.state), written);
    }

    void fileBesideTheReminders()
    {
        // The snoozes file sits beside the reminders file, with the extension changed to .snoozes.
        QCOMPARE(SnoozeFile::pathBeside(QStringLiteral("/data/Keldro/Reminders.xml")),
                 QStringLiteral("/data/Keldro/Reminders.snoozes"));
    }

    // A file that cannot be read, or is far too large, neither stops the start nor starts a
    // catch-up; the first save puts a whole file in its place.
    void unreadableFileNeverBlocksTheStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("garbage") << QStringLiteral("garbage");
        QTest::newRow("too large") << QStringLiteral("large");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("not readable") << QStringLiteral("closed");
    }
    void unreadableFileNeverBlocksTheStart()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString reminders = folder.filePath(QStringLiteral("Reminders.xml"));
        const QString path = SnoozeFile::pathBeside(reminders);
        // A directory takes the file's place, so there is no file to open at the path.
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray content = "Keldro reminder snoozes 1\nchecked 2026-03-07T09:31:00-05:00\n";
            // Bytes not in the file's format replace the valid content entirely.
            if (kind == QLatin1String("garbage"))
                content = QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(5000, '\xff');
            if (kind == QLatin1String("large"))
                content += QByteArray(SnoozeFile::kMaxFileBytes, '\n');
            file.write(content);
            file.close();
            if (kind == QLatin1String("closed")) {
                // File permissions do not stop root from reading, so this case cannot be made and
                // is skipped.
                if (geteuid() == 0)
                    QSKIP("root reads every file");
                // Write-only for the owner: the file exists but cannot be opened for reading.
                QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
            }
        }
        FixedClock clock;
        clock.at = local(3, 7, 10, 0);
        store::ReminderBook book(reminders);
        SnoozeKeeper keeper(clock, book, path);
        // Whatever the file's state, start() must give an invalid time and leave no snoozes
        // pending.
        QVERIFY(!keeper.start().isValid());
        QVERIFY(keeper.pending().empty());
        // The save checks below run only for the kinds where a file was written.
        if (kind == QLatin1String("folder"))
            return;
        // Read permission is given back so load can check what keep wrote.
        QFile::setPermissions(path, QFileDevice::WriteOwner | QFileDevice::ReadOwner);
        // keep saves the given minute, putting a whole file in place of the unreadable or
        // oversized one.
        QVERIFY(keeper.keep(local(3, 7, 10, 0)));
        const std::optional<SnoozeFile::Reading> written = SnoozeFile::load(path);
        QVERIFY(written && !written->damaged);
        QCOMPARE(written->state.lastChecked, local(3, 7, 10, 0));
    }

    // A save that cannot be made whole (the disk full: here a limit on the size of files) leaves
    // the file as it was, and nothing beside it.
    void failedSaveLeavesTheFileAsItWas()
    {
        QTemporaryDir folder;
        const QString path = SnoozeFile::pathBeside(folder.filePath(QStringLiteral("Reminders.xml")));
        SnoozeState before;
        before.lastChecked = local(3, 7, 9, 0);
        QVERIFY(SnoozeFile::save(path, before));
        SnoozeState after;
        after.lastChecked = local(3, 7, 9, 45);
        // One hundred snoozes make the new document larger than 4096 bytes, well past the
        // 1024-byte file size limit set below.
        for (quint64 i = 1; i <= 100; ++i)
            after.snoozes.push_back({store::ReminderId(i), local(3, 7, 9, 0), local(3, 7, 10, 0)});
        QVERIFY(SnoozeFile::document(after).size() > 4096);

        rlimit was{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &was), 0);
        // SIGXFSZ is ignored so that passing the limit makes the write fail instead of ending the
        // test process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = was;
        // Only the soft limit is lowered, and the saved values in was are put back right after the
        // save.
        small.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = SnoozeFile::save(path, after);
        // Limit and handler are restored before any check, so a failing check cannot leave them in
        // place.
        setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!saved);
        // The file still holds the 9:00 minute saved first, and the folder, hidden files included,
        // holds no other file than it.
        QCOMPARE(SnoozeFile::load(path)->state.lastChecked, local(3, 7, 9, 0));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Reminders.snoozes"});
    }

    void snoozeTexts_data()
    {
        // Texts in the C locale: snoozedFrom names the due time, adding "yesterday" or the date
        // when due lies one or more days before until; snoozedUntil names until, adding the date
        // when it is not on now's day.
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QDateTime>("until");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("pending");
        QTest::newRow("the same morning")
            << local(3, 7, 9, 30) << local(3, 7, 9, 45, 20) << local(3, 7, 9, 31) << "Snoozed from 9:30 AM"
            << "Snoozed until 9:45 AM";
        QTest::newRow("noon and midnight")
            << local(3, 7, 0, 5) << local(3, 7, 12, 0) << local(3, 7, 11, 0) << "Snoozed from 12:05 AM"
            << "Snoozed until 12:00 PM";
        QTest::newRow("back after midnight") << local(3, 7, 23, 50) << local(3, 8, 0, 50)
                                             << local(3, 7, 23, 51) << "Snoozed from yesterday at 11:50 PM"
                                             << "Snoozed until Mar 8th at 12:50 AM";
        // Due two days before until, so the date is named instead of "yesterday"; until is on
        // now's day, so it shows the time alone.
        QTest::newRow("a late alert from days before")
            << local(3, 1, 21, 0) << local(3, 3, 8, 15) << local(3, 3, 8, 0)
            << "Snoozed from Mar 1st at 9:00 PM"
            << "Snoozed until 8:15 AM";
    }
    void snoozeTexts()
    {
        QFETCH(QDateTime, due);
        QFETCH(QDateTime, until);
        QFETCH(QDateTime, now);
        QFETCH(QString, from);
        QFETCH(QString, pending);
        const QLocale c = QLocale::c();
        QCOMPARE(SnoozeText::snoozedFrom(due, until, c), from);
        QCOMPARE(SnoozeText::snoozedUntil(until, now, c), pending);
        // alertMessage puts the snoozedFrom text first and the reminder's text on the next line;
        // with no text it is that first line alone.
        QCOMPARE(SnoozeText::alertMessage(QStringLiteral("Call first"), due, until, c),
                 from + "\nCall first");
        QCOMPARE(SnoozeText::alertMessage(QString(), due, until, c), from);
    }

    // Which minutes count as tested by the run before, whose last minute tested was `kept`.
    void minutesTestedBefore_data()
    {
        QTest::addColumn<QDateTime>("kept");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<bool>("tested");
        QTest::addColumn<QDateTime>("catchUpSince");
        // 01:30 local on the first pass through the hour repeated at the end of summer time, as in
        // summerTimeIsWrittenWithItsOffset.
        const QDateTime repeatedFirst = QDateTime(QDate(2026, 11, 1), QTime(5, 30), Qt::UTC).toLocalTime();
        // A due minute after the kept one was not tested, and catch-up starts from the kept
        // minute.
        QTest::newRow("after the kept minute")
            << local(3, 7, 9, 30) << local(3, 7, 9, 40) << local(3, 7, 9, 31) << false << local(3, 7, 9, 30);
        QTest::newRow("the kept minute")
            << local(3, 7, 9, 30) << local(3, 7, 9, 40) << local(3, 7, 9, 30) << true << local(3, 7, 9, 30);
        // With now an hour and a half before the kept minute, a due minute earlier than the kept
        // one counts as tested and no catch-up is offered.
        QTest::newRow("clock set back")
            << local(3, 7, 9, 30) << local(3, 7, 8, 0) << local(3, 7, 9, 0) << true << QDateTime();
        // The second pass through 01:30 counts as tested while 01:31 of that pass does not, and
        // catch-up still starts from the first 01:30.
        QTest::newRow("repeated hour, second pass") << repeatedFirst << repeatedFirst.addSecs(3600 - 600)
                                                    << repeatedFirst.addSecs(3600) << true << repeatedFirst;
        QTest::newRow("repeated hour, a minute after the kept one")
            << repeatedFirst << repeatedFirst.addSecs(3600 - 600) << repeatedFirst.addSecs(3660) << false
            << repeatedFirst;
        // A kept minute in December, months ahead of a March clock, is dropped: nothing counts as
        // tested and there is no catch-up.
        QTest::newRow("kept minute far ahead of the clock: forgotten")
            << local(12, 7, 9, 30) << local(3, 7, 9, 40) << local(3, 7, 9, 31) << false << QDateTime();
        // Seconds in the kept time are dropped, so 9:30:40 is kept as the 9:30 minute and catch-up
        // starts at 9:30:00.
        QTest::newRow("kept minute with seconds") << local(3, 7, 9, 30, 40) << local(3, 7, 9, 40)
                                                  << local(3, 7, 9, 30) << true << local(3, 7, 9, 30);
        QTest::newRow("none kept") << QDateTime() << local(3, 7, 9, 40) << local(3, 7, 9, 30) << false
                                   << QDateTime();
    }
    void minutesTestedBefore()
    {
        QFETCH(QDateTime, kept);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, due);
        QFETCH(bool, tested);
        QFETCH(QDateTime, catchUpSince);
        CheckedMinute minute;
        minute.begin(kept, now);
        QCOMPARE(minute.testedBefore(due), tested);
        QCOMPARE(minute.catchUpSince(now), catchUpSince);
        // The minute kept only moves forward.
        const QDateTime was = minute.minute();
        // note refuses a minute before the kept one, or no minute when none is kept, and leaves
        // minute() as it was; a minute a week past now is accepted.
        QVERIFY(!minute.note(was.isValid() ? was.addSecs(-60) : QDateTime()));
        QCOMPARE(minute.minute(), was);
        QVERIFY(minute.note(now.addSecs(7 * 24 * 3600)));
    }
};

KELDRO_TEST_GUILESS_MAIN(TestSnoozeFile)
#include "tst_snoozefile.moc"
