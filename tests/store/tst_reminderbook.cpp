// The reminder book: its changes, their signals and saves, the identities it keeps beside the
// reminders file, and the one check for outside changes.
#include "app/store/DataLocation.h"
#include "app/store/IdentitiesFile.h"
#include "app/store/ReminderBook.h"
#include "app/store/RemindersXml.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <csignal>
#include <optional>
#include <sys/resource.h>

using store::Alarm;
using store::IdentitiesFile;
using store::ReminderBook;
using store::ReminderId;
using Result = store::ReminderBook::Result;
using Status = store::RemindersFile::LoadStatus;

Q_DECLARE_METATYPE(ReminderBook::Result)
Q_DECLARE_METATYPE(ReminderBook::BatchResult)

namespace {

// A file that cannot be opened, including a missing one, reads as an empty QByteArray, so
// comparisons treat a missing file and an empty one alike.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On failure, QVERIFY and QCOMPARE return only from this helper; the failure is recorded, but the
// calling test keeps running.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every record made here has the same type, time and notification text, so two of them differ only
// in name and, when one is given, message.
Alarm reminder(const QString& name, const QString& message = QStringLiteral("m"))
{
    return Alarm(name, message, QStringLiteral("2"), QStringLiteral("03-7-2026 7:05 PM"),
                 QStringLiteral("a@b.c;"));
}

// Lists names in the order the book holds them; tests compare this against expected orders after
// moves and removals.
QStringList names(const ReminderBook& book)
{
    QStringList list;
    for (const store::AlarmPtr& alarm : book.alarms())
        list << alarm->AlarmName();
    return list;
}

// Copies each shared record so that lists of values, not of pointers, are compared by QCOMPARE.
QList<Alarm> records(const store::Alarms& alarms)
{
    QList<Alarm> list;
    for (const store::AlarmPtr& alarm : alarms)
        list << *alarm;
    return list;
}

// What the reminders file on disk holds.
QList<Alarm> fileRecords(const QString& path)
{
    // A fresh RemindersFile is built on each call, so no book's in-memory state can show up in the
    // result.
    return records(*store::RemindersFile(path).load().alarms);
}

// Writes a reminders file as another program would, without identities.
void writeByHand(const QString& path, const QStringList& reminderNames)
{
    // Each key comes from reminderKey for its name, as Alarms.Add takes it; no identities file is
    // written, so a book loading this file must assign identities itself.
    store::Alarms alarms;
    for (const QString& name : reminderNames)
        alarms.Add(reminder(name), store::reminderKey(name));
    writeAll(path, store::RemindersXml::write(alarms));
}

// Every signal of a book, in order, as "added Gym", "changed Gym", "removed Gym", "reloaded",
// "saved" and "save failed".
class SignalLog
{
public:
    // nameOf looks the identity up when the signal arrives, so a removal logs "(gone)" because the
    // book no longer holds that reminder by then; the book must outlive the log, since nameOf
    // keeps a reference to it.
    explicit SignalLog(ReminderBook& book)
    {
        const auto nameOf = [&book](ReminderId id) {
            const auto alarm = book.find(id);
            return alarm ? alarm->AlarmName() : QStringLiteral("(gone)");
        };
        // m_context is the receiver of every connection, so destroying the log disconnects the
        // lambdas that capture this.
        QObject::connect(&book, &ReminderBook::reminderAdded, &m_context,
                         [this, nameOf](ReminderId id) { m_lines << QStringLiteral("added ") + nameOf(id); });
        QObject::connect(&book, &ReminderBook::reminderChanged, &m_context, [this, nameOf](ReminderId id) {
            m_lines << QStringLiteral("changed ") + nameOf(id);
        });
        QObject::connect(&book, &ReminderBook::reminderRemoved, &m_context, [this, nameOf](ReminderId id) {
            m_lines << QStringLiteral("removed ") + nameOf(id);
        });
        QObject::connect(&book, &ReminderBook::reloaded, &m_context,
                         [this] { m_lines << QStringLiteral("reloaded"); });
        QObject::connect(&book, &ReminderBook::saved, &m_context,
                         [this] { m_lines << QStringLiteral("saved"); });
        // The book's own message follows the prefix, so expected lines carry the book's exact
        // wording.
        QObject::connect(&book, &ReminderBook::saveFailed, &m_context, [this](const QString& message) {
            m_lines << QStringLiteral("save failed: ") + message;
        });
    }
    const QStringList& lines() const { return m_lines; }

private:
    QObject m_context;
    QStringList m_lines;
};

// Keeps this process from writing files larger than a few bytes while it lives, so that a save
// fails as on a full disk (whoever runs the test, the system's administrator included).
class SmallFilesOnly
{
public:
    // SIGXFSZ is ignored first: under the default action a write past the limit would end the
    // process, while ignored, the write just fails with an error the save code sees.
    SmallFilesOnly()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        // Only the soft limit drops to 64 bytes; keeping the hard limit lets the destructor raise
        // the soft limit back, which a process that lowered its hard limit could not do without
        // privilege.
        const rlimit limit{64, m_before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit read in the constructor; the SIGXFSZ disposition stays ignored.
    ~SmallFilesOnly() { setrlimit(RLIMIT_FSIZE, &m_before); }
    // Not copyable, so exactly one object restores the saved limit.
    SmallFilesOnly(const SmallFilesOnly&) = delete;
    SmallFilesOnly& operator=(const SmallFilesOnly&) = delete;

private:
    rlimit m_before{};
};

} // namespace

// Every test works on the path that init empties before each row, held in m_path.
class TestReminderBook : public QObject
{
    Q_OBJECT

    QString m_path;

    QString identitiesPath() const { return IdentitiesFile::pathBeside(m_path); }

    // A book over a file holding Dentist, Gym and Rent, read once.
    std::unique_ptr<ReminderBook> threeReminders()
    {
        writeByHand(m_path, {QStringLiteral("Dentist"), QStringLiteral("Gym"), QStringLiteral("Rent")});
        auto book = std::make_unique<ReminderBook>(m_path);
        // The lambda wraps QCOMPARE because QCOMPARE returns without a value on failure, which
        // this pointer-returning function cannot do; a failed load is recorded and the book is
        // still returned.
        [&] { QCOMPARE(book->reload(), Status::Loaded); }();
        QCoreApplication::processEvents(); // the identities given at the load are written
        return book;
    }

private slots:
    // Runs before every row of every test, so each row starts with neither a reminders file nor an
    // identities file in the folder.
    void init()
    {
        m_path = store::DataLocation::remindersFilePath();
        QDir folder = QFileInfo(m_path).dir();
        QVERIFY(folder.removeRecursively());
        QVERIFY(folder.mkpath(QStringLiteral(".")));
    }

    // A reminder filed over another one (a create under a name that is there, or an edit) is the
    // new record whole: whichever field differs, none is left as the former record had it.
    void replacingTakesTheWholeRecord_data()
    {
        QTest::addColumn<int>("field"); // 0 to 4 as in Alarm, 5 every one
        QTest::addColumn<bool>("addOrReplace");
        const char* const fields[] = {"name's letter case", "message",    "kind", "time",
                                      "notifications",      "every field"};
        // Each field index gives two rows, one through addOrReplace and one through replace:
        // twelve rows in all.
        for (int field = 0; field <= 5; ++field) {
            QTest::addRow("create over it, %s", fields[field]) << field << true;
            QTest::addRow("replace, %s", fields[field]) << field << false;
        }
    }
    void replacingTakesTheWholeRecord()
    {
        QFETCH(int, field);
        QFETCH(bool, addOrReplace);
        auto book = threeReminders();
        const ReminderId gym = book->idOfName(QStringLiteral("Gym"));
        const Alarm before = *book->find(gym);
        Alarm after = before;
        // Index 5 enters every branch, so that row changes all five fields at once; renaming Gym
        // to GYM changes letter case only.
        if (field == 0 || field == 5)
            after.setAlarmName(QStringLiteral("GYM"));
        if (field == 1 || field == 5)
            after.setAlarmDescription(QStringLiteral("Swim instead"));
        if (field == 2 || field == 5)
            after.setAlarmType(QStringLiteral("4"));
        if (field == 3 || field == 5)
            after.setAlarmTime(QStringLiteral("03-1-2026 9:00 AM"));
        if (field == 4 || field == 5)
            after.setAlarmNotify(QStringLiteral("/home/me/gong.mp3;me@example.com;"));
        // Guards the row itself: an edit that left the record equal would prove nothing.
        QVERIFY(!(after == before));

        ReminderId filed;
        // In rows 0 and 5 the name becomes GYM, yet addOrReplace must still find Gym and hand back
        // its identity in filed, so its name match ignores letter case.
        const Result result = addOrReplace ? book->addOrReplace(after, &filed) : book->replace(gym, after);
        QCOMPARE(result, Result::Saved);
        if (addOrReplace)
            QVERIFY(filed == gym);
        // The same reminder, in its place, holding the new record and nothing of the former one.
        QCOMPARE(book->count(), 3);
        // Book positions are 1-based, and Gym was written second, so it stays at 2; the QList from
        // fileRecords is 0-based, hence at(1).
        QCOMPARE(book->positionOf(gym), 2);
        QCOMPARE(*book->find(gym), after);
        QCOMPARE(fileRecords(m_path).at(1), after);
    }

    // The reminders file keeps its form: read and saved again, it holds the same bytes, whatever
    // its texts hold; the identities go to their own file, never into it.
    void savedAgainTheFileKeepsItsBytes_data()
    {
        QTest::addColumn<QByteArray>("document");
        // The header declares ISO-8859-1, so the raw high bytes in the escaping row are single
        // Latin-1 characters, which a save must write back as the same bytes.
        const QByteArray header = R"(<?xml version="1.0" encoding="ISO-8859-1"?>)";
        QTest::newRow("no reminders") << header + "<Keldro><Reminders></Reminders></Keldro>";
        QTest::newRow("each kind") << QByteArray(
            header +
            "<Keldro><Reminders>"
            "<Reminder><ReminderName>Dentist</ReminderName><ReminderMessage>Call the "
            "dentist</ReminderMessage>"
            "<ReminderType>1</ReminderType><ReminderTime>03-5-2027 9:30 AM</ReminderTime>"
            "<ReminderNotify>/home/me/bell.mp3;me@example.com;</ReminderNotify></Reminder>"
            "<Reminder><ReminderName>Walk</ReminderName><ReminderMessage>Walk the dog</ReminderMessage>"
            "<ReminderType>2</ReminderType><ReminderTime>03-5-2027 6:45 PM</ReminderTime>"
            "<ReminderNotify></ReminderNotify></Reminder>"
            "<Reminder><ReminderName>Gym</ReminderName><ReminderMessage>Go to the gym</ReminderMessage>"
            "<ReminderType>3</ReminderType><ReminderTime>03-9-2026 6:15 AM</ReminderTime>"
            "<ReminderNotify>5551234567@txt.example.com;</ReminderNotify></Reminder>"
            "<Reminder><ReminderName>Rent</ReminderName><ReminderMessage>Pay the rent</ReminderMessage>"
            "<ReminderType>4</ReminderType><ReminderTime>03-1-2026 9:00 AM</ReminderTime>"
            "<ReminderNotify>me@example.com;</ReminderNotify></Reminder>"
            "</Reminders></Keldro>");
        // This row mixes character references, a carriage-return reference, a raw tab, quotes and
        // empty fields, so a save must reproduce each escape exactly rather than some equivalent
        // XML.
        QTest::newRow("texts that need escaping") << QByteArray(
            header +
            "<Keldro><Reminders>"
            "<Reminder><ReminderName>Tom &amp; Jerry &lt;3&gt;</ReminderName>"
            "<ReminderMessage>line one&#13;\nline two\t\"quoted\" 'single' ]]&gt;</ReminderMessage>"
            "<ReminderType>2</ReminderType><ReminderTime>03-7-2026 7:05 PM</ReminderTime>"
            "<ReminderNotify>C:\\bell.mp3;</ReminderNotify></Reminder>"
            "<Reminder><ReminderName>Caf\xe9 f\xfcr Zo\xeb \xff</ReminderName>"
            "<ReminderMessage>&#8364; &#26085;&#26412; &#127881;</ReminderMessage>"
            "<ReminderType></ReminderType><ReminderTime></ReminderTime>"
            "<ReminderNotify></ReminderNotify></Reminder>"
            "<Reminder><ReminderName>   padded   </ReminderName><ReminderMessage>   </ReminderMessage>"
            "<ReminderType>1</ReminderType><ReminderTime>03-7-2026 7:05 PM</ReminderTime>"
            "<ReminderNotify>a@b.c;</ReminderNotify></Reminder>"
            "</Reminders></Keldro>");
    }
    void savedAgainTheFileKeepsItsBytes()
    {
        QFETCH(QByteArray, document);
        // The document goes to disk before any book exists, and processEvents after the load lets
        // the identities be written before the first byte comparison.
        writeAll(m_path, document);
        ReminderBook book(m_path);
        QCOMPARE(book.reload(), Status::Loaded);
        QCoreApplication::processEvents();
        // Loading alone must not rewrite the reminders file.
        QCOMPARE(readAll(m_path), document);

        // A change and its undoing: the file as it was.
        ReminderId walk;
        // walk receives the Temporary reminder's identity, so the removal below undoes exactly
        // this add.
        QCOMPARE(book.add(reminder(QStringLiteral("Temporary")), &walk), Result::Saved);
        QVERIFY(readAll(m_path) != document);
        QCOMPARE(book.remove(walk), Result::Saved);
        QCOMPARE(readAll(m_path), document);
        // Each reminder replaced by itself, and one renamed and named back.
        for (ReminderId id : std::vector<ReminderId>(book.ids()))
            QCOMPARE(book.replace(id, Alarm(*book.find(id))), Result::Saved);
        // The loop above walks a copy of ids(), so replacing records cannot disturb it; this guard
        // skips the rename in the row with no reminders, and idAt is 1-based.
        if (book.count() > 0) {
            const ReminderId first = book.idAt(1);
            const QString name = book.find(first)->AlarmName();
            // The byte comparison below proves that renaming away and back again leaves nothing
            // behind.
            QCOMPARE(book.rename(first, QStringLiteral("Another name")), Result::Saved);
            QCOMPARE(book.rename(first, name), Result::Saved);
        }
        QCoreApplication::processEvents();
        QCOMPARE(readAll(m_path), document);
        // The text form of every identity must be absent from the reminders file.
        for (ReminderId id : book.ids())
            QVERIFY(!readAll(m_path).contains(id.toString().toLatin1()));
    }

    void identitiesFileLiesBesideTheRemindersFile()
    {
        // As checked here, pathBeside keeps the folder and base name and ends in .ids in place of
        // .xml.
        QCOMPARE(IdentitiesFile::pathBeside(QStringLiteral("/data/Reminders.xml")),
                 QStringLiteral("/data/Reminders.ids"));
        ReminderBook book(m_path);
        QCOMPARE(book.path(), m_path);
        QCOMPARE(book.identitiesPath(), QFileInfo(m_path).dir().filePath(QStringLiteral("Reminders.ids")));
    }

    void changesAreAnnouncedAndSavedOnce_data()
    {
        // change selects a branch of the switch in the test body; result, log and names are what
        // that change must yield.
        QTest::addColumn<int>("change");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("names");

        const QStringList three{"Dentist", "Gym", "Rent"};
        QTest::newRow("add") << 0 << Result::Saved << QStringList{"added Walk", "saved"}
                             << QStringList{"Dentist", "Gym", "Rent", "Walk"};
        // A refused change emits nothing, saves nothing and leaves the three names as they were.
        QTest::newRow("add under a name that is there") << 1 << Result::NameTaken << QStringList{} << three;
        QTest::newRow("add or replace: new") << 2 << Result::Saved << QStringList{"added Walk", "saved"}
                                             << QStringList{"Dentist", "Gym", "Rent", "Walk"};
        // Filing GYM over Gym keeps the reminder and takes the new letter case, so the log shows a
        // change, not an add.
        QTest::newRow("add or replace: there, other letter case")
            << 3 << Result::Saved << QStringList{"changed GYM", "saved"}
            << QStringList{"Dentist", "GYM", "Rent"};
        QTest::newRow("replace in place")
            << 4 << Result::Saved << QStringList{"changed Gym", "saved"} << three;
        // Place::AtEnd moves the replaced reminder after the others while it stays the same
        // reminder.
        QTest::newRow("replace, to the end") << 5 << Result::Saved << QStringList{"changed Gym", "saved"}
                                             << QStringList{"Dentist", "Rent", "Gym"};
        QTest::newRow("replace with a new name")
            << 6 << Result::Saved << QStringList{"changed Gym class", "saved"}
            << QStringList{"Dentist", "Gym class", "Rent"};
        QTest::newRow("replace with another's name") << 7 << Result::NameTaken << QStringList{} << three;
        QTest::newRow("rename") << 8 << Result::Saved << QStringList{"changed Gym class", "saved"}
                                << QStringList{"Dentist", "Gym class", "Rent"};
        QTest::newRow("rename in letter case only")
            << 9 << Result::Saved << QStringList{"changed GYM", "saved"}
            << QStringList{"Dentist", "GYM", "Rent"};
        QTest::newRow("rename onto another") << 10 << Result::NameTaken << QStringList{} << three;
        QTest::newRow("remove") << 11 << Result::Saved << QStringList{"removed (gone)", "saved"}
                                << QStringList{"Dentist", "Rent"};
        // Added back under its name, a reminder is another one: the former one stays gone.
        QTest::newRow("remove one that is gone")
            << 12 << Result::NotFound << QStringList{} << QStringList{"Dentist", "Rent", "Gym"};
        // Row 13 removes Gym first, so replacing that identity finds nothing and the other two
        // names stay.
        QTest::newRow("replace one that is gone")
            << 13 << Result::NotFound << QStringList{} << QStringList{"Dentist", "Rent"};
        // Row 14 falls to the default branch, which removes a default-constructed identity.
        QTest::newRow("a null identity") << 14 << Result::NotFound << QStringList{} << three;
    }
    void changesAreAnnouncedAndSavedOnce()
    {
        QFETCH(int, change);
        QFETCH(Result, result);
        QFETCH(QStringList, log);
        QFETCH(QStringList, names);
        auto book = threeReminders();
        // Maps lower-case names to identities before the change, so the final loop can check that
        // surviving reminders kept theirs, whatever letter case they now have.
        QHash<QString, ReminderId> identities;
        for (const QString& name : ::names(*book))
            identities.insert(name.toLower(), book->idOfName(name));
        const ReminderId gym = book->idOfName(QStringLiteral("Gym"));
        // Rows 12 and 13 remove Gym before the log exists, so that removal and its save are not
        // among the expected signals.
        if (change == 12 || change == 13) {
            QCOMPARE(book->remove(gym), Result::Saved);
            identities.remove(QStringLiteral("gym"));
        }
        if (change == 12) {
            QCOMPARE(book->add(reminder(QStringLiteral("Gym"))), Result::Saved);
            // A re-added Gym must get a fresh identity, so the old gym identity names nothing in
            // the book.
            QVERIFY(book->idOfName(QStringLiteral("Gym")) != gym);
        }
        // Taken after the setup changes, so a refused change must leave exactly these bytes.
        const QByteArray before = readAll(m_path);

        // Made after the setup, the log records only the change under test.
        SignalLog signalLog(*book);
        Alarm edited = reminder(QStringLiteral("Gym"), QStringLiteral("Swim instead"));
        ReminderId made;
        Result outcome = Result::NotFound;
        switch (change) {
        case 0:
            outcome = book->add(reminder(QStringLiteral("Walk")), &made);
            break;
        case 1:
            // Row 1 uses lower-case gym, so the name check must ignore letter case to answer
            // NameTaken.
            outcome = book->add(reminder(QStringLiteral("gym")), &made);
            break;
        case 2:
            outcome = book->addOrReplace(reminder(QStringLiteral("Walk")), &made);
            break;
        case 3:
            outcome =
                book->addOrReplace(reminder(QStringLiteral("GYM"), QStringLiteral("Swim instead")), &made);
            // The identity handed back is Gym's own, so filing over a name keeps the reminder.
            QVERIFY(made == gym);
            break;
        case 4:
            outcome = book->replace(gym, edited);
            break;
        case 5:
            outcome = book->replace(gym, edited, ReminderBook::Place::AtEnd);
            break;
        case 6:
            edited.setAlarmName(QStringLiteral("Gym class"));
            outcome = book->replace(gym, edited);
            break;
        case 7:
            // Row 7 collides with Rent although the new name is in lower case.
            edited.setAlarmName(QStringLiteral("rent"));
            outcome = book->replace(gym, edited);
            break;
        case 8:
            outcome = book->rename(gym, QStringLiteral("Gym class"));
            break;
        case 9:
            outcome = book->rename(gym, QStringLiteral("GYM"));
            break;
        case 10:
            // Row 10 collides with Dentist through letter case alone.
            outcome = book->rename(gym, QStringLiteral("DENTIST"));
            break;
        case 11:
            outcome = book->remove(gym);
            break;
        case 12:
            outcome = book->remove(gym);
            break;
        case 13:
            outcome = book->replace(gym, edited);
            break;
        default:
            // A default-constructed identity must be reported NotFound rather than matching some
            // reminder.
            outcome = book->remove(ReminderId());
            break;
        }
        QCOMPARE(outcome, result);
        QCOMPARE(signalLog.lines(), log);
        QCOMPARE(::names(*book), names);
        // Every change is on disk; a refused one left the file as it was.
        QCOMPARE(fileRecords(m_path), records(book->alarms()));
        // fileRecords reads the disk directly, so the line above checks that every saved change
        // matches the book; ReminderBook::changed separates outcomes that altered the book from
        // refusals, after which the file must equal the bytes taken before.
        if (!ReminderBook::changed(result))
            QCOMPARE(readAll(m_path), before);
        // The book's own save must not count as a change from outside.
        QVERIFY(!book->changedOutside());
        // New reminders from rows 0 and 2 must be findable by name under the identity handed back;
        // further on, row 3 is compared with a freshly built GYM record because edited still
        // carries the name Gym.
        if (ReminderBook::changed(result) && (change == 0 || change == 2))
            QVERIFY(!made.isNull() && book->idOfName(QStringLiteral("Walk")) == made);
        // A replaced reminder is replaced whole: every field is the new record's.
        if (outcome == Result::Saved && (change == 3 || (change >= 4 && change <= 6)))
            QCOMPARE(*book->find(gym), change == 3 ? reminder("GYM", "Swim instead") : edited);
        // Every reminder that was there before is still the same reminder, renamed or moved.
        for (qsizetype position = 1; position <= book->count(); ++position) {
            // Item and idAt are 1-based, hence positions 1 to count.
            const QString name = book->alarms().Item(position)->AlarmName();
            // Rows 6 and 8 turn Gym into Gym class, so that name is looked up under its former key
            // gym; names absent from the map, such as Walk, are new and skipped.
            const QString former =
                name == QLatin1String("Gym class") ? QStringLiteral("gym") : name.toLower();
            if (identities.contains(former))
                QVERIFY2(book->idAt(position) == identities.value(former), qPrintable(name));
        }
        // Identities are never shared and never null.
        QSet<quint64> distinct;
        // A set smaller than count would expose a shared identity, and no identity may have the
        // value 0.
        for (ReminderId id : book->ids())
            distinct.insert(id.value());
        QCOMPARE(distinct.size(), book->count());
        QVERIFY(!distinct.contains(0));
        // And they are what the next start finds.
        QCoreApplication::processEvents();
        // processEvents above runs the deferred identities write, so this book reads both files as
        // a restart would.
        ReminderBook restarted(m_path);
        restarted.reload();
        // Equal identities in the same order show that the identities file was written for this
        // change.
        QCOMPARE(restarted.ids(), book->ids());
    }

    // Several reminders added as one step (an import): all added, announced and saved once, or none.
    void addingSeveralIsOneStep_data()
    {
        QTest::addColumn<QStringList>("batch");
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<ReminderBook::BatchResult>("result");
        QTest::addColumn<QStringList>("log");

        using Batch = ReminderBook::BatchResult;
        QTest::newRow("all new") << QStringList{"Walk", "Swim"} << false << Batch::Saved
                                 << QStringList{"added Walk", "added Swim", "saved"};
        // An empty batch succeeds without a single signal, not even saved.
        QTest::newRow("none") << QStringList{} << false << Batch::Saved << QStringList{};
        // The third name clashes with Gym only through letter case, and the whole batch is
        // refused.
        QTest::newRow("the last one's name is in the book")
            << QStringList{"Walk", "Swim", "gym"} << false << Batch::NameTaken << QStringList{};
        // A name repeated within the batch counts too, again ignoring letter case.
        QTest::newRow("one name twice in the batch")
            << QStringList{"Walk", "Swim", "WALK"} << false << Batch::NameTaken << QStringList{};
        // Unlike a single change, a batch whose save fails announces no additions and, as the test
        // body checks, leaves the book as it was.
        QTest::newRow("the save fails") << QStringList{"Walk", "Swim"} << true << Batch::SaveFailed
                                        << QStringList{"save failed: Unable to save Reminders."};
    }
    void addingSeveralIsOneStep()
    {
        QFETCH(QStringList, batch);
        QFETCH(bool, diskFull);
        QFETCH(ReminderBook::BatchResult, result);
        QFETCH(QStringList, log);
        auto book = threeReminders();
        // Both files are taken after threeReminders has written the identities, for comparison
        // after a refused or failed batch.
        const QByteArray reminders = readAll(m_path);
        const QByteArray identities = readAll(identitiesPath());
        const std::vector<ReminderId> idsBefore = book->ids();
        std::vector<Alarm> records;
        for (const QString& name : batch)
            records.push_back(reminder(name));
        SignalLog signalLog(*book);
        std::vector<ReminderId> added;
        {
            // The optional confines the size limit to the addAll call; leaving the block restores
            // the limit before processEvents and the later reads and saves.
            std::optional<SmallFilesOnly> full;
            if (diskFull)
                full.emplace();
            // records is moved into the call and not used afterwards.
            QCOMPARE(book->addAll(std::move(records), &added), result);
        }
        QCoreApplication::processEvents();
        QCOMPARE(signalLog.lines(), log);
        const QStringList three{"Dentist", "Gym", "Rent"};
        // Failed, refused and empty batches share these checks, since each must leave names,
        // identities and both files untouched.
        if (result != ReminderBook::BatchResult::Saved || batch.isEmpty()) {
            QVERIFY(added.empty());
            QCOMPARE(names(*book), three);
            QCOMPARE(book->ids(), idsBefore);
            QCOMPARE(readAll(m_path), reminders);
            QCOMPARE(readAll(identitiesPath()), identities);
            // A later change saves nothing of the batch.
            QCOMPARE(book->remove(book->idOfName(QStringLiteral("Rent"))), Result::Saved);
            // The remove above saved the whole book, so a new book that sees only Dentist and Gym
            // shows that no part of the batch was kept for a later save.
            ReminderBook again(m_path);
            again.reload();
            QCOMPARE(names(again), (QStringList{"Dentist", "Gym"}));
            return;
        }
        QCOMPARE(names(*book), three + batch);
        QCOMPARE(qsizetype(added.size()), batch.size());
        // Saved with their identities: the same after a restart.
        ReminderBook restarted(m_path);
        restarted.reload();
        QCOMPARE(names(restarted), three + batch);
        QCOMPARE(restarted.ids(), book->ids());
        // added holds the new identities in batch order.
        for (size_t i = 0; i < added.size(); ++i)
            QVERIFY(restarted.idOfName(batch[qsizetype(i)]) == added[i]);
    }

    void failedSaveLeavesTheFilesAndTells()
    {
        auto book = threeReminders();
        const ReminderId gym = book->idOfName(QStringLiteral("Gym"));
        const QByteArray reminders = readAll(m_path);
        const QByteArray identities = readAll(identitiesPath());
        // kHeader opens the identities file, confirming that threeReminders really wrote one.
        QVERIFY(identities.startsWith(IdentitiesFile::kHeader));
        SignalLog log(*book);
        {
            // Both changes run under the 64-byte limit; each is announced first and then reported
            // as failed.
            SmallFilesOnly full;
            QCOMPARE(book->rename(gym, QStringLiteral("Gym class")), Result::SaveFailed);
            QCOMPARE(book->add(reminder(QStringLiteral("Walk"))), Result::SaveFailed);
        }
        QCOMPARE(log.lines(), (QStringList{"changed Gym class", "save failed: Unable to save Reminders.",
                                           "added Walk", "save failed: Unable to save Reminders."}));
        QCOMPARE(readAll(m_path), reminders);
        QCOMPARE(readAll(identitiesPath()), identities);
        // Exactly these two files remain, so a failed save leaves no extra file in the folder.
        QCOMPARE(QDir(QFileInfo(m_path).dir()).entryList(QDir::Files),
                 (QStringList{"Reminders.ids", "Reminders.xml"}));
        // The changes stay in the book; the file is as the book last saw it, so nothing calls for
        // a reload that would lose them.
        QCOMPARE(names(*book), (QStringList{"Dentist", "Gym class", "Rent", "Walk"}));
        QVERIFY(!book->changedOutside());
        // The next change that can be saved saves them all, with their identities.
        const ReminderId walk = book->idOfName(QStringLiteral("Walk"));
        // This is the next save that can succeed; it writes the earlier rename and add along with
        // its own removal.
        QCOMPARE(book->remove(book->idOfName(QStringLiteral("Dentist"))), Result::Saved);
        QCoreApplication::processEvents();
        ReminderBook again(m_path);
        again.reload();
        QCOMPARE(names(again), (QStringList{"Gym class", "Rent", "Walk"}));
        // Looked up in lower case, which idOfName must match regardless of letter case.
        QVERIFY(again.idOfName(QStringLiteral("gym class")) == gym);
        QVERIFY(again.idOfName(QStringLiteral("Walk")) == walk);
    }

    // A folder has taken the file's place: a save can neither set it aside nor replace it, while
    // the identities file beside it could still be written. It is not: the identities never go
    // ahead of the reminders file.
    void identitiesWaitForTheRemindersFile()
    {
        auto book = threeReminders();
        const QByteArray identities = readAll(identitiesPath());
        QVERIFY(QFile::remove(m_path));
        // mkpath on the file's own path leaves a folder under the file's name, which a save can
        // neither replace nor set aside.
        QVERIFY(QDir().mkpath(m_path));
        QSignalSpy failed(book.get(), &ReminderBook::saveFailed);
        QCOMPARE(book->rename(book->idOfName(QStringLiteral("Gym")), QStringLiteral("Gym class")),
                 Result::SaveFailed);
        QCOMPARE(book->add(reminder(QStringLiteral("Walk"))), Result::SaveFailed);
        // One saveFailed per change.
        QCOMPARE(failed.size(), 2);
        QCOMPARE(readAll(identitiesPath()), identities);
        QVERIFY(QFileInfo(m_path).isDir());
        QVERIFY(QDir(m_path).removeRecursively());
    }

    // A change waits for one file only: its identities are written once the program is back in
    // its event loop, or when the book ends, and they are those of the file as last saved.
    void identitiesAreWrittenAfterTheChange()
    {
        auto book = threeReminders();
        ReminderId walk;
        QCOMPARE(book->add(reminder(QStringLiteral("Walk")), &walk), Result::Saved);
        // Right after the add, the identities file does not yet name Walk; its write waits for the
        // event loop.
        QVERIFY(!readAll(identitiesPath()).contains("\tWalk\n"));
        // A later change that cannot be saved does not reach the identities.
        QVERIFY(QFile::remove(m_path));
        QVERIFY(QDir().mkpath(m_path));
        // The rename fails, so the pending write must carry Walk as last saved, not Run.
        QCOMPARE(book->rename(walk, QStringLiteral("Run")), Result::SaveFailed);
        QCoreApplication::processEvents();
        const QByteArray written = readAll(identitiesPath());
        // Each line holds the identity's text form, a tab, the name and a line end.
        QVERIFY(written.contains(walk.toString().toLatin1() + "\tWalk\n"));
        QVERIFY(!written.contains("Run"));
        QVERIFY(QDir(m_path).removeRecursively());

        // Saved again, and the book ends before the event loop comes round: written all the same.
        QCOMPARE(book->rename(walk, QStringLiteral("Run")), Result::Saved);
        QVERIFY(!readAll(identitiesPath()).contains("Run"));
        // Destroying the book writes the pending identities without any turn of the event loop.
        book.reset();
        QVERIFY(readAll(identitiesPath()).contains(walk.toString().toLatin1() + "\tRun\n"));
    }

    void identitiesSurviveEditsRenamesAndRestarts()
    {
        ReminderBook book(m_path);
        // A book over no file loads as Missing, and the adds below create the file.
        QCOMPARE(book.reload(), Status::Missing);
        ReminderId dentist;
        ReminderId gym;
        ReminderId rent;
        QCOMPARE(book.add(reminder(QStringLiteral("Dentist")), &dentist), Result::Saved);
        QCOMPARE(book.add(reminder(QStringLiteral("Gym")), &gym), Result::Saved);
        QCOMPARE(book.add(reminder(QStringLiteral("Rent")), &rent), Result::Saved);
        // Three distinct values show that each add drew a new identity.
        QCOMPARE(QSet<quint64>({dentist.value(), gym.value(), rent.value()}).size(), 3);
        QVERIFY(!dentist.isNull() && !gym.isNull() && !rent.isNull());
        QCOMPARE(book.replace(gym, reminder(QStringLiteral("Gym"), QStringLiteral("Swim")),
                              ReminderBook::Place::AtEnd),
                 Result::Saved);
        QCOMPARE(book.rename(dentist, QStringLiteral("Dentist visit")), Result::Saved);
        // replace gives Rent the new name Pay the rent through a whole record, not through rename.
        QCOMPARE(book.replace(rent, reminder(QStringLiteral("Pay the rent"))), Result::Saved);

        // The program starts again.
        QCoreApplication::processEvents();
        ReminderBook restarted(m_path);
        // Exactly one reloaded signal per reload.
        QSignalSpy reloaded(&restarted, &ReminderBook::reloaded);
        QCOMPARE(restarted.reload(), Status::Loaded);
        QCOMPARE(reloaded.size(), 1);
        // Gym comes last because its replace used Place::AtEnd.
        QCOMPARE(names(restarted), (QStringList{"Dentist visit", "Pay the rent", "Gym"}));
        QVERIFY(restarted.idOfName(QStringLiteral("Dentist visit")) == dentist);
        QVERIFY(restarted.idOfName(QStringLiteral("Pay the rent")) == rent);
        QVERIFY(restarted.idOfName(QStringLiteral("Gym")) == gym);
        QCOMPARE(restarted.ids(), book.ids());
        // The reminders file holds the reminders and nothing of their identities.
        const QByteArray file = readAll(m_path);
        // The saved file equals what RemindersXml::write makes of the loaded reminders, so nothing
        // else is mixed into it.
        QCOMPARE(file, store::RemindersXml::write(restarted.alarms()));
        for (ReminderId id : restarted.ids())
            QVERIFY(!file.contains(id.toString().toLatin1()));
    }

    void handWrittenRemindersGetIdentitiesAtLoad()
    {
        ReminderBook book(m_path);
        book.reload();
        book.add(reminder(QStringLiteral("Dentist")));
        book.add(reminder(QStringLiteral("Gym")));
        book.add(reminder(QStringLiteral("Rent")));
        const std::vector<ReminderId> first = book.ids();

        // Writes the identities of the three reminders before the file is replaced by hand.
        QCoreApplication::processEvents();
        // Edited by hand: one added, the order changed, a name's letter case changed, one removed.
        writeByHand(m_path, {QStringLiteral("rent"), QStringLiteral("Yoga"), QStringLiteral("Dentist")});
        const QByteArray edited = readAll(m_path);
        ReminderBook later(m_path);
        QCOMPARE(later.reload(), Status::Loaded);
        // first follows the order of adding, so first[2] is Rent and first[0] Dentist; matching
        // here ignores both letter case and position.
        QVERIFY(later.idOfName(QStringLiteral("rent")) == first[2]);
        QVERIFY(later.idOfName(QStringLiteral("Dentist")) == first[0]);
        const ReminderId yoga = later.idOfName(QStringLiteral("Yoga"));
        QVERIFY(!yoga.isNull());
        QVERIFY(yoga != first[0] && yoga != first[1] && yoga != first[2]);
        // Loading gave identities and wrote nothing into the reminders file.
        QCOMPARE(readAll(m_path), edited);
        // Loading the hand-edited file leaves the book in step with it, not flagged as changed
        // outside.
        QVERIFY(!later.changedOutside());

        // The next load finds the same ones; a reminder that came back by hand is a new one.
        QCoreApplication::processEvents();
        writeByHand(m_path, {QStringLiteral("rent"), QStringLiteral("Yoga"), QStringLiteral("Dentist"),
                             QStringLiteral("Gym")});
        ReminderBook third(m_path);
        third.reload();
        QVERIFY(third.idOfName(QStringLiteral("Yoga")) == yoga);
        QVERIFY(third.idOfName(QStringLiteral("rent")) == first[2]);
        QVERIFY(!third.idOfName(QStringLiteral("Gym")).isNull());
        // Gym was missing at the previous load, whose identities file was written without it, so
        // its old identity does not come back.
        QVERIFY(third.idOfName(QStringLiteral("Gym")) != first[1]);
    }

    void namesOfEveryKindKeepTheirIdentities_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("Dentist");
        QTest::newRow("tab") << QStringLiteral("Tab\there");
        QTest::newRow("line break") << QStringLiteral("Line\nbreak");
        QTest::newRow("carriage return") << QStringLiteral("Carriage\r\nreturn");
        QTest::newRow("backslash") << QStringLiteral("Back\\slash\\");
        // A name that already holds a literal backslash sequence must survive, so the identities
        // file's escaping cannot mistake it for an escape of its own.
        QTest::newRow("an escape written out") << QStringLiteral("\\u0041 and \\\\");
        QTest::newRow("Latin-1") << QStringLiteral("Café für Zoë");
        QTest::newRow("beyond Latin-1") << QStringLiteral("会議 № 5");
        QTest::newRow("outside the basic plane") << QStringLiteral("🔔 bell");
        // A null QString serves as the empty name.
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("  ");
    }
    void namesOfEveryKindKeepTheirIdentities()
    {
        QFETCH(QString, name);
        ReminderBook book(m_path);
        book.reload();
        ReminderId before;
        ReminderId other;
        QCOMPARE(book.add(reminder(QStringLiteral("Other")), &other), Result::Saved);
        QCOMPARE(book.add(reminder(name), &before), Result::Saved);
        QCoreApplication::processEvents();
        // Read after the deferred write; the three line ends counted below are one after the
        // header line and one per reminder, so line breaks inside a name must be written escaped.
        const QByteArray identities = readAll(identitiesPath());
        // One line a reminder, whatever its name holds.
        QCOMPARE(identities.count('\n'), 3);
        ReminderBook again(m_path);
        again.reload();
        QCOMPARE(names(again), (QStringList{QStringLiteral("Other"), name}));
        QVERIFY(again.idOfName(name) == before);
        QVERIFY(again.idOfName(QStringLiteral("Other")) == other);
        // In step: reading the book wrote nothing.
        QCOMPARE(readAll(identitiesPath()), identities);
    }

    void identitiesFileReadsWhatItWrites_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a lone first half of a pair") << QString(QChar(0xD83D)) + QStringLiteral("x");
        QTest::newRow("a lone second half") << QStringLiteral("x") + QChar(0xDD14);
        QTest::newRow("control characters") << QStringLiteral("\x01\x1f\x7f");
    }
    // Names the reminders file itself cannot carry, read through the identities file alone.
    void identitiesFileReadsWhatItWrites()
    {
        QFETCH(QString, name);
        store::Alarms alarms;
        alarms.Add(reminder(name), store::reminderKey(name));
        alarms.Add(reminder(QStringLiteral("Next")), store::reminderKey(QStringLiteral("Next")));
        // Two explicit identities, the second spanning the full 64-bit range, must be read back
        // exactly as written.
        const std::vector<ReminderId> ids{ReminderId(0x1234), ReminderId(0xabcdef0123456789)};
        IdentitiesFile file(identitiesPath());
        QVERIFY(file.write(alarms, ids));
        // Valid UTF-8 throughout: decoding loses nothing.
        const QByteArray bytes = readAll(identitiesPath());
        // Decoding and re-encoding returns the same bytes only for valid UTF-8, so lone surrogates
        // and control characters must be written escaped, not raw.
        QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
        const IdentitiesFile::Assignment read = file.assign(alarms);
        QCOMPARE(read.ids, ids);
        // inStep is expected to be true for a file written for these very reminders.
        QVERIFY(read.inStep);
    }

    void damagedIdentitiesFileGivesNewOnesWithoutHarm_data()
    {
        QTest::addColumn<QByteArray>("damage"); // "%1", "%2", "%3": the identities written, in order
        QTest::addColumn<QStringList>("kept");  // reminders that keep their identities

        const QStringList none;
        // A null QByteArray means no identities file at all, while the empty row writes a
        // zero-length file.
        QTest::newRow("missing") << QByteArray() << none;
        QTest::newRow("empty") << QByteArray("") << none;
        QTest::newRow("another kind of file") << QByteArray("<html>%1\tDentist\n</html>") << none;
        // A header other than the expected one rejects the whole file.
        QTest::newRow("a later version") << QByteArray("Keldro reminder identities 2\n%1\tDentist\n") << none;
        // The length is given explicitly because the bytes contain zeros.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\xff\xfe", 13) << none;
        // A broken last line loses only that line, and the lines before it are kept.
        QTest::newRow("cut short in a line")
            << QByteArray("Keldro reminder identities 1\n%1\tDentist\n%2\tG") << QStringList{"Dentist"};
        QTest::newRow("cut short in an identity")
            << QByteArray("Keldro reminder identities 1\n%1\tDentist\n%2") << QStringList{"Dentist"};
        // A missing final line end still leaves a complete last line.
        QTest::newRow("no line end at the end")
            << QByteArray("Keldro reminder identities 1\n%1\tDentist\n%2\tGym\n%3\tRent")
            << QStringList{"Dentist", "Gym", "Rent"};
        // A repeated identity keeps only its first line: Dentist holds it, and Gym is given a new
        // one.
        QTest::newRow("an identity twice")
            << QByteArray("Keldro reminder identities 1\n%1\tDentist\n%1\tGym\n%3\tRent\n")
            << QStringList{"Dentist", "Rent"};
        // Names equal but for letter case: the first line wins, and Gym, absent from the file,
        // gets a new identity.
        QTest::newRow("a name twice")
            << QByteArray("Keldro reminder identities 1\n%1\tDentist\n%2\tdentist\n%3\tRent\n")
            << QStringList{"Dentist", "Rent"};
        QTest::newRow("identity of zeros")
            << QByteArray("Keldro reminder identities 1\n0000000000000000\tDentist\n%2\tGym\n")
            << QStringList{"Gym"};
        QTest::newRow("not hexadecimal")
            << QByteArray("Keldro reminder identities 1\n%1\tDentist\nzzzzzzzzzzzzzzzz\tGym\n%3\tRent\n")
            << QStringList{"Dentist", "Rent"};
        // An unknown escape or one cut short spoils only its own line; the next line still reads.
        QTest::newRow("an escape of another kind")
            << QByteArray("Keldro reminder identities 1\n%1\tDentist\\x\n%2\tGym\n") << QStringList{"Gym"};
        QTest::newRow("an escape cut short")
            << QByteArray("Keldro reminder identities 1\n%1\tDentist\\u00\n%2\tGym\n") << QStringList{"Gym"};
        // The identity and the name must be separated by a tab.
        QTest::newRow("no tab") << QByteArray("Keldro reminder identities 1\n%1 Dentist\n%2\tGym\n")
                                << QStringList{"Gym"};
        QTest::newRow("invalid UTF-8 in a name")
            << QByteArray("Keldro reminder identities 1\n%1\tDen\xfftist\n%2\tGym\n") << QStringList{"Gym"};
        // Carriage-return line ends spoil every line, so nothing is kept.
        QTest::newRow("Windows line ends")
            << QByteArray("Keldro reminder identities 1\r\n%1\tDentist\r\n%2\tGym\r\n") << none;
        // Lines naming no reminder are ignored and take no identity from the real ones.
        QTest::newRow("names of no reminder")
            << QByteArray("Keldro reminder identities 1\n%1\tNobody\n%2\tGym\n%3\tSomeone\n")
            << QStringList{"Gym"};
    }
    void damagedIdentitiesFileGivesNewOnesWithoutHarm()
    {
        QFETCH(QByteArray, damage);
        QFETCH(QStringList, kept);
        const QStringList three{"Dentist", "Gym", "Rent"};
        std::vector<ReminderId> written;
        {
            ReminderBook book(m_path);
            book.reload();
            for (const QString& name : three)
                book.add(reminder(name));
            // Leaving the block destroys the book, which writes its identities; written keeps them
            // in adding order to fill the placeholders.
            written = book.ids();
        }
        const QByteArray reminders = readAll(m_path);
        // The real identities file is removed, then replaced by the damaged bytes in every row but
        // the missing one.
        QFile::remove(identitiesPath());
        if (!damage.isNull()) {
            QByteArray bytes = damage;
            // Each %n becomes the text form of the n-th identity written.
            for (int i = 0; i < 3; ++i)
                bytes.replace(QByteArray("%") + QByteArray::number(i + 1),
                              written[size_t(i)].toString().toLatin1());
            writeAll(identitiesPath(), bytes);
        }

        ReminderBook book(m_path);
        QCOMPARE(book.reload(), Status::Loaded);
        QCOMPARE(names(book), three);
        QSet<quint64> distinct;
        for (ReminderId id : book.ids()) {
            QVERIFY(!id.isNull());
            distinct.insert(id.value());
        }
        QCOMPARE(distinct.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // A reminder keeps its identity exactly when the row lists it; idAt is 1-based and
            // written is 0-based.
            QCOMPARE(book.idAt(i + 1) == written[size_t(i)], kept.contains(three[i]));
        }
        // The reminders file is never touched by reading identities.
        QCOMPARE(readAll(m_path), reminders);
        // Repairing identities must not make the file look changed from outside.
        QVERIFY(!book.changedOutside());
        // The identities given now are the ones found at the next start.
        QCoreApplication::processEvents();
        ReminderBook next(m_path);
        next.reload();
        QCOMPARE(next.ids(), book.ids());
    }

    void unreadableOrMissingFileLeavesTheIdentitiesAlone_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<Status>("status");
        QTest::newRow("missing") << QByteArray() << Status::Missing;
        // A document cut off inside an element loads as Unreadable.
        QTest::newRow("damaged") << QByteArray("<?xml version=\"1.0\"?><Keldro><Reminders><Rem")
                                 << Status::Unreadable;
    }
    void unreadableOrMissingFileLeavesTheIdentitiesAlone()
    {
        QFETCH(QByteArray, document);
        QFETCH(Status, status);
        ReminderId dentist;
        {
            ReminderBook book(m_path);
            book.reload();
            // Leaving the block below destroys the book, which writes Dentist's identity beside
            // the file.
            book.add(reminder(QStringLiteral("Dentist")), &dentist);
        }
        const QByteArray identities = readAll(identitiesPath());
        QFile::remove(m_path);
        if (!document.isNull())
            writeAll(m_path, document);
        ReminderBook book(m_path);
        SignalLog log(book);
        QCOMPARE(book.reload(), status);
        // A missing or unreadable file still announces reloaded and leaves the book empty.
        QCOMPARE(log.lines(), QStringList{"reloaded"});
        QCOMPARE(book.count(), 0);
        QVERIFY(book.ids().empty());
        // The identities of the lost file stay as they were, ready to match again.
        QCOMPARE(readAll(identitiesPath()), identities);
        // The file comes back as it was: its reminder is the same one.
        writeByHand(m_path, {QStringLiteral("Dentist")});
        // A file written after the reload counts as an outside change.
        QVERIFY(book.changedOutside());
        book.reload();
        // The kept identities file gives the returning Dentist its former identity.
        QVERIFY(book.idOfName(QStringLiteral("Dentist")) == dentist);
    }

    void outsideChangeIsSeenOnce()
    {
        ReminderBook book(m_path);
        // Never read: whatever is there is news.
        QVERIFY(book.changedOutside());
        book.reload();
        QVERIFY(!book.changedOutside()); // missing, and still missing
        book.add(reminder(QStringLiteral("Dentist")));
        QVERIFY(!book.changedOutside()); // the book's own save
        book.rename(book.idAt(1), QStringLiteral("Dentist visit"));
        QVERIFY(!book.changedOutside()); // its identities written too

        // Another program rewrites the file, with the same size and modification time.
        const QFileInfo before(m_path);
        const QDateTime modified = before.lastModified();
        QByteArray bytes = readAll(m_path);
        bytes.replace("Dentist visit", "Dentist_visit");
        // The wait puts the rewrite at a later moment, and the modification time is then set back,
        // so changedOutside cannot rely on size and time alone.
        QTest::qWait(20);
        writeAll(m_path, bytes);
        {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        // The size is unchanged because the replacement text has the same length.
        QCOMPARE(QFileInfo(m_path).size(), before.size());
        QVERIFY(book.changedOutside());
        QVERIFY(book.changedOutside()); // asking does not read
        QSignalSpy reloaded(&book, &ReminderBook::reloaded);
        QCOMPARE(book.reload(), Status::Loaded);
        QCOMPARE(reloaded.size(), 1);
        QCOMPARE(names(book), QStringList{"Dentist_visit"});
        QVERIFY(!book.changedOutside());

        // Removed by someone else.
        QFile::remove(m_path);
        // A removed file counts as changed, and the reload after it is in step again with no
        // reminders.
        QVERIFY(book.changedOutside());
        book.reload();
        QVERIFY(!book.changedOutside());
        QCOMPARE(book.count(), 0);
    }

    void reloadSavesNothing()
    {
        auto book = threeReminders();
        // Metadata change times move on any write, so equal times show that neither file was
        // rewritten by the reload.
        const QDateTime written = QFileInfo(m_path).fileTime(QFileDevice::FileMetadataChangeTime);
        const QDateTime identitiesWritten =
            QFileInfo(identitiesPath()).fileTime(QFileDevice::FileMetadataChangeTime);
        // The wait gives any rewrite during the reload a visibly later time.
        QTest::qWait(20);
        SignalLog log(*book);
        QCOMPARE(book->reload(), Status::Loaded);
        QCOMPARE(log.lines(), QStringList{"reloaded"});
        QCOMPARE(QFileInfo(m_path).fileTime(QFileDevice::FileMetadataChangeTime), written);
        // In step with the file: not written again.
        QCOMPARE(QFileInfo(identitiesPath()).fileTime(QFileDevice::FileMetadataChangeTime),
                 identitiesWritten);
    }
};

KELDRO_TEST_GUILESS_MAIN(TestReminderBook)
#include "tst_reminderbook.moc"
