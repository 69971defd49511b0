/*
 * Drives the reminders window's commands in-process against a ReminderBook and its reminders file:
 * import and export through file dialogs, create and edit through the wizard, delete through a
 * question, cancelling, name clashes, a failed save, selection and the details pane, and reloading
 * on activation. Before each test, init writes the three kThree reminders to a fresh file and
 * builds a new book, and makeWindow builds a window on that book with a fixed clock. Commands open
 * modal dialogs and block in their loops, so whenShown callbacks or a Messages poller answer the
 * dialogs from inside those loops. Checks then compare the book, a fresh load of the file and the
 * tree's node texts.
 */
#include "app/dialogs/frmMsgBox.h"
#include "app/dialogs/frmQuestion.h"
#include "app/menu/MenuHost.h"
#include "app/scheduler/WallClock.h"
#include "app/settings/Settings.h"
#include "app/shell/frmReminders.h"
#include "app/store/DataLocation.h"
#include "app/store/ReminderBook.h"
#include "app/views/DetailsPane.h"
#include "app/views/DetailsText.h"
#include "app/views/ReminderNodes.h"
#include "app/views/ReminderToolBar.h"
#include "app/views/ReminderTree.h"
#include "app/views/ReminderTreeModel.h"
#include "app/wizard/frmWizard.h"
#include "controls/HoverButton.h"
#include "platform/Registry.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>

using shell::frmReminders;
using testsupport::whenShown;
using wizard::frmWizard;

namespace {

// Always returns 7 March 2026, 19:05:30, so anything the window derives from the current time
// repeats from run to run.
class FixedClock : public scheduler::WallClock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 7), QTime(19, 5, 30)); }
};

// Writes the file directly, keyed by each name's reminderKey, without going through m_book. A
// failed save fails the test.
void writeReminders(const QList<store::Alarm>& alarms)
{
    store::Alarms collection;
    for (const store::Alarm& alarm : alarms)
        collection.Add(alarm, store::reminderKey(alarm.AlarmName()));
    store::RemindersFile file(store::DataLocation::remindersFilePath());
    QVERIFY(file.save(collection));
}

// Gives an empty array when the file cannot be opened.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Loads the file anew, apart from the book, so the checks see what was actually saved.
QList<store::Alarm> fileContent()
{
    store::RemindersFile file(store::DataLocation::remindersFilePath());
    const auto loaded = file.load();
    QList<store::Alarm> alarms;
    for (const store::AlarmPtr& alarm : *loaded.alarms)
        alarms << *alarm;
    return alarms;
}

// Copies each alarm by value, in the book's own order, so QCOMPARE compares fields and not
// pointers.
QList<store::Alarm> collectionContent(const store::ReminderBook& book)
{
    QList<store::Alarm> alarms;
    for (const store::AlarmPtr& alarm : book.alarms())
        alarms << *alarm;
    return alarms;
}

// Texts of the tree's rows, from row 0 down.
QStringList nodeTexts(frmReminders& main)
{
    QStringList texts;
    for (int row = 0; row < main.reminderNodes()->nodeCount(); ++row)
        texts << main.reminderNodes()->model()->textAt(row);
    return texts;
}

// Written to the file before every test. Tests expect this order (Dentist, Gym, Rent) in the book,
// the file and the tree, and use row 1 for Gym.
const QList<store::Alarm> kThree = {
    store::Alarm("Dentist", "Call the dentist", "1", "03-5-2027 9:30 AM", "C:\\Sounds\\bell.mp3;"),
    store::Alarm("Gym", "Go to the gym", "3", "03-9-2026 6:15 AM", ""),
    store::Alarm("Rent", "Pay the rent", "4", "03-1-2026 9:00 AM", "me@example.com;"),
};

// Answers every program message box with OK while it lives, keeping the texts.
struct Messages
{
    // The text of each box answered, in the order the boxes appeared.
    QStringList texts;
    std::unique_ptr<QTimer> poll = std::make_unique<QTimer>();
    Messages()
    {
        // The timer fires only while some event loop runs, such as the message box's own modal
        // loop, so the box is answered from inside its exec. When Messages is destroyed the timer
        // stops, which failedSaveIsReported uses to keep loading messages apart from later ones.
        poll->setInterval(5);
        QObject::connect(poll.get(), &QTimer::timeout, poll.get(), [this] {
            auto* box = qobject_cast<dialogs::frmMsgBox*>(QApplication::activeModalWidget());
            // Skips a box that has become the modal widget but is not yet visible.
            if (box && box->isVisible()) {
                texts << box->message();
                box->okButton()->performClick();
            }
        });
        poll->start();
    }
};

// Fills the first page and finishes from the last.
void finishWith(frmWizard* w, const QString& name, const QString& message)
{
    w->nameBox()->setText(name);
    w->messageBox()->setPlainText(message);
    // The three Next clicks pass the later pages as the wizard filled them, and the last click
    // finishes.
    w->cmdNext_Click();
    w->cmdNext_Click();
    w->cmdNext_Click();
}

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    // Given to each window, so every window sees the same fixed time.
    FixedClock m_clock;
    // Replaced in init before each test. A window holds the book by reference, so each window has
    // to be destroyed before the next init replaces it; the windows are locals of each test, which
    // ensures that.
    std::unique_ptr<store::ReminderBook> m_book;

    // Hides the free function of the same name, so the free one is reached as ::collectionContent.
    QList<store::Alarm> collectionContent() const { return ::collectionContent(*m_book); }
    // Null when no reminder has that name. Name lookup ignores letter case: after the rename in
    // createWithAnExistingName, "Gym" finds the reminder now named "gym".
    std::shared_ptr<const store::Alarm> filed(const QString& name) const
    {
        return m_book->find(m_book->idOfName(name));
    }

    // Returns null for the balloons factory, so no tray balloons are created. The terminate
    // callback does nothing, so a quit command cannot end the test process. Form_Load runs before
    // any test touches the window.
    std::unique_ptr<frmReminders> makeWindow()
    {
        auto window = std::make_unique<frmReminders>(*m_book, m_clock);
        window->setBalloonsFactory([](QSystemTrayIcon*) { return nullptr; });
        window->setTerminate([] {});
        window->Form_Load();
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // Any settings error ends the current test as a failure, instead of only being reported.
        settings::setErrorReporter([](const QString& text) { QFAIL(qPrintable(text)); });
    }

    void init()
    {
        // Clears the saved settings, so settings such as LastMP3s never carry over from one test
        // to the next.
        platform::Registry::deleteKeyTree(platform::Hive::CurrentUser, QStringLiteral("Software"));
        settings::SaveSetting(QStringLiteral("ShowInfo"), QStringLiteral("False"));
        // Removes a folder that failedSaveIsReported may leave where the file belongs;
        // QFile::remove then removes the file if one is there.
        QDir(store::DataLocation::remindersFilePath()).removeRecursively();
        QFile::remove(store::DataLocation::remindersFilePath());
        // Removing the identities file too keeps ids from an earlier test from being matched to
        // these reminders.
        QFile::remove(store::IdentitiesFile::pathBeside(store::DataLocation::remindersFilePath()));
        // The book is built before the three reminders are written to the file.
        m_book = std::make_unique<store::ReminderBook>(store::DataLocation::remindersFilePath());
        writeReminders(kThree);
    }

    // Calendar files in through the window's command: a file dialog owned by the window, the
    // reminders added at once, and one message that tells how it went; a file that gives nothing
    // changes nothing.
    void importFromTheWindow_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("message");
        // Gym is taken, so the import files it as "Gym (2)". The markup in "<b>Swim</b>" is kept
        // as literal text in the name. In the damaged row nothing is added, and its message column
        // is not used.
        QTest::newRow("two events, one name taken")
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//T//EN\r\n"
                          "BEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Gym\r\n"
                          "DTSTART:20300310T090000\r\nEND:VEVENT\r\n"
                          "BEGIN:VEVENT\r\nUID:b\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:<b>Swim</b>\r\n"
                          "DTSTART:20300311T090000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
            << QStringList{"Gym (2)", "<b>Swim</b>"} << QStringLiteral("Imported 2 reminders.");
        QTest::newRow("damaged") << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Cut")
                                 << QStringList{} << QString();
    }
    void importFromTheWindow()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, added);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("in.ics"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        const QByteArray before = readFile(store::DataLocation::remindersFilePath());
        auto main = makeWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        Qt::WindowModality modality = Qt::NonModal;
        QStringList filters;
        // QFileDialog::accept is protected. The cast to QDialog allows the call, and virtual
        // dispatch still reaches the file dialog's accept.
        auto watch = whenShown<QFileDialog>([&](QFileDialog* dialog) {
            modality = dialog->windowModality();
            filters = dialog->nameFilters();
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        });
        Messages messages;
        main->importAction()->trigger();
        QCOMPARE(modality, Qt::WindowModal);
        QCOMPARE(filters.value(0), QStringLiteral("Calendar files (*.ics)"));
        // Exactly one message, whether the import succeeded or failed.
        QCOMPARE(messages.texts.size(), 1);
        QList<store::Alarm> expected = kThree;
        for (const QString& name : added) {
            QVERIFY(filed(name));
            // Takes the book's own copy of each added reminder, so the fields the import chose
            // need not be spelled out. The added reminders are expected after the three from
            // kThree, in file order.
            expected << *filed(name);
        }
        QCOMPARE(collectionContent(), expected);
        QCOMPARE(fileContent(), expected);
        if (added.isEmpty()) {
            // A file that yields nothing must leave the reminders file byte for byte as it was.
            QCOMPARE(readFile(store::DataLocation::remindersFilePath()), before);
            QVERIFY(!messages.texts[0].isEmpty());
        } else {
            QVERIFY2(messages.texts[0].startsWith(message), qPrintable(messages.texts[0]));
        }
    }

    // The selected reminder alone, or all of them, out to a calendar file.
    void exportFromTheWindow_data()
    {
        QTest::addColumn<bool>("selectedOnly");
        QTest::addColumn<QStringList>("summaries");
        QTest::newRow("all") << false << QStringList{"Dentist", "Gym", "Rent"};
        QTest::newRow("the selected one") << true << QStringList{"Gym"};
    }
    void exportFromTheWindow()
    {
        QFETCH(bool, selectedOnly);
        QFETCH(QStringList, summaries);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.ics"));
        auto main = makeWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // Row 1 is Gym, so the selected-only export must write Gym alone.
        main->reminderNodes()->selectNode(1);
        auto watch = whenShown<QFileDialog>([&](QFileDialog* dialog) {
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        });
        Messages messages;
        (selectedOnly ? main->exportSelectedAction() : main->exportAction())->trigger();
        QCOMPARE(messages.texts.size(), 1);
        const QString written = QString::fromUtf8(readFile(path));
        // Counts events by their CRLF-ended BEGIN line. Each summary must appear as a whole line,
        // so "Gym" cannot match inside another name.
        QCOMPARE(written.count(QStringLiteral("BEGIN:VEVENT\r\n")), summaries.size());
        for (const QString& name : summaries)
            QVERIFY2(written.contains(QStringLiteral("\r\nSUMMARY:") + name + QStringLiteral("\r\n")),
                     qPrintable(name));
        // Exporting never changes the book.
        QCOMPARE(collectionContent(), kThree);
    }

    void createFilesSavesAndLeavesTheSelection()
    {
        auto main = makeWindow();
        // Selects Gym before the create. The test then checks that creating a reminder leaves both
        // the selection and the pane on Gym.
        main->reminderNodes()->selectNode(1);
        const QString pane = main->detailsText();
        QCOMPARE(pane, views::DetailsText::build(kThree[1]));
        Qt::WindowModality modality = Qt::NonModal;
        QWidget* owner = nullptr;
        auto watch = whenShown<frmWizard>([&](frmWizard* w) {
            modality = w->windowModality();
            owner = w->parentWidget();
            // The tray menu's create meanwhile opens no second wizard.
            static_cast<menu::MenuHost&>(*main).createReminder();
            w->dailyOption()->setChecked(true);
            // A daily reminder at 18:45 is stored with type "2" and a time written in 12-hour
            // form, ending " 6:45 PM".
            w->timeBox()->setText("18:45");
            finishWith(w, "Walk", "Walk the dog");
        });
        QSignalSpy wizards(main.get(), &frmReminders::wizardShown);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        controls::HoverButton* create = main->toolBar()->button(views::ReminderToolBar::CreateReminder);
        // Hovering first proves that the button returns to its resting look once the command ends.
        create->showHover();
        create->performClick();
        QCOMPARE(modality, Qt::WindowModal);
        QCOMPARE(create->look(), controls::HoverButton::Look::Resting);
        QCOMPARE(wizards.count(), 1);
        QCOMPARE(owner, main.get());
        QCOMPARE(nodeTexts(*main), (QStringList{"Dentist", "Gym", "Rent", "Walk"}));
        const store::Alarm walk = collectionContent().last();
        QCOMPARE(walk.AlarmName(), QStringLiteral("Walk"));
        QCOMPARE(walk.AlarmType(), QStringLiteral("2"));
        QVERIFY(walk.AlarmTime().endsWith(" 6:45 PM"));
        QCOMPARE(fileContent(), collectionContent());
        // The new node is not selected and the pane is as it was.
        QCOMPARE(main->reminderNodes()->selectedText(), QStringLiteral("Gym"));
        QCOMPARE(main->detailsText(), pane);
        // The running-command flag is cleared once the wizard is finished.
        QVERIFY(!main->commandRunning());
    }

    void createFromTheTrayBeforeTheWindowOpened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("nodes");
        QTest::newRow("new name") << "Walk" << QStringList{"Dentist", "Gym", "Rent", "Walk"};
        // "GYM" differs from "Gym" only in letter case, so it takes Gym's place and no fourth node
        // is added.
        QTest::newRow("name already filed") << "GYM" << QStringList{"Dentist", "GYM", "Rent"};
    }

    void createFromTheTrayBeforeTheWindowOpened()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, nodes);
        auto main = makeWindow();
        // Nothing has needed the tree's nodes yet: the store alone holds the reminders.
        QVERIFY(!main->findChild<views::ReminderNodes*>());
        auto watch = whenShown<frmWizard>([&](frmWizard* w) { finishWith(w, name, "Walk the dog"); });
        static_cast<menu::MenuHost&>(*main).createReminder();
        QVERIFY(!main->findChild<views::ReminderNodes*>());
        QCOMPARE(fileContent(), collectionContent());

        // Opened, the window lists the reminders as they would have been listed all along.
        main->show();
        QCOMPARE(nodeTexts(*main), nodes);
        QCOMPARE(main->reminderTree()->model()->rowCount(), nodes.size());
        // A node the user picks shows its reminder's details.
        const int row = main->reminderNodes()->findNode(store::reminderKey(name));
        // ClearAndSelect on the tree's selection model stands for a user's pick, unlike
        // selectNode.
        main->reminderTree()->selectionModel()->setCurrentIndex(main->reminderTree()->model()->index(row, 0),
                                                                QItemSelectionModel::ClearAndSelect);
        QCOMPARE(main->detailsText(), views::DetailsText::build(*filed(name)));
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("create") << int(views::ReminderToolBar::CreateReminder);
        QTest::newRow("edit") << int(views::ReminderToolBar::EditReminder);
    }

    void cancelChangesNothing()
    {
        QFETCH(int, command);
        auto main = makeWindow();
        main->reminderNodes()->selectNode(0);
        // Records the file's time, then waits 20 ms, so any rewrite of the file would show a later
        // modification time.
        const QDateTime written = QFileInfo(store::DataLocation::remindersFilePath()).lastModified();
        QTest::qWait(20);
        bool shown = false;
        auto watch = whenShown<frmWizard>([&](frmWizard* w) {
            shown = true;
            w->nameBox()->setText("Something else");
            w->cancelButton()->performClick();
        });
        main->cmdToolBar_Click(command);
        QVERIFY(shown);
        QCOMPARE(collectionContent(), kThree);
        QCOMPARE(nodeTexts(*main), (QStringList{"Dentist", "Gym", "Rent"}));
        QCOMPARE(QFileInfo(store::DataLocation::remindersFilePath()).lastModified(), written);
    }

    void createWithAnExistingName()
    {
        auto main = makeWindow();
        main->reminderNodes()->selectNode(1);
        // Its id is recorded, so the test can check afterwards that the reminder kept its identity
        // across the clash.
        const store::ReminderId gym = m_book->idOfName("Gym");
        auto watch = whenShown<frmWizard>([&](frmWizard* w) {
            w->monthlyOption()->setChecked(true);
            finishWith(w, "gym", "Swim instead");
        });
        // The tray menu's create runs the same steps.
        static_cast<menu::MenuHost&>(*main).createReminder();
        const QList<store::Alarm> alarms = collectionContent();
        QCOMPARE(alarms.size(), 3);
        // Filed in the place of the former one, with its new fields.
        QCOMPARE(alarms[1].AlarmName(), QStringLiteral("gym"));
        QCOMPARE(alarms[1].AlarmDescription(), QStringLiteral("Swim instead"));
        QCOMPARE(alarms[1].AlarmType(), QStringLiteral("4"));
        QCOMPARE(filed("Gym")->AlarmDescription(), QStringLiteral("Swim instead"));
        // The same reminder as before.
        QVERIFY(m_book->idAt(2) == gym);
        QCOMPARE(nodeTexts(*main), (QStringList{"Dentist", "gym", "Rent"}));
        QCOMPARE(fileContent(), alarms);
        // The chosen reminder was the one changed: the pane shows it as it now is.
        QCOMPARE(main->detailsText(), views::DetailsText::build(alarms[1]));
    }

    void editFillsFinishesAndMovesToTheEnd_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QStringList>("nodes");
        QTest::newRow("unchanged") << "Dentist" << QStringList{"Dentist", "Gym", "Rent"};
        QTest::newRow("renamed") << "Dentist visit" << QStringList{"Dentist visit", "Gym", "Rent"};
        QTest::newRow("letter case only") << "DENTIST" << QStringList{"DENTIST", "Gym", "Rent"};
    }

    void editFillsFinishesAndMovesToTheEnd()
    {
        QFETCH(QString, newName);
        QFETCH(QStringList, nodes);
        // A file picked as a recent MP3 is found again by the edit.
        QTemporaryDir folder;
        const QString sound = folder.filePath("bell.mp3");
        QFile file(sound);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QList<store::Alarm> three = kThree;
        // The trailing ';' follows the notify format used in kThree.
        three[0].setAlarmNotify(sound + ';');
        writeReminders(three);
        settings::SaveSetting("LastMP3s", sound + ';');

        auto main = makeWindow();
        main->reminderNodes()->selectNode(0);
        const store::ReminderId dentist = m_book->idOfName("Dentist");
        QString filledName;
        QString filledMp3;
        auto watch = whenShown<frmWizard>([&](frmWizard* w) {
            filledName = w->nameBox()->text();
            filledMp3 = w->mp3Check()->isChecked() ? w->mp3List()->currentText() : QString();
            w->nameBox()->setText(newName);
            w->cmdNext_Click();
            w->cmdNext_Click();
            w->cmdNext_Click();
        });
        main->cmdToolBar_Click(views::ReminderToolBar::EditReminder);
        QCOMPARE(filledName, QStringLiteral("Dentist"));
        QCOMPARE(filledMp3, sound);
        const QList<store::Alarm> alarms = collectionContent();
        QCOMPARE(alarms.size(), 3);
        store::Alarm expected = three[0];
        expected.setAlarmName(newName);
        // After the edit, the reminder is last in the book: idAt(3) with three reminders. In every
        // row the tree still lists it first.
        QCOMPARE(alarms.last(), expected);
        // Renamed or not, the same reminder.
        QVERIFY(m_book->idOfName(newName) == dentist);
        QVERIFY(m_book->idAt(3) == dentist);
        QCOMPARE(nodeTexts(*main), nodes);
        // The selection stays on the edited reminder under its new key.
        QCOMPARE(main->reminderNodes()->selectedKey(), store::reminderKey(newName));
        QCOMPARE(main->detailsText(), views::DetailsText::build(expected));
        QCOMPARE(fileContent(), alarms);
    }

    void renameOntoAnotherReminderIsRefused()
    {
        auto main = makeWindow();
        main->reminderNodes()->selectNode(0);
        Messages messages;
        int page = -1;
        auto watch = whenShown<frmWizard>([&](frmWizard* w) {
            // "rent" differs from "Rent" only in letter case, so it counts as the same name.
            w->nameBox()->setText("rent");
            w->cmdNext_Click(); // refused on the first page
            page = w->currentPage();
            w->cancelButton()->performClick();
        });
        main->editReminder();
        // Exactly one message: the name-taken text built by frmReminders itself. The wizard stays
        // on page 0 and is then cancelled.
        QCOMPARE(messages.texts, QStringList{frmReminders::nameTakenMessage("rent")});
        QCOMPARE(page, 0);
        QCOMPARE(collectionContent(), kThree);
        QCOMPARE(nodeTexts(*main), (QStringList{"Dentist", "Gym", "Rent"}));
        QCOMPARE(fileContent(), kThree);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }

    void deleteAsksFirst()
    {
        QFETCH(bool, yes);
        auto main = makeWindow();
        main->reminderNodes()->selectNode(1);
        QString question;
        auto watch = whenShown<dialogs::frmQuestion>([&](dialogs::frmQuestion* window) {
            question = window->question();
            (yes ? window->yesButton() : window->noButton())->performClick();
        });
        main->cmdToolBar_Click(views::ReminderToolBar::DeleteReminder);
        QCOMPARE(question, QStringLiteral("Are you sure you want to delete the reminder Gym?"));
        // No keeps everything, including the selection and the pane. Yes removes Gym, leaves
        // nothing selected and has the pane say so.
        if (!yes) {
            QCOMPARE(collectionContent(), kThree);
            QCOMPARE(main->reminderNodes()->selectedText(), QStringLiteral("Gym"));
            QCOMPARE(main->detailsText(), views::DetailsText::build(kThree[1]));
            return;
        }
        const QList<store::Alarm> left = {kThree[0], kThree[2]};
        QCOMPARE(collectionContent(), left);
        QCOMPARE(nodeTexts(*main), (QStringList{"Dentist", "Rent"}));
        QCOMPARE(main->detailsText(), views::DetailsText::kNoSelection);
        QCOMPARE(main->reminderNodes()->selectedRow(), -1);
        QCOMPARE(fileContent(), left);
    }

    void withoutASelectionNothingOpens_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("edit") << int(views::ReminderToolBar::EditReminder);
        QTest::newRow("delete") << int(views::ReminderToolBar::DeleteReminder);
        QTest::newRow("help") << int(views::ReminderToolBar::OnlineHelp);
    }

    void withoutASelectionNothingOpens()
    {
        QFETCH(int, command);
        auto main = makeWindow();
        QStringList opened;
        // Records the name of any modal widget and closes it, so a dialog opened by mistake cannot
        // block the test.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened << modal->objectName();
                modal->close();
            }
        });
        poll.start(5);
        main->cmdToolBar_Click(command);
        // Lets the 5 ms poll run several times after the command returns, so a dialog opened late
        // is still caught.
        QTest::qWait(30);
        QCOMPARE(opened, QStringList{});
        QCOMPARE(collectionContent(), kThree);
    }

    void failedSaveIsReported()
    {
        // A folder where the file should be: it can be neither read nor replaced.
        QFile::remove(store::DataLocation::remindersFilePath());
        // A folder at the file's path makes both the load at window creation and each later save
        // fail.
        QVERIFY(QDir().mkpath(store::DataLocation::remindersFilePath()));
        std::unique_ptr<frmReminders> main;
        {
            Messages loading;
            main = makeWindow();
            // The loading message is collected in its own scope, so its poller stops before the
            // create's messages are counted.
            QCOMPARE(loading.texts, QStringList{"Unable to load Reminders."});
        }
        Messages messages;
        auto watch = whenShown<frmWizard>([&](frmWizard* w) { finishWith(w, "Walk", "Walk the dog"); });
        main->createReminder();
        QCOMPARE(messages.texts, QStringList{"Unable to save Reminders."});
        // The change stays in memory, in step with the tree, also once the window is activated.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(main.get(), &activate);
        // The failed load left the book empty, so only Walk is in it.
        QCOMPARE(m_book->count(), 1);
        QCOMPARE(nodeTexts(*main), QStringList{"Walk"});
        // Activation neither reloads nor reports the failure again.
        QCOMPARE(messages.texts.size(), 1);
        // Removes the folder so the path can hold a file again.
        QDir(store::DataLocation::remindersFilePath()).removeRecursively();
    }

    void paneShowsOnlyAChosenReminder()
    {
        auto main = makeWindow();
        // Shows and activates the window. The focus then moves to the tree, which is waited for.
        main->viewReminders();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        views::ReminderTree* tree = main->reminderTree();
        views::ReminderNodes* nodes = main->reminderNodes();
        QTRY_VERIFY(tree->hasFocus());
        QTest::qWait(20);
        // The keyboard focus alone chose nothing.
        QCOMPARE(nodes->selectedRow(), -1);
        QCOMPARE(main->detailsText(), views::DetailsText::kNoSelection);
        QStringList opened;
        auto watch = whenShown<QDialog>([&](QDialog* dialog) {
            opened << dialog->objectName();
            dialog->reject();
        });
        main->editReminder();
        QCOMPARE(opened, QStringList{});

        // A key move chooses a node, and the pane follows the selection.
        QTest::keyClick(tree, Qt::Key_Down);
        QVERIFY(nodes->selectedRow() >= 0);
        QCOMPARE(main->detailsText(), views::DetailsText::build(*m_book->find(nodes->selectedId())));
        // Ctrl+click on the chosen node takes the selection away: the pane says so.
        const QRect chosen = tree->visualRect(tree->model()->index(nodes->selectedRow(), 0));
        // Ctrl+click at the centre of the selected row deselects it.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, chosen.center());
        QCOMPARE(nodes->selectedRow(), -1);
        QCOMPARE(main->detailsText(), views::DetailsText::kNoSelection);
    }

    void noReloadUnderARunningCommand_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("create") << int(views::ReminderToolBar::CreateReminder);
        QTest::newRow("delete") << int(views::ReminderToolBar::DeleteReminder);
    }

    void noReloadUnderARunningCommand()
    {
        QFETCH(int, command);
        auto main = makeWindow();
        // Row 2 is Rent, the reminder the delete row removes.
        main->reminderNodes()->selectNode(2);
        QStringList during;
        const auto changeTheFileAndActivate = [&] {
            // Waiting 20 ms gives the rewrite a later modification time than the window's last
            // save. The file then holds only Other, and the window is activated while the command
            // is still open.
            QTest::qWait(20);
            writeReminders({store::Alarm("Other", "From elsewhere", "2", "03-9-2026 7:00 PM", "")});
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(main.get(), &activate);
            during = nodeTexts(*main);
            during << QString::number(m_book->count());
        };
        auto wizardWatch = whenShown<frmWizard>([&](frmWizard* w) {
            changeTheFileAndActivate();
            finishWith(w, "Walk", "Walk the dog");
        });
        auto questionWatch = whenShown<dialogs::frmQuestion>([&](dialogs::frmQuestion* window) {
            changeTheFileAndActivate();
            window->yesButton()->performClick();
        });
        main->cmdToolBar_Click(command);
        // While a command runs, activation must not reload: the tree still shows the three nodes
        // and the book still holds 3.
        QCOMPARE(during, (QStringList{"Dentist", "Gym", "Rent", "3"}));
        // The command ended on the collection it began with, and saved it.
        const QStringList after = command == views::ReminderToolBar::CreateReminder
                                      ? QStringList{"Dentist", "Gym", "Rent", "Walk"}
                                      : QStringList{"Dentist", "Gym"};
        // The command saved the collection it began with, so Other is overwritten in the file.
        QCOMPARE(nodeTexts(*main), after);
        QCOMPARE(m_book->count(), after.size());
        QCOMPARE(fileContent(), collectionContent());
        // Once it has ended, activation reads a file changed by others again.
        QTest::qWait(20);
        // Once no command runs, the same rewrite and activation reload the file, and only Other
        // remains.
        writeReminders({store::Alarm("Other", "From elsewhere", "2", "03-9-2026 7:00 PM", "")});
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(main.get(), &activate);
        QCOMPARE(nodeTexts(*main), QStringList{"Other"});
    }
};

KELDRO_TEST_MAIN(TestCommands)
#include "tst_commands.moc"
