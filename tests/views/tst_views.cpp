/*
 * Qt tests of the reminder views. The helpers below build a fresh ReminderBook over the isolated
 * reminders file, read node texts in row order, and read a tool tip the way Qt would show it.
 * DetailsText::build is checked for its exact CRLF layout, and DetailsPane for making its view
 * only once shown. The tests also check that names full of markup read as plain text everywhere.
 * ReminderTreeModel is checked for keys that ignore letter case, and ReminderNodes for following
 * book edits with its selection and signals. The toolbar tests cover hover tips, focus and
 * commands. KELDRO_TEST_MAIN isolates the folders before the QApplication is made.
 */
#include "app/dialogs/PictureLabel.h"
#include "app/store/Alarms.h"
#include "app/store/DataLocation.h"
#include "app/store/ReminderBook.h"
#include "app/views/DetailsPane.h"
#include "app/views/DetailsText.h"
#include "app/views/ReminderNodes.h"
#include "app/views/ReminderToolBar.h"
#include "app/views/ReminderTree.h"
#include "app/views/ReminderTreeModel.h"
#include "controls/HoverButton.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

using views::DetailsText::build;

namespace {

// A book over the test's reminders file, holding reminders of these names and nothing else.
std::unique_ptr<store::ReminderBook> bookOf(const QStringList& names)
{
    // Removing the reminders file and the identities file beside it, then reloading, gives a book
    // that starts empty whatever an earlier test function wrote there.
    const QString path = store::DataLocation::remindersFilePath();
    QFile::remove(path);
    QFile::remove(store::IdentitiesFile::pathBeside(path));
    auto book = std::make_unique<store::ReminderBook>(path);
    book->reload();
    for (const QString& name : names)
        book->add(store::Alarm(name, QStringLiteral("m"), QStringLiteral("2"),
                               QStringLiteral("03-7-2026 7:05 PM"), {}));
    return book;
}

// Reads the model's text of each row from 0 to nodeCount()-1, giving a list in display order to
// compare with expected names.
QStringList nodeTexts(const views::ReminderNodes& nodes)
{
    QStringList texts;
    for (int row = 0; row < nodes.nodeCount(); ++row)
        texts << nodes.model()->textAt(row);
    return texts;
}

// A rich-text document that notes the pictures and files it is asked for instead of reading them.
class RecordingDocument : public QTextDocument
{
public:
    // Every URL that layout asked for, in the order asked, repeats kept.
    QList<QUrl> asked;

protected:
    // Records the request and returns an empty QVariant, so no picture or file is ever read, even
    // for a source such as an endless device file.
    QVariant loadResource(int type, const QUrl& name) override
    {
        Q_UNUSED(type);
        asked << name;
        return {};
    }
};

// What a tool tip shows, read as Qt's tool tip reads it: as rich text when it looks like markup.
// `asked` receives every resource that rich text would fetch.
// `lines` receives the number of lines it takes at a narrow width.
QString shownAsToolTip(const QString& tip, QList<QUrl>& asked, int& lines)
{
    asked.clear();
    lines = 0;
    // Text that Qt would not take as markup is shown as written, so it comes back unchanged, with
    // nothing asked and zero lines.
    if (!Qt::mightBeRichText(tip))
        return tip;
    RecordingDocument document;
    document.setHtml(tip);
    // The 120 pixel width is narrow, so a long name must wrap, while a short one keeps to its own
    // lines.
    document.setTextWidth(120);
    // Layout is when images are requested; without this call `asked` could stay empty even for a
    // tip that would fetch a picture on screen.
    document.size(); // laid out, as on screen: pictures are fetched now
    asked = document.asked;
    // Lines are summed over every block, so both explicit line breaks (new blocks) and wrapping
    // (more lines in one block) count.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    // The plain text is what a reader sees; any tag that was interpreted rather than shown would
    // make it differ from the name.
    return document.toPlainText();
}

} // namespace

// Each private slot is one Qt Test function; a slot with a _data companion runs once per row of
// that table.
class TestViews : public QObject
{
    Q_OBJECT

private slots:
    void detailsText_data();
    void detailsText();
    void detailsPaneKeepsTheTextExactly();
    void hostileTextsShowAsPlainText_data();
    void hostileTextsShowAsPlainText();
    void treeModelKeysIgnoreLetterCase();
    void treeModelResetFromCollection();
    void treeModelSetAndRemoveKeepTheIndex();
    void treeModelKeepsTextsThroughManyChanges();
    void treeSelectsAndReportsNodes();
    void nodesFollowTheBook_data();
    void nodesFollowTheBook();
    void treeClickRaisesNodeClick();
    void treeHoldsAHundredThousandNodes();
    void toolBarTips_data();
    void toolBarTips();
    void toolBarMovingFromOneButtonToAnother();
    void toolBarFocusLossRestsEveryButton();
    void toolBarClickReportsTheCommand();
};

// The expected texts follow one layout: name, message, blank, time, blank, a schedule line and
// blank for kinds 1 to 4 only, then "Sent to Screen and:" and each notify entry indented four
// spaces, all ending in CRLF.
void TestViews::detailsText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("notify");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one-time with a sound file")
        << "Dentist"
        << "Call the dentist"
        << "1"
        << "03-5-2007 9:30 AM"
        << "C:\\Sounds\\bell.mp3;"
        << "Dentist\r\nCall the dentist\r\n\r\n03-5-2007 9:30 AM\r\n\r\nOne time reminder\r\n\r\n"
           "Sent to Screen and:\r\n    C:\\Sounds\\bell.mp3\r\n";
    QTest::newRow("no notifications") << "Walk"
                                      << "Take a walk"
                                      << "2"
                                      << "01-1-2026 7:00 PM"
                                      << ""
                                      << "Walk\r\nTake a walk\r\n\r\n01-1-2026 7:00 PM\r\n\r\nEvery day "
                                         "reminder\r\n\r\nSent to Screen and:\r\n";
    // "  ;/home/me/gong.mp3;" splits on ';' into "  ", "/home/me/gong.mp3" and an empty tail; only
    // the path gets a line, so blank entries are dropped.
    QTest::newRow("blank entry then a sound file")
        << "Gym"
        << "Go"
        << "3"
        << "02-3-2026 6:15 AM"
        << "  ;/home/me/gong.mp3;"
        << "Gym\r\nGo\r\n\r\n02-3-2026 6:15 AM\r\n\r\nWeekly reminder\r\n\r\nSent to Screen and:\r\n"
           "    /home/me/gong.mp3\r\n";
    // Kind "7" is not one of 1 to 4, so both the schedule line and the blank line after it are
    // absent.
    QTest::newRow("kind 7 shows no schedule line")
        << "Odd"
        << "Strange kind"
        << "7"
        << "02-3-2026 6:15 AM"
        << ""
        << "Odd\r\nStrange kind\r\n\r\n02-3-2026 6:15 AM\r\n\r\nSent to Screen and:\r\n";
    QTest::newRow("monthly, entries kept untrimmed, in order")
        << "Rent"
        << "Pay the rent"
        << "4"
        << "05-1-2026 9:00 AM"
        << "me@example.com; 5551234@sms.example.net ;"
        << "Rent\r\nPay the rent\r\n\r\n05-1-2026 9:00 AM\r\n\r\nMonthly reminder\r\n\r\nSent to Screen "
           "and:\r\n"
           "    me@example.com\r\n     5551234@sms.example.net \r\n";
    // The message's own LF and CRLF pass through untouched; only the joins build adds are CRLF.
    QTest::newRow("message with its own line breaks")
        << "List"
        << "Milk\nBread\r\nEggs"
        << "1"
        << "05-1-2026 9:00 AM"
        << ""
        << "List\r\nMilk\nBread\r\nEggs\r\n\r\n05-1-2026 9:00 AM\r\n\r\nOne time reminder\r\n\r\n"
           "Sent to Screen and:\r\n";
    // " 1" is not matched as kind 1, so a leading space is enough to lose the schedule line.
    QTest::newRow("kind written with a space is no known kind")
        << "Spaced"
        << "x"
        << " 1"
        << "t"
        << ""
        << "Spaced\r\nx\r\n\r\nt\r\n\r\nSent to Screen and:\r\n";
}

void TestViews::detailsText()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, type);
    QFETCH(QString, time);
    QFETCH(QString, notify);
    QFETCH(QString, expected);
    QCOMPARE(build(store::Alarm(name, message, type, time, notify)), expected);
}

void TestViews::detailsPaneKeepsTheTextExactly()
{
    views::DetailsPane pane;
    // The pane starts with its placeholder text, compared exactly as written.
    QCOMPARE(pane.text(), QStringLiteral("Select a Reminder to view it's details."));
    const QString text = build(store::Alarm("Dentist", "Call\nnow", "1", "03-5-2007 9:30 AM", "a.mp3:x;"));
    pane.setText(text);
    QCOMPARE(pane.text(), text);
    // A pane never shown lays out no text.
    QVERIFY(!pane.view());
    QVERIFY(!pane.findChild<QPlainTextEdit*>());
    // Shown with the line breaks as lines, without stray carriage returns.
    pane.resize(215, 283);
    pane.show();
    pane.hide();
    // Handling pending events after a show and a hide at once must still make no view, because the
    // pane is hidden by then.
    QCoreApplication::processEvents();
    QVERIFY(!pane.view()); // shown and hidden at once: still none
    pane.show();
    // The view appears through the event loop after the show, hence the retrying check.
    QTRY_VERIFY(pane.view());
    // The view fills the whole pane.
    QCOMPARE(pane.view()->geometry(), pane.rect());
    QVERIFY(!pane.view()->toPlainText().contains(QLatin1Char('\r')));
    // Every "\n" in the text, bare or after "\r", must give exactly one line; a CRLF turned into
    // two breaks would add lines, and a kept "\r" fails the check above.
    QCOMPARE(pane.view()->toPlainText().split(QLatin1Char('\n')).size(), text.count(QLatin1Char('\n')) + 1);
    // A later text goes straight to the view.
    pane.setText(QStringLiteral("One\r\nTwo"));
    // Once the view exists, setText converts CRLF to LF and hands the text over at once, with no
    // new show needed.
    QCOMPARE(pane.view()->toPlainText(), QStringLiteral("One\nTwo"));
}

// Each name mixes markup, entities, links or picture sources that rich text would act on; all must
// read back exactly as typed.
void TestViews::hostileTextsShowAsPlainText_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a picture of an endless file") << "<img src=\"/dev/zero\">Dentist";
    QTest::newRow("a picture after text") << "Dentist <img src=\"/tmp/keldro-none.png\">";
    QTest::newRow("bold") << "<b>Bold</b> move";
    QTest::newRow("a link") << "<a href=\"file:///etc/passwd\">Open me</a>";
    QTest::newRow("a document type") << "<!DOCTYPE html><p>Rent</p>";
    QTest::newRow("an ampersand") << "Tom & Jerry";
    QTest::newRow("an escaped less-than") << "a &lt; b";
    QTest::newRow("a tag-like word") << "<3 Mum's birthday>";
    QTest::newRow("two lines") << "Call\n<i>now</i>";
    QTest::newRow("runs of spaces") << "  Pay   the <u>rent</u>  ";
    // One repeat is 37 characters, so eight give 296, above the 100-character limit the test uses
    // for names that must wrap.
    QTest::newRow("a long name") << QStringLiteral("<img src=\"/dev/zero\"> and more words ").repeated(8);
    QTest::newRow("plain") << "Dentist";
}

void TestViews::hostileTextsShowAsPlainText()
{
    QFETCH(QString, name);
    // The message and notify entry carry markup too, so the pane is checked on every field, not
    // only the name.
    const store::Alarm alarm(name, QStringLiteral("<b>Message</b> & more"), "1", "03-5-2027 9:30 AM",
                             QStringLiteral("<img src=\"x\">.mp3:x;"));

    // The tree: the node's text and its tool tip read exactly as the name.
    const std::unique_ptr<store::ReminderBook> book = bookOf({name});
    views::ReminderNodes nodes(*book);
    views::ReminderTree tree(nodes);
    const QModelIndex node = tree.model()->index(0, 0);
    QCOMPARE(node.data(Qt::DisplayRole).toString(), name);
    QList<QUrl> asked;
    int lines = 0;
    // However the tool tip is written, read as Qt reads tool tips it must come out as the name
    // itself, and it must ask for no resource.
    QCOMPARE(shownAsToolTip(node.data(Qt::ToolTipRole).toString(), asked, lines), name);
    QVERIFY2(asked.isEmpty(),
             qPrintable(QStringLiteral("the tool tip fetches %1").arg(asked.value(0).toString())));
    // A name of ordinary length keeps to its own lines; a long one wraps.
    const int ownLines = int(name.count(QLatin1Char('\n'))) + 1;
    // At 120 pixels, "Dentist" takes 1 line and "Call\n<i>now</i>" takes 2; the 296-character name
    // must take more than its 1.
    if (name.size() <= 100)
        QCOMPARE(lines, ownLines);
    else
        QVERIFY(lines > ownLines);

    // The details pane: the whole text, tags and all, as written.
    views::DetailsPane pane;
    pane.resize(215, 283);
    pane.setText(build(alarm));
    pane.show();
    QTRY_VERIFY(pane.view());
    QString expected = build(alarm);
    // The view shows LF breaks, so the expected text is built the same way, keeping every tag and
    // entity.
    expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QCOMPARE(pane.view()->toPlainText(), expected);
}

void TestViews::treeModelKeysIgnoreLetterCase()
{
    views::ReminderTreeModel model;
    // addNode refuses a key that matches an existing one ignoring case, so "kDENTIST" is not added
    // and the row count stays 2.
    QVERIFY(model.addNode("kDentist", "Dentist"));
    QVERIFY(model.addNode("kGym", "Gym"));
    QVERIFY(!model.addNode("kDENTIST", "DENTIST"));
    QCOMPARE(model.rowCount(), 2);
    // Lookups ignore case too, and an unknown key gives -1.
    QCOMPARE(model.rowOfKey("kdentist"), 0);
    QCOMPARE(model.rowOfKey("KGYM"), 1);
    QCOMPARE(model.rowOfKey("kNone"), -1);
    // Letters beyond ASCII match in either case too.
    QVERIFY(model.addNode(QStringLiteral("kÉcole"), QStringLiteral("École")));
    // "KéCOLE" finds "kÉcole", so case folding covers accented letters, not just A to Z.
    QCOMPARE(model.rowOfKey(QStringLiteral("KéCOLE")), 2);
    QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), QStringLiteral("Dentist"));
    // KeyRole returns the key with its case as added, not the lookup form.
    QCOMPARE(model.data(model.index(1), views::ReminderTreeModel::KeyRole).toString(),
             QStringLiteral("kGym"));
}

void TestViews::treeModelResetFromCollection()
{
    store::Alarms alarms;
    // The last argument of Add is the key the model must hand back from keyAt.
    alarms.Add("Dentist", "a", "1", "t", "", "kDentist");
    alarms.Add("Gym", "b", "2", "t", "", "kGym");
    alarms.Add("Walk", "c", "3", "t", "", "kWalk");
    views::ReminderTreeModel model;
    model.addNode("kOld", "Old");
    // resetFrom replaces every node, so "kOld" is gone and rows follow the collection's order.
    model.resetFrom(alarms);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.textAt(0), QStringLiteral("Dentist"));
    QCOMPARE(model.textAt(2), QStringLiteral("Walk"));
    QCOMPARE(model.keyAt(1), QStringLiteral("kGym"));
    QCOMPARE(model.rowOfKey("kOld"), -1);
}

void TestViews::treeModelSetAndRemoveKeepTheIndex()
{
    views::ReminderTreeModel model;
    for (const char* name : {"A", "B", "C", "D"})
        model.addNode(QStringLiteral("k") + QLatin1String(name), QLatin1String(name));
    // Renaming to a key another node holds is refused and changes nothing.
    QVERIFY(!model.setNode(1, "C", "kc"));
    QCOMPARE(model.textAt(1), QStringLiteral("B"));
    QVERIFY(model.setNode(1, "Bee", "kBee"));
    QCOMPARE(model.rowOfKey("kbee"), 1);
    QCOMPARE(model.rowOfKey("kB"), -1);
    // Renaming in letter case only keeps the node.
    QVERIFY(model.setNode(1, "BEE", "kBEE"));
    QCOMPARE(model.rowOfKey("kbee"), 1);

    // Removing row 0 shifts later rows up by one, and key lookups give the new rows: "kBEE" goes
    // from 1 to 0.
    QVERIFY(model.removeNodeAt(0));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.rowOfKey("kBEE"), 0);
    QCOMPARE(model.rowOfKey("kC"), 1);
    QCOMPARE(model.rowOfKey("kD"), 2);
    QCOMPARE(model.rowOfKey("kA"), -1);
    // With 3 rows left, row 3 and row -1 are out of range and the call reports failure.
    QVERIFY(!model.removeNodeAt(3));
    QVERIFY(!model.removeNodeAt(-1));
    // The freed key "kA" can be added again and lands at the end, row 3.
    QVERIFY(model.addNode("kA", "A"));
    QCOMPARE(model.rowOfKey("ka"), 3);
}

void TestViews::treeModelKeepsTextsThroughManyChanges()
{
    // Many renames and removals, so that the texts of old names are cleared out more than once,
    // against a plain list of nodes.
    views::ReminderTreeModel model;
    QList<QPair<QString, QString>> expected; // key, text
    for (int i = 0; i < 300; ++i) {
        // Every third name (i = 0, 3, 6, and so on) has non-ASCII letters, so case folding of
        // removed texts is exercised too.
        const QString text =
            (i % 3 ? QStringLiteral("Reminder ") : QStringLiteral("Réunion № ")) + QString::number(i);
        QVERIFY(model.addNode(QStringLiteral("k") + text, text));
        expected.append({QStringLiteral("k") + text, text});
    }
    for (int round = 0; round < 600; ++round) {
        // The row jumps around the list: round 1 gives 7919 % 300 = 119, and round 3 gives 23757 %
        // 300 = 57, which is removed.
        const int row = (round * 7919) % int(expected.size());
        // Every fourth round removes, 150 of 600 rounds, so the list ends with 300 - 150 = 150
        // nodes.
        if (round % 4 == 3) {
            QVERIFY(model.removeNodeAt(row));
            expected.removeAt(row);
            continue;
        }
        // Keys made from the name as the program makes them, and keys of another form.
        const QString text = QStringLiteral("Renamed %1 Ω").arg(round);
        // Odd rounds use a key made from the text with a "k" prefix; even rounds use "id-N",
        // unrelated to the text.
        const QString key = round % 2 ? QStringLiteral("k") + text : QStringLiteral("id-%1").arg(round);
        QVERIFY(model.setNode(row, text, key));
        expected[row] = {key, text};
    }
    QCOMPARE(model.rowCount(), int(expected.size()));
    for (int row = 0; row < int(expected.size()); ++row) {
        QCOMPARE(model.textAt(row), expected[row].second);
        QCOMPARE(model.keyAt(row), expected[row].first);
        // The upper-cased key must still find its row, after hundreds of changes.
        QCOMPARE(model.rowOfKey(expected[row].first.toUpper()), row);
    }
}

void TestViews::treeSelectsAndReportsNodes()
{
    // The nodes alone, with no view: the main window's tree before it has been opened.
    const auto book = bookOf({"Dentist", "Gym"});
    // ReminderNodes is used alone here; selection and signals must work without any tree view.
    views::ReminderNodes nodes(*book);
    QSignalSpy clicks(&nodes, &views::ReminderNodes::NodeClick);
    QSignalSpy chosen(&nodes, &views::ReminderNodes::selectedChanged);
    QCOMPARE(nodeTexts(nodes), (QStringList{"Dentist", "Gym"}));
    QCOMPARE(nodes.selectedRow(), -1);
    QCOMPARE(nodes.selectedKey(), QString());
    QVERIFY(nodes.selectedId().isNull());

    // findNode("KGYM") resolves the key ignoring case to row 1, which selectNode then selects.
    nodes.selectNode(nodes.findNode("KGYM"));
    QCOMPARE(nodes.selectedRow(), 1);
    QCOMPARE(nodes.selectedKey(), QStringLiteral("kGym"));
    QCOMPARE(nodes.selectedText(), QStringLiteral("Gym"));
    QVERIFY(nodes.selectedId() == book->idOfName("Gym"));
    // The program's own selection is no user click, but a change of the selected reminder.
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(chosen.count(), 1);
    QVERIFY(chosen.last().at(0).value<store::ReminderId>() == book->idOfName("Gym"));
    // Selecting it again changes nothing.
    nodes.selectNode(1);
    QCOMPARE(chosen.count(), 1);
    nodes.clearSelectedNode();
    QCOMPARE(nodes.selectedRow(), -1);
    // Clearing emits selectedChanged again, this time carrying a null id.
    QCOMPARE(chosen.count(), 2);
    QVERIFY(chosen.last().at(0).value<store::ReminderId>().isNull());
    QCOMPARE(clicks.count(), 0);
}

// Each change of the book reaches the nodes; the selection follows the selected reminder, and
// goes when its reminder or its node goes.
void TestViews::nodesFollowTheBook_data()
{
    // change picks a branch of the switch in nodesFollowTheBook; nodes are the row texts expected
    // after it, and selected is the expected selected text, empty for none.
    QTest::addColumn<int>("change");
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<QString>("selected");
    QTest::newRow("one added") << 0 << QStringList{"Dentist", "Gym", "Rent", "Walk"} << "Gym";
    QTest::newRow("the selected one renamed")
        << 1 << QStringList{"Dentist", "Gym class", "Rent"} << "Gym class";
    // The book files an edited reminder at its end; its node keeps its place until a reload.
    QTest::newRow("the selected one moved to the end") << 2 << QStringList{"Dentist", "Gym", "Rent"} << "Gym";
    QTest::newRow("another one removed") << 3 << QStringList{"Gym", "Rent"} << "Gym";
    QTest::newRow("the selected one removed") << 4 << QStringList{"Dentist", "Rent"} << "";
    QTest::newRow("replaced under its name") << 5 << QStringList{"Dentist", "GYM", "Rent"} << "GYM";
    // A reload keeps the selected reminder selected while the file still holds it.
    QTest::newRow("the file read again") << 6 << QStringList{"Walk", "Gym"} << "Gym";
    QTest::newRow("the file read again without it") << 7 << QStringList{"Walk", "Rent"} << "";
}

void TestViews::nodesFollowTheBook()
{
    QFETCH(int, change);
    QFETCH(QStringList, nodes);
    QFETCH(QString, selected);
    const auto book = bookOf({"Dentist", "Gym", "Rent"});
    views::ReminderNodes reminderNodes(*book);
    views::ReminderTree tree(reminderNodes);
    // Gym is selected before the spies exist, so that first selectedChanged is not counted.
    reminderNodes.selectNode(1);
    const store::ReminderId gym = book->idOfName("Gym");
    QSignalSpy chosen(&reminderNodes, &views::ReminderNodes::selectedChanged);
    QSignalSpy clicks(&reminderNodes, &views::ReminderNodes::NodeClick);
    const store::Alarm walk("Walk", "Walk the dog", "2", "03-9-2026 7:00 PM", "");
    switch (change) {
    case 0:
        book->add(walk);
        break;
    case 1:
        book->rename(gym, "Gym class");
        break;
    case 2: {
        store::Alarm edited = *book->find(gym);
        edited.setAlarmDescription("Swim instead");
        // Book positions count from 1 in idAt: with three reminders, the last is idAt(3), now Gym,
        // while its node stays in row 1.
        book->replace(gym, edited, store::ReminderBook::Place::AtEnd);
        QCOMPARE(book->idAt(3), gym);
        break;
    }
    case 3:
        book->remove(book->idOfName("Dentist"));
        break;
    case 4:
        book->remove(gym);
        break;
    case 5:
        // The name "GYM" matches Gym ignoring case, so the reminder is replaced, the node shows
        // the new spelling and the selection stays on it.
        book->addOrReplace(store::Alarm("GYM", "Swim instead", "4", "03-1-2026 9:00 AM", ""));
        break;
    default: {
        // Cases 6 and 7 write the file directly with Walk and one kept reminder (Gym or Rent),
        // then reload the book from it.
        const std::shared_ptr<const store::Alarm> kept =
            change == 6 ? book->find(gym) : book->find(book->idOfName("Rent"));
        store::Alarms written;
        written.Add(walk, store::reminderKey("Walk"));
        written.Add(*kept, store::reminderKey(kept->AlarmName()));
        QVERIFY(store::RemindersFile(book->path()).save(written));
        book->reload();
        break;
    }
    }
    QCOMPARE(nodeTexts(reminderNodes), nodes);
    QCOMPARE(tree.model()->rowCount(), nodes.size());
    QCOMPARE(reminderNodes.selectedText(), selected);
    // The same check covers the rows with no selection, where selected is empty.
    QVERIFY(reminderNodes.selectedId() == book->idOfName(selected));
    // Told only when the selected reminder is another (or none); never as a user's click.
    QCOMPARE(chosen.count(), selected.isEmpty() ? 1 : 0);
    QCOMPARE(clicks.count(), 0);
    // Every node names its reminder in the book.
    for (int row = 0; row < reminderNodes.nodeCount(); ++row)
        QVERIFY(reminderNodes.model()->idAt(row) == book->idOfName(reminderNodes.model()->textAt(row)));
}

void TestViews::treeClickRaisesNodeClick()
{
    const auto book = bookOf({"Dentist", "Gym"});
    views::ReminderNodes nodes(*book);
    views::ReminderTree tree(nodes);
    tree.resize(183, 285);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QSignalSpy clicks(&nodes, &views::ReminderNodes::NodeClick);
    // Clicking the centre of row 1's rectangle stands in for a user's click on "Gym".
    const QRect second = tree.visualRect(tree.model()->index(1, 0));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, second.center());
    QVERIFY(!clicks.isEmpty());
    // NodeClick carries the node's key as added, "kGym".
    QCOMPARE(clicks.last().at(0).toString(), QStringLiteral("kGym"));
    QCOMPARE(nodes.selectedRow(), 1);
    // A click on the node already chosen chooses it again.
    clicks.clear();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(clicks.count(), 1);
    // Moving the selection with the keyboard chooses a node too.
    clicks.clear();
    tree.setFocus();
    // Up from row 1 moves to row 0, and the keyboard move is reported as a NodeClick with
    // "kDentist".
    QTest::keyClick(&tree, Qt::Key_Up);
    QVERIFY(!clicks.isEmpty());
    QCOMPARE(clicks.last().at(0).toString(), QStringLiteral("kDentist"));
}

void TestViews::treeHoldsAHundredThousandNodes()
{
    store::Alarms alarms;
    // reserve only allocates ahead for the 100000 Add calls that follow.
    alarms.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        const QString name = QStringLiteral("Reminder %1").arg(i);
        alarms.Add(name, "m", "1", "t", "", QStringLiteral("k") + name);
    }
    // The reminders are written straight to the file and reloaded, rather than added one by one
    // through the book.
    const auto book = bookOf({});
    QVERIFY(store::RemindersFile(book->path()).save(alarms));
    book->reload();
    views::ReminderNodes nodes(*book);
    QCOMPARE(nodes.nodeCount(), 100000);
    // Model rows count from 0 and book positions from 1, so row 99999 pairs with position 100000.
    QVERIFY(nodes.model()->idAt(99999) == book->idAt(100000));
    const int row = nodes.findNode("kREMINDER 99999");
    QCOMPARE(row, 99999);
    // Selected before there is a view, as at start-up: the view made later shows it in sight.
    nodes.selectNode(row);
    views::ReminderTree tree(nodes);
    tree.resize(183, 285);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QCOMPARE(nodes.selectedText(), QStringLiteral("Reminder 99999"));
    QTRY_VERIFY(tree.viewport()->rect().intersects(tree.visualRect(tree.model()->index(row, 0))));
    // Selected while the view shows: scrolled into sight at once.
    nodes.selectNode(0);
    QVERIFY(tree.viewport()->rect().intersects(tree.visualRect(tree.model()->index(0, 0))));
    QVERIFY(tree.selectionModel()->isRowSelected(0, {}));
}

void TestViews::toolBarTips_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("tip");
    QTest::newRow("create") << 0 << "Create a new Reminder";
    QTest::newRow("edit") << 1 << "Edit selected Reminder";
    QTest::newRow("delete") << 2 << "Delete selected Reminder";
    // The help tip is compared exactly, its leading space included.
    QTest::newRow("help") << 3 << " View Keldro Reminder online help";
}

void TestViews::toolBarTips()
{
    QFETCH(int, index);
    QFETCH(QString, tip);
    QWidget window;
    window.resize(426, 367);
    views::ReminderToolBar toolBar(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The mouse over the surface, away from the buttons, as the window resets them.
    QTest::mouseMove(&window, QPoint(200, 200));
    toolBar.resetAll();
    QVERIFY(!toolBar.tipVisible());

    controls::HoverButton* button = toolBar.button(index);
    // Every button has the same fixed size and a picture.
    QCOMPARE(button->size(), QSize(27, 21));
    QVERIFY(!button->picture().isNull());
    QTest::mouseMove(button, button->rect().center());
    // The tip may appear after the hover event is handled, hence the retry.
    QTRY_VERIFY(toolBar.tipVisible());
    QCOMPARE(toolBar.tipLabel()->text(), tip);
    QCOMPARE(toolBar.tipIndex(), index);
    // The tip's picture is the same one pictureOf gives for that button index.
    QCOMPARE(toolBar.tipImage()->picture(), views::ReminderToolBar::pictureOf(index));
}

void TestViews::toolBarMovingFromOneButtonToAnother()
{
    QWidget window;
    window.resize(426, 367);
    views::ReminderToolBar toolBar(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    toolBar.button(0)->showHover();
    // Emitting hovered directly, with no mouse, must rest the button hovered before and move the
    // tip to button 2.
    emit toolBar.button(2)->hovered();
    QCOMPARE(toolBar.button(0)->look(), controls::HoverButton::Look::Resting);
    QCOMPARE(toolBar.tipLabel()->text(), QStringLiteral("Delete selected Reminder"));
    QCOMPARE(toolBar.tipImage()->picture(), QStringLiteral(":/views/delete.svg"));
    toolBar.resetAll();
    QVERIFY(!toolBar.tipVisible());
}

void TestViews::toolBarFocusLossRestsEveryButton()
{
    QWidget window;
    window.resize(426, 367);
    views::ReminderToolBar toolBar(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseMove(&window, QPoint(200, 200));
    toolBar.resetAll();
    // The window is activated first so that keyboard focus can reach the button.
    window.activateWindow();
    toolBar.button(0)->setFocus();
    QTRY_VERIFY(toolBar.button(0)->hasFocus());
    QVERIFY(!toolBar.tipVisible());
    // Reached with the Tab key, the button names its command.
    QTest::keyClick(toolBar.button(0), Qt::Key_Tab);
    QTRY_VERIFY(toolBar.button(1)->hasFocus());
    QCOMPARE(toolBar.tipIndex(), 1);
    for (int i = 0; i < 4; ++i)
        toolBar.button(i)->showHover();
    // Losing focus from one button rests all four hovered buttons and hides the tip, not only the
    // one that lost focus.
    toolBar.button(1)->clearFocus();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(toolBar.button(i)->look(), controls::HoverButton::Look::Resting);
    QVERIFY(!toolBar.tipVisible());
}

void TestViews::toolBarClickReportsTheCommand()
{
    QWidget window;
    window.resize(426, 367);
    views::ReminderToolBar toolBar(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // commandRequested carries the clicked button's index, emitted in click order: 2 then 0.
    QSignalSpy commands(&toolBar, &views::ReminderToolBar::commandRequested);
    QTest::mouseClick(toolBar.button(2), Qt::LeftButton);
    QTest::mouseClick(toolBar.button(0), Qt::LeftButton);
    QCOMPARE(commands.count(), 2);
    QCOMPARE(commands.at(0).at(0).toInt(), 2);
    QCOMPARE(commands.at(1).at(0).toInt(), 0);
}

// The test environment is set up before the QApplication, so nothing reads the user's real
// settings or data.
KELDRO_TEST_MAIN(TestViews)
#include "tst_views.moc"
