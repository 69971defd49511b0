// Calendar files of another program: calcurse (a calendar of the terminal, from Debian) writes a
// few appointments, made here in its own data files, as a calendar file that is read here; and it
// reads a file written here into its own appointments.
#include "app/calendar/CalendarExport.h"
#include "app/calendar/CalendarImport.h"
#include "app/calendar/ImportSummary.h"
#include "app/scheduler/DueTest.h"
#include "tests/calendar/CalendarTestData.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace calendar;

namespace {

// A fixed "now", so which events count as in the past stays the same whenever the test runs.
QDateTime now()
{
    return QDateTime(QDate(2026, 3, 1), QTime(12, 0));
}

// A local wall-clock time, matching the floating times that the calendar files carry.
QDateTime local(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

class tst_CalendarForeign : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsItsFile();
    void itReadsOurs();

private:
    // Runs calcurse on the data and configuration folder `folder`; its standard output.
    QByteArray calcurse(const QString& folder, const QStringList& arguments);
    void writeFile(const QString& path, const QByteArray& data);

    QString m_program;
};

void tst_CalendarForeign::initTestCase()
{
    // Searches PATH; when calcurse is absent, QFAIL fails initTestCase, and then no test function
    // runs.
    m_program = QStandardPaths::findExecutable(QStringLiteral("calcurse"));
    if (m_program.isEmpty())
        QFAIL("calcurse is missing: scripts/install-deps.sh installs it");
}

QByteArray tst_CalendarForeign::calcurse(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME is pointed at the folder as well, keeping calcurse's run away from the real home
    // folder.
    environment.insert(QStringLiteral("HOME"), folder);
    process.setProcessEnvironment(environment);
    // -D and -C give calcurse the folder as its data and configuration directories.
    process.start(m_program,
                  QStringList{QStringLiteral("-D"), folder, QStringLiteral("-C"), folder} + arguments);
    // Waits up to 60 s; a timeout, a crash or a nonzero exit logs stderr and returns an empty
    // array, which the callers' later checks then fail on.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << "calcurse" << arguments << "failed:" << process.readAllStandardError();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// QVERIFY and QCOMPARE return only from this helper, so the calling test goes on after a failed
// write while the failure stays recorded.
void tst_CalendarForeign::writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

void tst_CalendarForeign::readsItsFile()
{
    // The appointments in calcurse's own files: "!" asks for its alarm, ">" names a note (the
    // description) in notes/, "{1D}" and the like repeat.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("notes")));
    // The note's file name in notes/ is this hex text, which the appointment line refers to after
    // ">".
    const QString note = QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f901234567");
    writeFile(folder.filePath(QStringLiteral("notes/") + note), "Bring the X-rays\n");
    // Each line is start -> end, an optional repeat in braces, an optional ">" note, then "!"
    // (alarm) or "|" (none) before the name; the last line is a whole-day item with no clock time.
    writeFile(folder.filePath(QStringLiteral("apts")),
              "03/15/2026 @ 09:30 -> 03/15/2026 @ 10:00 >" + note.toLatin1() +
                  " !Dentist\n"
                  "03/16/2026 @ 08:00 -> 03/16/2026 @ 08:30 {1D} |Daily standup\n"
                  "03/17/2026 @ 14:15 -> 03/17/2026 @ 15:00 {1W} |Weekly review\n"
                  "03/18/2026 @ 19:45 -> 03/18/2026 @ 20:00 {1M -> 12/31/2027} |Rent\n"
                  "03/19/2026 @ 07:00 -> 03/19/2026 @ 07:30 {1Y} |Birthday call\n"
                  "03/20/2026 @ 07:00 -> 03/20/2026 @ 07:30 {2W} |Fortnightly\n"
                  "02/10/2026 @ 10:00 -> 02/10/2026 @ 11:00 |Old meeting\n"
                  "03/20/2026 [1] Holiday\n");
    writeFile(folder.filePath(QStringLiteral("todo")), "[3] Buy milk\n");

    // --read-only keeps calcurse from changing its files; -xical writes the calendar to standard
    // output.
    const QByteArray file =
        calcurse(folder.path(), {QStringLiteral("--read-only"), QStringLiteral("-xical")});
    // The output is the failure message, so whatever calcurse printed shows when the check fails.
    QVERIFY2(file.startsWith("BEGIN:VCALENDAR"), file.constData());
    QVERIFY(file.contains("PRODID:-//calcurse"));

    const ImportResult result = importCalendar(file, now());
    QCOMPARE(result.error, ImportError::None);

    struct Expected
    {
        QString name;
        QString message;
        QString kind;
        QDateTime at;
    };
    // Only Dentist is marked "!", so only its time moves back: 9:30 becomes 9:25; the "|" items
    // keep their start times, and Rent's end date still leaves it Monthly.
    const QList<Expected> expected = {
        // Its alarm comes five minutes before.
        {QStringLiteral("Dentist"), QStringLiteral("Bring the X-rays"), store::AlarmTypes::OneTime,
         local(2026, 3, 15, 9, 25)},
        {QStringLiteral("Daily standup"), QStringLiteral("Daily standup"), store::AlarmTypes::Daily,
         local(2026, 3, 16, 8, 0)},
        {QStringLiteral("Weekly review"), QStringLiteral("Weekly review"), store::AlarmTypes::Weekly,
         local(2026, 3, 17, 14, 15)},
        {QStringLiteral("Rent"), QStringLiteral("Rent"), store::AlarmTypes::Monthly,
         local(2026, 3, 18, 19, 45)},
    };
    // Exactly four: the yearly, the two-weekly and the past appointment and the timeless items
    // must not appear.
    QCOMPARE(result.reminders.size(), size_t(expected.size()));
    for (const Expected& item : expected) {
        const auto found =
            std::find_if(result.reminders.begin(), result.reminders.end(),
                         [&](const ImportedReminder& r) { return r.alarm.AlarmName() == item.name; });
        QVERIFY2(found != result.reminders.end(), qPrintable(item.name));
        QCOMPARE(found->alarm.AlarmDescription().trimmed(), item.message);
        QCOMPARE(found->alarm.AlarmType(), item.kind);
        QCOMPARE(found->alarm.AlarmTime(), calendartest::wizardText(item.at));
        // isDue at the expected time checks that the reminder fires then, beyond matching its
        // text.
        QVERIFY(scheduler::isDue(found->alarm, item.at));
    }

    ImportSummary summary;
    summary.add(QStringLiteral("calcurse.ics"), result);
    QCOMPARE(
        summary.text(),
        QStringLiteral("Imported 4 reminders. Left out 5: 1 with a yearly rule, 1 repeating less often than "
                       "every day, week or month, 1 in the past, 2 without a time."));
}

void tst_CalendarForeign::itReadsOurs()
{
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("apts")), QByteArray());
    writeFile(folder.filePath(QStringLiteral("todo")), QByteArray());
    struct Reminder
    {
        QString name;
        QString message;
        QString kind;
        QDateTime at;
        QByteArray repeat; // as calcurse writes it
    };
    // Pills starts years before now and must still round-trip as a daily repeat, and Dentist's
    // two-line message must keep its line break.
    const QList<Reminder> reminders = {
        {QStringLiteral("Dentist"), QStringLiteral("Bring the X-rays\nand the form"),
         store::AlarmTypes::OneTime, local(2026, 3, 15, 9, 30), QByteArray()},
        {QStringLiteral("Pills"), QStringLiteral("Two of them"), store::AlarmTypes::Daily,
         local(2019, 1, 10, 7, 15), "{1D}"},
        {QStringLiteral("Review"), QStringLiteral("Room 4"), store::AlarmTypes::Weekly,
         local(2026, 3, 3, 18, 0), "{1W}"},
        {QStringLiteral("Rent"), QStringLiteral("Pay it"), store::AlarmTypes::Monthly,
         local(2026, 1, 31, 20, 45), "{1M}"},
    };
    std::vector<ExportItem> items;
    // Each export item is the alarm plus its UID, here the name followed by "@test".
    for (const Reminder& reminder : reminders)
        items.push_back(
            {store::Alarm(reminder.name, reminder.message, reminder.kind,
                          calendartest::wizardText(reminder.at), QStringLiteral("ann@example.com;")),
             reminder.name + QStringLiteral("@test")});
    const QString ours = folder.filePath(QStringLiteral("ours.ics"));
    writeFile(ours, exportCalendar(items, now()).data);
    // -i imports our file into the folder's apts and notes; its output is not used, and the result
    // is checked through those files.
    calcurse(folder.path(), {QStringLiteral("-q"), QStringLiteral("-i"), ours});

    // Its appointments: one per reminder, at the reminder's date and time, repeating alike, with
    // its alarm, and the message as the appointment's note.
    QFile apts(folder.filePath(QStringLiteral("apts")));
    QVERIFY(apts.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = apts.readAll().split('\n');
    // Groups: 1 date, 2 time, 3 the optional repeat in braces, 4 the note's hex file name, 5 "!"
    // or "|", 6 the name.
    static const QRegularExpression line(QStringLiteral(
        R"(^(\d\d/\d\d/\d{4}) @ (\d\d:\d\d) -> \S+ @ \S+ ?(\{[^}]*\})? ?>([0-9a-f]+) ([!|])(.*)$)"));
    int matched = 0;
    for (const Reminder& reminder : reminders) {
        for (const QByteArray& text : lines) {
            const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
            // Skips lines that don't match, such as the empty one after the last "\n", and lines
            // for other reminders.
            if (!match.hasMatch() || match.captured(6) != reminder.name)
                continue;
            // Counted over all names, so the total below equals the reminder count only when each
            // name's line is found once.
            ++matched;
            QCOMPARE(match.captured(1), reminder.at.toString(QStringLiteral("MM/dd/yyyy")));
            QCOMPARE(match.captured(2), reminder.at.toString(QStringLiteral("HH:mm")));
            // An unmatched group 3 gives an empty string, so a one-time reminder compares equal to
            // its empty repeat.
            QCOMPARE(match.captured(3).toUtf8(), reminder.repeat);
            // "!" shows that calcurse kept the alarm that our file asked for.
            QCOMPARE(match.captured(5), QStringLiteral("!"));
            QFile note(folder.filePath(QStringLiteral("notes/") + match.captured(4)));
            QVERIFY(note.open(QIODevice::ReadOnly));
            // trimmed drops the note file's trailing newline; a line break inside the message must
            // survive.
            QCOMPARE(QString::fromUtf8(note.readAll()).trimmed(), reminder.message);
        }
    }
    QCOMPARE(matched, reminders.size());

    // And back again, through its own file: the same reminders, its alarm five minutes before.
    const ImportResult back = importCalendar(
        calcurse(folder.path(), {QStringLiteral("--read-only"), QStringLiteral("-xical")}), now());
    // calcurse's export of our reminders must give back exactly four.
    QCOMPARE(back.reminders.size(), size_t(reminders.size()));
    for (const Reminder& reminder : reminders) {
        const auto found =
            std::find_if(back.reminders.begin(), back.reminders.end(),
                         [&](const ImportedReminder& r) { return r.alarm.AlarmName() == reminder.name; });
        QVERIFY2(found != back.reminders.end(), qPrintable(reminder.name));
        QCOMPARE(found->alarm.AlarmType(), reminder.kind);
        QCOMPARE(found->alarm.AlarmDescription(), reminder.message);
        // 300 s is calcurse's five minutes: Dentist's 9:30 comes back as 9:25, and Pills' 7:15 as
        // 7:10.
        QCOMPARE(found->alarm.AlarmTime(), calendartest::wizardText(reminder.at.addSecs(-300)));
    }
}

KELDRO_TEST_GUILESS_MAIN(tst_CalendarForeign)
#include "tst_calendarforeign.moc"
