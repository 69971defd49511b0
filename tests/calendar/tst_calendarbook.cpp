// Calendar files in and out of the reminder book: an import is one step (all added and saved once,
// or nothing), names already there get a number, and an export's UIDs follow the reminders'
// identities through renames and restarts.
#include "app/calendar/BookCalendar.h"
#include "app/store/DataLocation.h"
#include "app/store/RemindersFile.h"
#include "tests/calendar/CalendarTestData.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace calendar;
using store::ReminderBook;

namespace {

// A fixed "now" passed to every import and export, so which events count as in the past never
// depends on when the test runs.
QDateTime now()
{
    return QDateTime(QDate(2026, 3, 1), QTime(12, 0));
}

// Returns the whole file, or an empty array when it can't be opened, so a missing file and an
// empty file compare alike.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened and every byte was written; Truncate drops longer earlier contents
// left at the same path.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// One event in the "\n" form that calendarOf turns into CR LF; the start has no zone suffix, so it
// is a floating local time.
QByteArray vevent(const QByteArray& uid, const QByteArray& summary, const QByteArray& start)
{
    return "BEGIN:VEVENT\nUID:" + uid + "\nDTSTAMP:20260101T000000Z\nSUMMARY:" + summary +
           "\nDTSTART:" + start + "\nEND:VEVENT\n";
}

// Names in the book's own order, so comparing the list checks both which reminders exist and the
// order in which an import appends them.
QStringList names(const ReminderBook& book)
{
    QStringList list;
    for (const store::AlarmPtr& alarm : book.alarms())
        list << alarm->AlarmName();
    return list;
}

// The UIDs of the events in a calendar file, in order.
QStringList uids(const QByteArray& calendar)
{
    QStringList list;
    // Static, so the pattern is built once; MultilineOption makes ^ and $ match at each line, and
    // the \r before $ means only CR LF lines match, so a file with bare "\n" endings yields no
    // UIDs.
    static const QRegularExpression line(QStringLiteral("^UID:(.*)\r$"), QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(QString::fromUtf8(calendar)); match.hasNext();)
        list << match.next().captured(1);
    return list;
}

// Keeps this process from writing files larger than a few bytes while it lives, so that a save
// fails as on a full disk (whoever runs the test, the system's administrator included).
class SmallFilesOnly
{
public:
    // Ignoring SIGXFSZ turns an oversized write into a failed write instead of a killed process;
    // only the soft limit drops to 64 bytes, and the hard limit is kept so the destructor can
    // raise it again.
    SmallFilesOnly()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        const rlimit limit{64, m_before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back the limits read in the constructor; SIGXFSZ stays ignored.
    ~SmallFilesOnly() { setrlimit(RLIMIT_FSIZE, &m_before); }
    SmallFilesOnly(const SmallFilesOnly&) = delete;
    SmallFilesOnly& operator=(const SmallFilesOnly&) = delete;

private:
    rlimit m_before{};
};

} // namespace

class tst_CalendarBook : public QObject
{
    Q_OBJECT

    QString m_path;
    // Holds the calendar files the tests write and the export targets, removed with the test
    // object.
    QTemporaryDir m_files;

    // A new book on m_path holding the given names as daily reminders at one wizard time, added in
    // one batch that must report Saved.
    std::unique_ptr<ReminderBook> bookOf(const QStringList& reminderNames)
    {
        auto book = std::make_unique<ReminderBook>(m_path);
        book->reload();
        std::vector<store::Alarm> records;
        for (const QString& name : reminderNames)
            records.emplace_back(name, QStringLiteral("m"), store::AlarmTypes::Daily,
                                 calendartest::wizardText(QDateTime(QDate(2026, 1, 5), QTime(8, 0))),
                                 QString());
        // QCOMPARE returns from its enclosing function on failure, so it sits in a lambda to be
        // usable in a function that returns a book; a failure is recorded and the book is still
        // returned.
        [&] { QCOMPARE(book->addAll(std::move(records)), ReminderBook::BatchResult::Saved); }();
        // Handles anything the setup batch queued before a test attaches its QSignalSpy objects,
        // so the spies count only the import's signals.
        QCoreApplication::processEvents();
        return book;
    }

    // Writes body, wrapped by calendarOf, into m_files and returns its path; the lambda serves the
    // same purpose as in bookOf.
    QString calendarFile(const QString& fileName, const QByteArray& body)
    {
        const QString path = m_files.filePath(fileName);
        [&] { QVERIFY(writeAll(path, calendartest::calendarOf(body))); }();
        return path;
    }

private slots:
    void init()
    {
        // The whole folder holding the reminders file is removed and made again, so each test
        // starts with no reminders and nothing carries over from the last test.
        m_path = store::DataLocation::remindersFilePath();
        QDir folder = QFileInfo(m_path).dir();
        QVERIFY(folder.removeRecursively());
        QVERIFY(folder.mkpath(QStringLiteral(".")));
    }

    void importAddsAllAndSavesOnce()
    {
        // Traced: "gym" clashes with "Gym" regardless of case and becomes "gym (2)"; the first
        // "Dentist" is free; "Old" is before now and left out; the second "Dentist" finds
        // "Dentist" and "Dentist (2)" taken and becomes "Dentist (3)".
        auto book = bookOf({QStringLiteral("Gym"), QStringLiteral("Dentist (2)")});
        const QString first =
            calendarFile(QStringLiteral("a.ics"), vevent("a1", "gym", "20260310T090000") +
                                                      vevent("a2", "Dentist", "20260311T090000") +
                                                      vevent("a3", "Old", "20200101T090000"));
        const QString second =
            calendarFile(QStringLiteral("b.ics"), vevent("b1", "Dentist", "20260312T090000"));
        QSignalSpy saved(book.get(), &ReminderBook::saved);
        QSignalSpy added(book.get(), &ReminderBook::reminderAdded);
        // Two files in one call: three reminders added, yet saved must fire once for the whole
        // batch.
        const BookImportOutcome outcome = importFiles(*book, {first, second}, now());
        QCOMPARE(outcome.imported, 3);
        QVERIFY2(outcome.text.startsWith(QStringLiteral("Imported 3 reminders.")), qPrintable(outcome.text));
        QVERIFY2(outcome.text.contains(QStringLiteral("in the past")), qPrintable(outcome.text));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(added.count(), 3);
        const QStringList expected{"Gym", "Dentist (2)", "gym (2)", "Dentist", "Dentist (3)"};
        QCOMPARE(names(*book), expected);
        // A second book reading the same path sees the same list, so the single save wrote all of
        // it.
        ReminderBook restarted(m_path);
        restarted.reload();
        QCOMPARE(names(restarted), expected);
    }

    // Files that give nothing, and a save that fails, leave the book and its file as they were.
    void failedImportChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("unsavable");
        QTest::addColumn<QString>("message");

        const QByteArray good = calendartest::calendarOf(vevent("g", "Walk", "20260310T090000"));
        // A calendar cut off inside an event, with no END lines.
        QTest::newRow("damaged") << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Cut") << false
                                 << QStringLiteral(
                                        "could not be imported: it is damaged or is not a calendar file.");
        // Bytes that are not calendar text; the length 11 is given because the literal contains
        // zero bytes that would otherwise end it.
        QTest::newRow("not a calendar")
            << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << false
            << QStringLiteral("could not be imported: it is damaged or is not a calendar file.");
        // A valid calendar padded with spaces past 10 MiB, so only its size can reject it.
        QTest::newRow("over 10 MiB") << good + QByteArray(10 * 1024 * 1024, ' ') << false
                                     << QStringLiteral("could not be imported: it is larger than 10 MiB.");
        // Valid content, but SmallFilesOnly makes the save fail, and the message must say nothing
        // was imported.
        QTest::newRow("the save fails")
            << good << true << QStringLiteral("Unable to save Reminders. Nothing was imported.");
    }
    void failedImportChangesNothing()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, unsavable);
        QFETCH(QString, message);
        auto book = bookOf({QStringLiteral("Gym")});
        // The file's bytes before the import, compared at the end to show a failed import left the
        // file untouched.
        const QByteArray before = readAll(m_path);
        const QString path = m_files.filePath(QStringLiteral("in.ics"));
        QVERIFY(writeAll(path, contents));
        // saveFailed is expected only in the unsavable row; damaged or oversized files must be
        // rejected before any save is tried.
        QSignalSpy failed(book.get(), &ReminderBook::saveFailed);
        // The limit is on only around importFiles, so bookOf's save above and the checks below can
        // still write.
        std::optional<SmallFilesOnly> full;
        if (unsavable)
            full.emplace();
        const BookImportOutcome outcome = importFiles(*book, {path}, now());
        full.reset();
        QCOMPARE(outcome.imported, 0);
        QVERIFY2(outcome.text.contains(message), qPrintable(outcome.text));
        QCOMPARE(failed.count(), unsavable ? 1 : 0);
        QCOMPARE(names(*book), QStringList{QStringLiteral("Gym")});
        QCOMPARE(readAll(m_path), before);
    }

    void exportUidsFollowTheIdentities()
    {
        auto book = bookOf({QStringLiteral("Gym"), QStringLiteral("Rent"), QStringLiteral("Walk")});
        const QString out = m_files.filePath(QStringLiteral("out.ics"));
        const BookExportOutcome first = exportToFile(*book, out, {}, now());
        QVERIFY(first.written);
        QCOMPARE(first.text, QStringLiteral("Exported 3 reminders."));
        // UIDs of the first export, the baseline for the export after the rename and restart.
        const QStringList before = uids(readAll(out));
        QCOMPARE(before.size(), 3);
        // A set of size 3 means the three UIDs are all different.
        QCOMPARE(QSet<QString>(before.begin(), before.end()).size(), 3);
        // The first UID equals uidForId of Gym's identity, so a UID comes from the identity and
        // Gym is exported first.
        QCOMPARE(before[0], uidForId(book->idOfName(QStringLiteral("Gym"))));

        // Renamed, and read again by a program started anew: the same UIDs.
        QCOMPARE(book->rename(book->idOfName(QStringLiteral("Gym")), QStringLiteral("Swim")),
                 ReminderBook::Result::Saved);
        // Destroys the book so only the reminders file carries state into the restarted one.
        book.reset();
        ReminderBook restarted(m_path);
        restarted.reload();
        QVERIFY(exportToFile(restarted, out, {}, now()).written);
        // Same list in the same order after the rename: a UID does not depend on the name, and
        // "Swim" keeps Gym's place.
        QCOMPARE(uids(readAll(out)), before);

        // The chosen reminder alone.
        const BookExportOutcome one =
            exportToFile(restarted, out, {restarted.idOfName(QStringLiteral("Rent"))}, now());
        // A non-empty id list exports only those reminders; the empty list {} exported all of
        // them.
        QVERIFY(one.written);
        QCOMPARE(uids(readAll(out)), QStringList{before[1]});

        // A file that cannot be written: told, not written.
        const BookExportOutcome failed =
            exportToFile(restarted, m_files.filePath(QStringLiteral("no/such/folder/x.ics")), {}, now());
        // The folder does not exist, so the write fails: written is false and there is a message
        // to show.
        QVERIFY(!failed.written);
        QVERIFY(!failed.text.isEmpty());
    }
};

KELDRO_TEST_GUILESS_MAIN(tst_CalendarBook)
#include "tst_calendarbook.moc"
