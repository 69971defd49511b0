/*
 * Tests the reminders store. RemindersXml::write must produce exact document text, and
 * RemindersFile::save and load must round-trip collections through a file. The reader must accept
 * harmless variations, reject damaged or hostile input, and set unreadable files aside before
 * overwriting them; a save that is interrupted must still leave a whole file. Before each test and
 * data row, init gives it a fresh folder under the directory named by KELDRO_DATA_DIR. The same
 * executable also acts as the writer process for the kill test: main runs a save loop when given
 * --save-loop and a path, and otherwise runs the Qt test class.
 */
#include "app/settings/Settings.h"
#include "app/store/RemindersFile.h"
#include "app/store/RemindersXml.h"
#include "app/store/SelectReminder.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

using namespace store;

namespace {

// Returns the file's bytes, or an empty array when it cannot be opened, so a missing file and an
// empty file read the same here.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On failure, QVERIFY and QCOMPARE return only from this helper: the current test is marked
// failed, but the calling test function keeps running.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Copies each record out of the collection, in collection order, so QCOMPARE can compare two
// collections by their values.
QList<Alarm> records(const Alarms& alarms)
{
    QList<Alarm> result;
    for (const AlarmPtr& alarm : alarms)
        result << *alarm;
    return result;
}

// Builds count reminders named "Reminder 0" upward, with keys from reminderKey of each name; every
// message holds <, > and & so a save must escape them.
std::unique_ptr<Alarms> collectionOf(int count)
{
    auto alarms = std::make_unique<Alarms>();
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Reminder %1").arg(i);
        alarms->Add(name, QStringLiteral("Message number %1 with <some> & text").arg(i), QStringLiteral("2"),
                    QStringLiteral("03-5-2007 9:30 AM"), QStringLiteral("me@example.com;"),
                    reminderKey(name));
    }
    return alarms;
}

// The declaration every saved file must start with; several tests also prepend it to hand-built
// documents.
const QByteArray kHeader = R"(<?xml version="1.0" encoding="ISO-8859-1"?>)";

} // namespace

class TestRemindersFile : public QObject
{
    Q_OBJECT

private:
    // Set by init for each test function and data row; path() places Reminders.xml inside it.
    QString m_folder;
    QString path() const { return m_folder + QStringLiteral("/Reminders.xml"); }

private slots:
    // The folder joins the function name and the data tag, with spaces replaced by underscores,
    // e.g. "readerTolerance-no_Reminders_element". Removing and recreating it means nothing left
    // by an earlier run is seen.
    void init()
    {
        m_folder = qEnvironmentVariable("KELDRO_DATA_DIR") + QLatin1Char('/') + QTest::currentTestFunction();
        if (QTest::currentDataTag())
            m_folder += QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        QDir(m_folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder));
    }

    // Checks the exact bytes: no whitespace between elements; <, > and & escaped while double
    // quotes are written as they are; empty fields as start and end tags rather than self-closing
    // ones. The key, the sixth argument, does not appear in the output, and an empty collection
    // still writes the Reminders element.
    void writesTheDocumentForm()
    {
        Alarms alarms;
        alarms.Add(QStringLiteral("Dentist"), QStringLiteral("Call <Dr> & \"Co\""), QStringLiteral("1"),
                   QStringLiteral("03-5-2007 9:30 AM"), QStringLiteral("C:\\bell.mp3;"),
                   QStringLiteral("kDentist"));
        alarms.Add(QStringLiteral("Empty"), {}, {}, {}, {}, QStringLiteral("kEmpty"));
        QCOMPARE(RemindersXml::write(alarms),
                 kHeader + "<Keldro><Reminders>"
                           "<Reminder><ReminderName>Dentist</ReminderName>"
                           "<ReminderMessage>Call &lt;Dr&gt; &amp; \"Co\"</ReminderMessage>"
                           "<ReminderType>1</ReminderType><ReminderTime>03-5-2007 9:30 AM</ReminderTime>"
                           "<ReminderNotify>C:\\bell.mp3;</ReminderNotify></Reminder>"
                           "<Reminder><ReminderName>Empty</ReminderName><ReminderMessage></ReminderMessage>"
                           "<ReminderType></ReminderType><ReminderTime></ReminderTime>"
                           "<ReminderNotify></ReminderNotify></Reminder>"
                           "</Reminders></Keldro>");
        QCOMPARE(RemindersXml::write(Alarms()), kHeader + "<Keldro><Reminders></Reminders></Keldro>");
    }

    // Each row is one string used at once as the message, type, time and notify of one reminder
    // and as part of another reminder's name, so it passes through every field.
    void saveThenLoadKeepsEveryText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("reserved characters") << "a < b && c > d; \"q\" 'a' ]]>";
        QTest::newRow("Latin-1") << QString::fromUtf8("Café für Zoë ÿ ©");
        QTest::newRow("beyond Latin-1") << QString::fromUtf8("€ 日本語 Ωμέγα ⏰");
        // These characters take surrogate pairs in QString.
        QTest::newRow("outside the BMP") << QString::fromUtf8("party 🎉 time 𝄞");
        QTest::newRow("CR LF line breaks") << "line one\r\nline two\r\n";
        QTest::newRow("LF and lone CR") << "a\nb\rc";
        QTest::newRow("tabs") << "\tindented\t";
        QTest::newRow("leading and trailing spaces") << "   padded   ";
        QTest::newRow("only spaces") << "   ";
        QTest::newRow("empty") << "";
        // Text that looks like references must come back literally, so every & has to be escaped
        // on write.
        QTest::newRow("character references as text") << "&#13; &amp; &lt;";
    }
    void saveThenLoadKeepsEveryText()
    {
        QFETCH(QString, text);
        Alarms alarms;
        alarms.Add(QStringLiteral("First"), text, text, text, text, QStringLiteral("kFirst"));
        // This reminder keeps a real type and time while the row's text goes into its name and
        // key.
        alarms.Add(text + QStringLiteral("name"), text, QStringLiteral("2"),
                   QStringLiteral("03-5-2007 9:30 AM"), text, reminderKey(text + QStringLiteral("name")));
        RemindersFile file(path());
        QVERIFY(file.save(alarms));
        const QByteArray bytes = readAll(path());
        // The Latin-1 declaration stays even for text beyond Latin-1, and the loop below finds no
        // zero byte, which rules out a UTF-16 form.
        QVERIFY(bytes.startsWith(kHeader));
        for (char c : bytes)
            QVERIFY2(static_cast<unsigned char>(c) != 0, "no NUL byte in the file");
        const auto loaded = RemindersFile(path()).load();
        QCOMPARE(loaded.status, RemindersFile::LoadStatus::Loaded);
        // Whole records are compared in order, so every field and the order of reminders must
        // survive.
        QCOMPARE(records(*loaded.alarms), records(alarms));
    }

    // Control characters, a noncharacter and an unpaired surrogate cannot appear in XML 1.0. The
    // test expects them removed from the message while the rest of the text and the following
    // reminder survive. Item takes 1-based positions here.
    void charactersXmlCannotCarryAreDropped()
    {
        Alarms alarms;
        QString message = QStringLiteral("before");
        message += QChar(0x01);
        message += QChar(0x1B);
        message += QChar(0xFFFE);
        message += QChar(0xD800); // half of a pair
        message += QStringLiteral("after");
        alarms.Add(QStringLiteral("Controls"), message, QStringLiteral("1"), {}, {},
                   QStringLiteral("kControls"));
        alarms.Add(QStringLiteral("Next"), QStringLiteral("still here"), QStringLiteral("1"), {}, {},
                   QStringLiteral("kNext"));
        RemindersFile file(path());
        QVERIFY(file.save(alarms));
        const auto loaded = RemindersFile(path()).load();
        QCOMPARE(loaded.alarms->Count(), 2);
        QCOMPARE(loaded.alarms->Item(1)->AlarmDescription(), QStringLiteral("beforeafter"));
        QCOMPARE(loaded.alarms->Item(2)->AlarmDescription(), QStringLiteral("still here"));
    }

    // Each row holds a document and the names expected to load from it, in load order.
    void readerTolerance_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("names");
        // One complete reminder with all five fields in the order the writer uses.
        const QByteArray one =
            "<Reminder><ReminderName>One</ReminderName><ReminderMessage>m</ReminderMessage>"
            "<ReminderType>1</ReminderType><ReminderTime>t</ReminderTime>"
            "<ReminderNotify></ReminderNotify></Reminder>";
        // Fields are matched by element name in any order, the child need not be called Reminder,
        // unknown elements are ignored, and a self-closing field counts as present and empty.
        QTest::newRow("fields in another order, extra elements, any child name")
            << QByteArray(kHeader +
                          "<Keldro><Reminders><Item><Extra>x</Extra><ReminderNotify/>"
                          "<ReminderTime>t</ReminderTime><ReminderType>2</ReminderType>"
                          "<ReminderMessage>m</ReminderMessage><ReminderName>Two</ReminderName></Item>" +
                          one + "</Reminders></Keldro>")
            << QStringList{"Two", "One"};
        QTest::newRow("whitespace, comments and instructions between elements")
            << QByteArray("<?xml version=\"1.0\"?>\n<Keldro>\n  <Reminders>\n    <!-- note -->\n    " + one +
                          "\n    <?pi data?>\n  </Reminders>\n</Keldro>\n")
            << QStringList{"One"};
        // A reminder missing any of the five fields is dropped without losing the others.
        QTest::newRow("a child missing a field is skipped")
            << QByteArray(kHeader +
                          "<Keldro><Reminders><Reminder><ReminderName>Half</ReminderName></Reminder>" + one +
                          "</Reminders></Keldro>")
            << QStringList{"One"};
        // The copy differs only by the case of its name, "ONE", and only "One" loads, so repeated
        // names are detected ignoring case.
        QTest::newRow("a repeated name keeps the first")
            << QByteArray(kHeader + "<Keldro><Reminders>" + one + QByteArray(one).replace("One", "ONE") +
                          "</Reminders></Keldro>")
            << QStringList{"One"};
        // Only a Keldro root is read.
        QTest::newRow("another root loads nothing")
            << QByteArray(kHeader + "<Other><Reminders>" + one + "</Reminders></Other>") << QStringList();
        QTest::newRow("no Reminders element") << QByteArray(kHeader + "<Keldro/>") << QStringList();
        QTest::newRow("only the first Reminders element")
            << QByteArray(kHeader + "<Keldro><Reminders>" + one + "</Reminders><Reminders>" +
                          QByteArray(one).replace("One", "Other") + "</Reminders></Keldro>")
            << QStringList{"One"};
        // Without a declaration, the bytes are read as UTF-8.
        QTest::newRow("UTF-8 without a declaration")
            << QByteArray("<Keldro><Reminders>" + QByteArray(one).replace("One", "Zoë ⏰") +
                          "</Reminders></Keldro>")
            << QStringList{QString::fromUtf8("Zoë ⏰")};
        QTest::newRow("Latin-1 bytes as declared")
            << QByteArray(kHeader + "<Keldro><Reminders>" + QByteArray(one).replace("One", "Caf\xe9") +
                          "</Reminders></Keldro>")
            << QStringList{QString::fromUtf8("Café")};
        // Decimal and hex character references decode, including one beyond the BMP. A reference
        // to zero, a lone surrogate and an unknown entity are kept as literal text. &amp;amp
        // decodes once to &amp, and a trailing &amp with no semicolon stays as written.
        QTest::newRow("references")
            << QByteArray(
                   kHeader + "<Keldro><Reminders>" +
                   QByteArray(one).replace("One", "&lt;&#233;&#xE9;&#x1F600;&#0;&#xD800;&foo;&amp;amp&amp") +
                   "</Reminders></Keldro>")
            << QStringList{QString::fromUtf8("<éé😀&#0;&#xD800;&foo;&amp&amp")};
        // In UTF-8, &quot; and &apos; decode too, and a reference and a literal euro sign yield
        // the same character.
        QTest::newRow("references in UTF-8")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Keldro><Reminders>" +
                          QByteArray(one).replace("One", "Zoë&#x20AC;€&quot;&apos;") +
                          "</Reminders></Keldro>")
            << QStringList{QString::fromUtf8("Zoë€€\"'")};
        QTest::newRow("a repeated field: the first of its name counts")
            << QByteArray(kHeader + "<Keldro><Reminders><Reminder><ReminderName>First</ReminderName>"
                                    "<ReminderName>Second</ReminderName><ReminderMessage>m</ReminderMessage>"
                                    "<ReminderType>1</ReminderType><ReminderTime>t</ReminderTime>"
                                    "<ReminderNotify/></Reminder></Reminders></Keldro>")
            << QStringList{"First"};
        // The first reminder has Time before Type and still loads; the second has no ReminderTime
        // at all and is dropped.
        QTest::newRow("fields in order, then one out of place")
            << QByteArray(kHeader +
                          "<Keldro><Reminders><Reminder><ReminderName>Kept</ReminderName>"
                          "<ReminderMessage>m</ReminderMessage><ReminderTime>t</ReminderTime>"
                          "<ReminderType>1</ReminderType><ReminderNotify/></Reminder>"
                          "<Reminder><ReminderName>Dropped</ReminderName><ReminderMessage>m</ReminderMessage>"
                          "<ReminderType>1</ReminderType><ReminderNotify/></Reminder></Reminders></Keldro>")
            << QStringList{"Kept"};
        // In a Latin-1 document, a raw 0xFF byte and &#255; give the same character, &#13; becomes
        // a carriage return, and a lone &# at the end stays literal.
        QTest::newRow("references within Latin-1")
            << QByteArray(
                   kHeader + "<Keldro><Reminders>" +
                   QByteArray(one).replace("One", "&lt;&#233;&#xE9;\xff&#255;&#13;&foo;&amp;amp&amp&#") +
                   "</Reminders></Keldro>")
            << QStringList{QString::fromLatin1("<\xe9\xe9\xff\xff\r&foo;&amp&amp&#")};
        // CDATA content is taken literally, and text inside nested elements is joined into the
        // field: "A<b" + "c" + "d".
        QTest::newRow("CDATA and nested text")
            << QByteArray(kHeader + "<Keldro><Reminders>" +
                          QByteArray(one).replace("One", "<![CDATA[A<b]]>c<i>d</i>") +
                          "</Reminders></Keldro>")
            << QStringList{"A<bcd"};
    }
    void readerTolerance()
    {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, names);
        // Loads path() afresh on each call and returns the names in load order.
        const auto namesLoaded = [&] {
            const auto loaded = RemindersFile(path()).load();
            QStringList found;
            for (const AlarmPtr& alarm : *loaded.alarms)
                found << alarm->AlarmName();
            return found;
        };
        writeAll(path(), document);
        QCOMPARE(namesLoaded(), names);
        // The same document made large by a comment after it, which a large file is read otherwise.
        const QByteArray filler(RemindersFile::kLargeFileBytes + 4096, 'x');
        writeAll(path(), document + "<!--" + filler + "-->");
        QCOMPARE(namesLoaded(), names);
    }

    // Twenty thousand reminders go past kLargeFileBytes, which is checked below. The load must
    // return every record; a copy missing only its last byte must report Unreadable with an empty
    // collection rather than a partial one.
    void largeFileLoadsWholeOrNotAtAll()
    {
        const auto alarms = collectionOf(20000);
        RemindersFile file(path());
        QVERIFY(file.save(*alarms));
        const QByteArray bytes = readAll(path());
        QVERIFY(bytes.size() > RemindersFile::kLargeFileBytes);
        auto loaded = RemindersFile(path()).load();
        QCOMPARE(loaded.status, RemindersFile::LoadStatus::Loaded);
        QCOMPARE(records(*loaded.alarms), records(*alarms));
        // The key the test expects for the last reminder built by collectionOf must find it.
        QCOMPARE(loaded.alarms->Item(QStringLiteral("kREMINDER 19999"))->AlarmDescription(),
                 QStringLiteral("Message number 19999 with <some> & text"));
        // Cut short by one byte, it is not a document.
        writeAll(path(), bytes.left(bytes.size() - 1));
        loaded = RemindersFile(path()).load();
        QCOMPARE(loaded.status, RemindersFile::LoadStatus::Unreadable);
        QCOMPARE(loaded.alarms->Count(), 0);
    }

    void hostileFilesLoadNothingHarmful_data()
    {
        QTest::addColumn<QByteArray>("document");
        // The status is kept as int so the rows need no registered enum type.
        QTest::addColumn<int>("status");
        const int unreadable = int(RemindersFile::LoadStatus::Unreadable);
        const int loadedStatus = int(RemindersFile::LoadStatus::Loaded);
        QTest::newRow("truncated") << QByteArray(kHeader + "<Keldro><Reminders><Reminder><ReminderName>Cut")
                                   << unreadable;
        QByteArray junk(64 * 1024, '\0');
        // A fixed seed gives the same junk on every run.
        QRandomGenerator generator(42);
        for (char& c : junk)
            c = static_cast<char>(generator.bounded(256));
        QTest::newRow("binary junk") << junk << unreadable;
        QByteArray deep = kHeader + "<Keldro><Reminders>";
        // 200000 unclosed elements: the load must report Unreadable rather than fail in some other
        // way.
        for (int i = 0; i < 200000; ++i)
            deep += "<a>";
        QTest::newRow("deeply nested, unclosed") << deep << unreadable;
        // Entity a is 16 characters, and each of b to k repeats the previous one 16 times, so &k;
        // would expand to 16^11 characters. The document must still load; the test function checks
        // the name stays short.
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE Keldro [<!ENTITY a \"aaaaaaaaaaaaaaaa\">";
        for (char e = 'b'; e <= 'k'; ++e) {
            QByteArray previous = "&" + QByteArray(1, char(e - 1)) + ";";
            laughs += "<!ENTITY " + QByteArray(1, e) + " \"" + previous.repeated(16) + "\">";
        }
        laughs += "]><Keldro><Reminders><Reminder><ReminderName>&k;</ReminderName><ReminderMessage/>"
                  "<ReminderType/><ReminderTime/><ReminderNotify/></Reminder></Reminders></Keldro>";
        QTest::newRow("nested entities") << laughs << loadedStatus;
        // An external entity naming a system file; the load succeeds, and the test function checks
        // that none of that file's text reaches the name.
        const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE Keldro [<!ENTITY x SYSTEM "
                                    "\"file:///etc/passwd\">]><Keldro><Reminders><Reminder>"
                                    "<ReminderName>&x;</ReminderName><ReminderMessage/><ReminderType/>"
                                    "<ReminderTime/><ReminderNotify/></Reminder></Reminders></Keldro>";
        QTest::newRow("external entity") << external << loadedStatus;
    }
    void hostileFilesLoadNothingHarmful()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, status);
        writeAll(path(), document);
        const auto loaded = RemindersFile(path()).load();
        QCOMPARE(int(loaded.status), status);
        for (const AlarmPtr& alarm : *loaded.alarms) {
            // An entity is never expanded: its reference stays as it was written, or goes.
            QVERIFY(alarm->AlarmName().size() < 64);
            QVERIFY(!alarm->AlarmName().contains(QStringLiteral("root:")));
        }
    }

    // A missing file and a zero-byte file both report Missing with an empty collection. A later
    // save leaves only Reminders.xml, so nothing is set aside for an empty file.
    void missingOrEmptyFileLoadsEmpty()
    {
        RemindersFile file(path());
        auto loaded = file.load();
        QCOMPARE(loaded.status, RemindersFile::LoadStatus::Missing);
        QCOMPARE(loaded.alarms->Count(), 0);
        writeAll(path(), QByteArray());
        loaded = file.load();
        QCOMPARE(loaded.status, RemindersFile::LoadStatus::Missing);
        QVERIFY(file.save(*collectionOf(1)));
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{"Reminders.xml"});
    }

    void unreadableFileIsSetAsideBeforeASave_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::newRow("not well-formed") << QByteArray(kHeader + "<Keldro><Reminders><Reminder>");
        QTest::newRow("another document") << QByteArray("<html><body>not reminders</body></html>");
        // The explicit length keeps the embedded zero bytes, which would otherwise end the
        // literal.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11);
    }
    // After load reports Unreadable, the first save copies the damaged bytes unchanged into one
    // Reminders.unreadable-*.xml file and then writes a collection that loads.
    void unreadableFileIsSetAsideBeforeASave()
    {
        QFETCH(QByteArray, damaged);
        writeAll(path(), damaged);
        RemindersFile file(path());
        QCOMPARE(file.load().status, RemindersFile::LoadStatus::Unreadable);
        QVERIFY(file.save(*collectionOf(2)));
        const QStringList kept = QDir(m_folder).entryList({"Reminders.unreadable-*.xml"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readAll(m_folder + QLatin1Char('/') + kept.first()), damaged);
        QCOMPARE(RemindersFile(path()).load().alarms->Count(), 2);
        // Once replaced by a good file, saving again keeps nothing more aside.
        QVERIFY(file.save(*collectionOf(3)));
        QCOMPARE(QDir(m_folder).entryList({"Reminders.unreadable-*.xml"}, QDir::Files).size(), 1);
    }

    // Whether to set a file aside follows the file's content at save time, not the result of this
    // object's last load: a good load followed by outside damage still leads to a kept copy.
    void fileDamagedAfterLoadIsStillKept()
    {
        RemindersFile file(path());
        QVERIFY(file.save(*collectionOf(2)));
        QCOMPARE(file.load().alarms->Count(), 2);
        // Something else damages the file while the program runs.
        writeAll(path(), "<Keldro><Reminders><Reminder><ReminderName>edited by hand");
        QVERIFY(file.save(*collectionOf(1)));
        QCOMPARE(QDir(m_folder).entryList({"Reminders.unreadable-*.xml"}, QDir::Files).size(), 1);
        // A good file written by someone else is simply replaced.
        RemindersFile other(path());
        QVERIFY(other.save(*collectionOf(4)));
        QVERIFY(file.save(*collectionOf(5)));
        QCOMPARE(QDir(m_folder).entryList({"Reminders.unreadable-*.xml"}, QDir::Files).size(), 1);
    }

    void failedSaveIsReportedAndKeepsTheFile()
    {
        // A folder where the file should be: the save cannot replace it.
        const QString blocked = m_folder + QStringLiteral("/blocked.xml");
        QVERIFY(QDir().mkpath(blocked));
        RemindersFile file(blocked);
        QStringList messages;
        // The handler records each message so the test can check its exact text and how many times
        // it was called.
        file.setSaveFailedHandler([&](const QString& message) { messages << message; });
        QVERIFY(!file.save(*collectionOf(1)));
        QCOMPARE(messages, QStringList{"Unable to save Reminders."});
        QVERIFY(QFileInfo(blocked).isDir());

        // The folder of the file cannot be made.
        writeAll(m_folder + QStringLiteral("/plainfile"), "x");
        RemindersFile nowhere(m_folder + QStringLiteral("/plainfile/Reminders.xml"));
        nowhere.setSaveFailedHandler([&](const QString& message) { messages << message; });
        QVERIFY(!nowhere.save(*collectionOf(1)));
        QCOMPARE(messages.size(), 2);
        QCOMPARE(readAll(m_folder + QStringLiteral("/plainfile")), QByteArray("x"));
    }

    void killedSaveLeavesAWholeFile()
    {
        // A writer process saves a large collection over and over; killing it at any moment must
        // leave a file that loads completely, with the old or the new content.
        RemindersFile file(path());
        QVERIFY(file.save(*collectionOf(5)));
        QRandomGenerator generator(7);
        for (int round = 0; round < 6; ++round) {
            QProcess writer;
            // Runs this same executable in its --save-loop mode, handled at the top of main.
            writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-loop"), path()});
            QVERIFY(writer.waitForStarted());
            QVERIFY(writer.waitForReadyRead(60000)); // the first save is done
            // Kills the writer at a random point between 20 and 200 ms; the seed 7 gives the same
            // delays on every run.
            QTest::qWait(generator.bounded(20, 200));
            writer.kill();
            writer.waitForFinished();
            const auto loaded = RemindersFile(path()).load();
            QCOMPARE(loaded.status, RemindersFile::LoadStatus::Loaded);
            // Exactly the old 5 or the new 20000; any other count means a partly written file was
            // loaded.
            QVERIFY2(loaded.alarms->Count() == 5 || loaded.alarms->Count() == 20000,
                     qPrintable(QString::number(loaded.alarms->Count())));
            // Restores the small collection so each round can tell the old content from the new.
            QVERIFY(file.save(*collectionOf(5)));
        }
    }

    // Each row gives the stored setting, what takeSelectReminder returns, and what the setting
    // holds afterwards.
    void selectReminderIsTakenOnce_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("a name") << "Dentist"
                                << "Dentist"
                                << " ";
        QTest::newRow("a name with spaces is taken untrimmed") << " Dentist"
                                                               << " Dentist"
                                                               << " ";
        // A single space acts as the cleared state: taking it returns empty and leaves it. Three
        // spaces also return empty and stay unchanged, while a name comes back untrimmed and is
        // replaced by a single space.
        QTest::newRow("cleared state") << " "
                                       << ""
                                       << " ";
        QTest::newRow("blank is left alone") << "   "
                                             << ""
                                             << "   ";
    }
    void selectReminderIsTakenOnce()
    {
        QFETCH(QString, stored);
        QFETCH(QString, taken);
        QFETCH(QString, afterwards);
        QVERIFY(settings::SaveSetting(QStringLiteral("SelectReminder"), stored));
        QCOMPARE(takeSelectReminder(), taken);
        QCOMPARE(settings::GetSetting(QStringLiteral("SelectReminder")), afterwards);
    }
};

int main(int argc, char* argv[])
{
    // Writer mode skips the test environment and uses a QCoreApplication, since it only saves
    // files.
    if (argc == 3 && qstrcmp(argv[1], "--save-loop") == 0) {
        // The writer of killedSaveLeavesAWholeFile.
        QCoreApplication app(argc, argv);
        RemindersFile file(QString::fromLocal8Bit(argv[2]));
        const auto alarms = collectionOf(20000);
        // Saves until killed or until a save fails, which exits with 1. After the first whole save
        // it prints "saved" and flushes, so the parent's waitForReadyRead knows a complete file
        // exists.
        for (bool first = true;; first = false) {
            if (!file.save(*alarms))
                return 1;
            if (first) {
                fputs("saved\n", stdout);
                fflush(stdout);
            }
        }
    }
    // Created before the application object, so it exists for the whole test run.
    testsupport::TestEnvironment environment;
    QApplication app(argc, argv);
    TestRemindersFile tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_remindersfile.moc"
