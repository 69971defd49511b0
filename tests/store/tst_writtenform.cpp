// The short way through a document in the form the program writes must read exactly what the
// general reader reads, and must leave every other document to it.
#include "app/store/RemindersXml.h"
#include "app/store/WrittenForm.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

using namespace store;

namespace {

// Copies the alarms into a list, in the order the collection iterates, so two collections can be
// compared by value with QCOMPARE.
QList<Alarm> records(const Alarms& alarms)
{
    QList<Alarm> result;
    for (const AlarmPtr& alarm : alarms)
        result << *alarm;
    return result;
}

// The declaration and opening elements exactly as the written form has them. Rows built on kHead
// keep that form unless the row changes something.
const QByteArray kHead = R"(<?xml version="1.0" encoding="ISO-8859-1"?><Keldro><Reminders>)";
const QByteArray kTail = "</Reminders></Keldro>";

// One reminder with its five fields in the written order and no whitespace between elements; the
// message defaults to "m".
QByteArray reminder(const QByteArray& name, const QByteArray& message = "m")
{
    return "<Reminder><ReminderName>" + name + "</ReminderName><ReminderMessage>" + message +
           "</ReminderMessage><ReminderType>1</ReminderType><ReminderTime>03-5-2027 9:30 AM</ReminderTime>"
           "<ReminderNotify>me@example.com;</ReminderNotify></Reminder>";
}

QByteArray document(const QByteArray& reminders)
{
    return kHead + reminders + kTail;
}

// A collection whose texts hold what the writer must escape or keep as it is.
QByteArray writtenByTheProgram()
{
    // A collection written by the program must always be taken by the shortcut, whatever its texts
    // hold.
    Alarms alarms;
    const QStringList names = {
        QStringLiteral("Plain"),
        QStringLiteral("Café & <tea> > \"quotes\" 'apos'"),
        QStringLiteral("Wide ⏰ 😀 Ω"),
        QStringLiteral("line\r\nbreaks\nand\ttabs"),
        QStringLiteral("   "),
        QString(),
        QStringLiteral("]]> and &amp; written out"),
        QStringLiteral("PLAIN"), // the same name in other letters: dropped on reading
        QString::fromLatin1("\xff\xe9\xa0 high bytes"),
    };
    for (const QString& name : names)
        alarms.Add(name, name + QStringLiteral(" message"), QStringLiteral("2"), QString(), name);
    return RemindersXml::write(alarms);
}

} // namespace

class TestWrittenForm : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatTheTreeReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Whether WrittenForm::read must take the document itself; false means it must decline and
        // leave the document to the general reader.
        QTest::addColumn<bool>("shortcut");
        QTest::newRow("written by the program") << writtenByTheProgram() << true;
        QTest::newRow("no reminders") << document({}) << true;
        QTest::newRow("whitespace after the root") << document(reminder("A")) + " \r\n\t\n" << true;
        QTest::newRow("repeated names, the first kept")
            << document(reminder("Same", "first") + reminder("SAME", "second") + reminder("Other")) << true;
        // Unknown and odd references still stay on the shortcut. The test only requires that both
        // readers give the same records for them.
        QTest::newRow("references known and unknown")
            << document(reminder("&lt;&#233;&#xE9;&#x1F600;&#300;&#0;&foo;&amp;amp&amp&#", "a & b")) << true;
        QTest::newRow("markup characters a text may hold")
            << document(reminder("a > b ]]> c \" ' \x01")) << true;
        QTest::newRow("whitespace-only texts") << document(reminder(" ", "\n\t ")) << true;

        // From here on, each row departs from the written form in one way, and the shortcut must
        // decline it.
        QTest::newRow("a carriage return in a text") << document(reminder("line\r\nbreak")) << false;
        QTest::newRow("a NUL in a text") << document(reminder(QByteArray("nul\0here", 8))) << false;
        QTest::newRow("whitespace between reminders")
            << document(reminder("A") + "\n  " + reminder("B")) << false;
        QTest::newRow("a comment in the list") << document("<!-- note -->" + reminder("A")) << false;
        QTest::newRow("a comment after the root") << document(reminder("A")) + "<!-- end -->" << false;
        QTest::newRow("text after the root") << document(reminder("A")) + "junk" << false;
        QTest::newRow("an attribute")
            << document(QByteArray(reminder("A")).replace("<Reminder>", "<Reminder id=\"1\">")) << false;
        QTest::newRow("a field left out")
            << document(QByteArray(reminder("A")).replace("<ReminderType>1</ReminderType>", "")) << false;
        QTest::newRow("an empty element")
            << document(
                   QByteArray(reminder("A")).replace("<ReminderType>1</ReminderType>", "<ReminderType/>"))
            << false;
        QTest::newRow("fields in another order")
            << document(QByteArray(reminder("A"))
                            .replace("<ReminderType>1</ReminderType>", "")
                            .replace("</Reminder>", "<ReminderType>1</ReminderType></Reminder>"))
            << false;
        QTest::newRow("a child of another name")
            << document(QByteArray(reminder("A")).replace("Reminder>", "Item>") + reminder("B")) << false;
        QTest::newRow("CDATA in a text") << document(reminder("<![CDATA[x<y]]>")) << false;
        QTest::newRow("a second list")
            << QByteArray(kHead + reminder("A") + "</Reminders><Reminders>" + reminder("B") + kTail) << false;
        QTest::newRow("cut short") << document(reminder("A")).chopped(1) << false;
        QTest::newRow("cut in a text") << QByteArray(kHead + "<Reminder><ReminderName>Cut") << false;
        QTest::newRow("declared as UTF-8")
            << QByteArray(document(reminder("Zoë"))).replace("encoding=\"ISO-8859-1\"", "encoding=\"UTF-8\"")
            << false;
        // Cuts off exactly the declaration, using the length WrittenForm holds for it.
        QTest::newRow("no declaration")
            << QByteArray(document(reminder("A"))).mid(int(WrittenForm::kDeclaration.size())) << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void readsWhatTheTreeReads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shortcut);
        Alarms direct;
        // The return value must match the column exactly: taking a false row fails, and so does
        // declining a true row.
        QCOMPARE(WrittenForm::read(bytes.constData(), size_t(bytes.size()), direct), shortcut);
        const RemindersXml::ReadResult tree = RemindersXml::readTree(bytes);
        if (shortcut) {
            QVERIFY(tree.recognised);
            QCOMPARE(records(direct), records(*tree.alarms));
            // Only the empty list may yield no alarms; every other document here holds at least
            // one reminder.
            QVERIFY(direct.Count() > 0 || bytes == document({}));
            // Each alarm must be found under the key of its own name as the very same pointer, so
            // the shortcut's index agrees with its list even when names repeat in other letters.
            for (const AlarmPtr& alarm : direct)
                QVERIFY(direct.Item(reminderKey(alarm->AlarmName())) == alarm);
        }
        // Whichever way it goes, the reader gives what the tree gives.
        const RemindersXml::ReadResult read = RemindersXml::read(bytes);
        // RemindersXml::read may take either path, and both flags and records must still match
        // readTree, also for rows the shortcut declines.
        QCOMPARE(read.wellFormed, tree.wellFormed);
        QCOMPARE(read.recognised, tree.recognised);
        QCOMPARE(records(*read.alarms), records(*tree.alarms));
    }
};

KELDRO_TEST_GUILESS_MAIN(TestWrittenForm)
#include "tst_writtenform.moc"
