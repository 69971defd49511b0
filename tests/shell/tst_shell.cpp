/*
 * Qt Test suite that drives the tray-resident reminder window through start-up, hiding, exit and
 * reloading, along with its balloon and tray-menu paths, the information and message dialogs, and
 * the single-instance lock and the choice of its folder. Before each test, init deletes the
 * current user's Software settings tree and the reminders and identities files, then makes a fresh
 * ReminderBook, so every test starts with nothing stored. Tests build windows through makeWindow,
 * which hands each one the fixed clock, a balloon factory that writes to a shared log, and a
 * terminate hook that only counts calls. Modal dialogs are answered from callbacks registered with
 * whenShown before the call that opens them. The runProgram tests run the whole program inside
 * this process, using helpers that restore the environment and clear the ended event loops
 * afterwards.
 */
#include "app/dialogs/QuestionConfirmed.h"
#include "app/dialogs/frmMsgBox.h"
#include "app/dialogs/frmQuestion.h"
#include "app/menu/WebBrowser.h"
#include "app/menu/frmMenu.h"
#include "app/scheduler/WallClock.h"
#include "app/settings/Settings.h"
#include "app/shell/BalloonText.h"
#include "app/shell/PrivateFolder.h"
#include "app/shell/Program.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/TrayIcon.h"
#include "app/shell/frmInfo.h"
#include "app/shell/frmReminders.h"
#include "app/store/DataLocation.h"
#include "app/store/ReminderBook.h"
#include "app/views/DetailsPane.h"
#include "app/views/DetailsText.h"
#include "app/views/ReminderNodes.h"
#include "app/views/ReminderToolBar.h"
#include "app/views/ReminderTree.h"
#include "app/views/ReminderTreeModel.h"
#include "controls/HoverButton.h"
#include "platform/Registry.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using shell::frmReminders;

namespace {

// Stands at 7:05:30 PM on March 7th 2026 unless a test moves it.
class FixedClock : public scheduler::WallClock
{
public:
    // Returns the stored moment instead of real time, so the clock text the window builds can be
    // compared exactly with clockLabelText of a known value.
    QDateTime now() const override { return m_now; }
    // Moving the clock does not reach the window by itself; a test must wake the window's clock
    // timer afterwards, as tickAfter does, before the new minute is seen.
    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now = QDateTime(QDate(2026, 3, 7), QTime(19, 5, 30));
};

// Keeps every balloon the window asks for.
struct BalloonLog
{
    // Handed back by RecordingBalloons::supported; a test sets it to false before making the
    // window to check that no balloon gets through.
    bool supported = true;
    // Each balloon the window passed to show, in order. Tests clear this after Form_Load when they
    // want to count only the balloons that come later.
    QList<shell::Balloon> shown;
};

// Takes the place of the tray's balloon output for test windows. The log is shared, not owned, so
// the fixture still reads it after the window and its balloons object are gone.
class RecordingBalloons : public shell::Balloons
{
public:
    explicit RecordingBalloons(std::shared_ptr<BalloonLog> log) : m_log(std::move(log)) {}
    bool supported() const override { return m_log->supported; }
    void show(const shell::Balloon& balloon) override { m_log->shown.append(balloon); }

private:
    std::shared_ptr<BalloonLog> m_log;
};

// Reads a value through the program's own settings layer, so the test sees the text the window
// itself would read, including the single-space cleared value.
QString setting(const QString& name)
{
    return settings::GetSetting(name);
}

// Asks the registry layer whether the value exists at all, which setting cannot show. Tests use
// this to prove that a load neither created nor removed a value.
bool settingExists(const QString& name)
{
    return platform::Registry::queryValue(platform::Hive::CurrentUser, settings::kReminderKey, name)
        .has_value();
}

// Writes the file directly, the way another program would, without going through the test's
// ReminderBook. Each alarm is keyed by reminderKey of its name. A failing QVERIFY here returns
// only from this helper, but the calling test is still marked failed.
void writeReminders(const QList<store::Alarm>& alarms)
{
    store::Alarms collection;
    for (const store::Alarm& alarm : alarms)
        collection.Add(alarm, store::reminderKey(alarm.AlarmName()));
    store::RemindersFile file(store::DataLocation::remindersFilePath());
    QVERIFY(file.save(collection));
}

// Shared reminders whose order (Dentist, Gym, Rent) fixes rows 0, 1 and 2. The tests select,
// compare and index into kThree by those row numbers.
const QList<store::Alarm> kThree = {
    store::Alarm("Dentist", "Call the dentist", "1", "03-5-2007 9:30 AM", "C:\\Sounds\\bell.mp3;"),
    store::Alarm("Gym", "Go to the gym", "3", "03-9-2026 6:15 AM", ""),
    store::Alarm("Rent", "Pay the rent", "4", "03-1-2026 9:00 AM", "me@example.com;"),
};

using testsupport::ModalWatch;
using testsupport::whenShown;

// Finds the main window that runProgram made, since the test holds no pointer to it. It returns
// null once that window is destroyed, which endsWhateverDialogIsOpen checks.
frmReminders* runningMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<frmReminders*>(widget))
            return main;
    }
    return nullptr;
}

// Sets environment variables (a null value removes one) and puts them back when it goes.
class EnvironmentChange
{
public:
    // For each variable, the old value and whether it was set at all are saved before the change.
    // This lets the destructor restore a variable that was set but empty, and not just a missing
    // one.
    EnvironmentChange(std::initializer_list<std::pair<const char*, QString>> changes)
    {
        for (const auto& [name, value] : changes) {
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, QFile::encodeName(value));
        }
    }
    // Puts each recorded variable back: it is re-set to its saved bytes if it was set before, and
    // unset otherwise.
    ~EnvironmentChange()
    {
        for (const Saved& saved : m_saved) {
            if (saved.wasSet)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }
    // Copying is barred so that each saved value is restored by one destructor only.
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;

private:
    struct Saved
    {
        // Only the pointer is kept, so the names passed in must outlive the object; the tests pass
        // string literals.
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> m_saved;
};

// Owner and permission bits of a path, not following a link.
struct stat statOf(const QString& path)
{
    // Zeroed first, so that if lstat fails (for example on a missing path) the mode is 0, which
    // S_ISDIR rejects, rather than leftover stack bytes.
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// A program that ended without entering its main loop leaves the thread's loops told to quit; one
// short turn of the main loop clears that for the tests that follow.
void clearEndedEventLoops()
{
    // The zero-time timer is queued before exec starts, so exec enters, runs it at once and
    // returns 0 after one turn.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;
    // Passed by reference into every window that makeWindow builds; init resets it to its starting
    // moment before each test.
    FixedClock m_clock;
    // Replaced by init for each test. makeWindow's factory captures the pointer held at that
    // moment, so a window keeps logging into the log that existed when it was made.
    std::shared_ptr<BalloonLog> m_balloons;
    // Counts calls to the window's terminate hook. Tests check that an exit runs it once and that
    // hiding or declining runs it never.
    int m_terminated = 0;
    // URLs passed to openUrl while it is registered as the https handler in
    // toolBarHelpOpensTheHelpPage.
    QList<QUrl> m_opened;
    // Rebuilt by init over the cleared reminders path. Windows read and save through it, and tests
    // compare its count with what the file holds.
    std::unique_ptr<store::ReminderBook> m_book;

    // Every test window is built here, so none of them shows real tray balloons or ends the
    // process: balloons go to the shared log and terminate only increments the counter.
    std::unique_ptr<frmReminders> makeWindow()
    {
        auto window = std::make_unique<frmReminders>(*m_book, m_clock);
        window->setBalloonsFactory(
            [log = m_balloons](QSystemTrayIcon*) { return std::make_unique<RecordingBalloons>(log); });
        window->setTerminate([this] { ++m_terminated; });
        return window;
    }

public slots:
    // Stands in for the desktop's web browser.
    void openUrl(const QUrl& url) { m_opened << url; }

private slots:
    void initTestCase()
    {
        // The single-instance lock lives in the runtime folder: a private one for the test.
        QVERIFY(m_runtime.isValid());
        // Owner-only permissions, because lockFolderChoice shows that a runtime folder others can
        // write to is passed over for the lock.
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Applies to the whole run; tests that need a different runtime folder change it with
        // EnvironmentChange, which restores this value afterwards.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // Any error the settings layer reports becomes a test failure instead of passing silently.
        settings::setErrorReporter([](const QString& text) { QFAIL(qPrintable(text)); });
    }

    // Qt Test calls this before each test function and before each data row, so rows of one test
    // do not share settings, files or balloons.
    void init()
    {
        m_balloons = std::make_shared<BalloonLog>();
        m_terminated = 0;
        m_clock = FixedClock();
        // Removing the whole Software tree makes every setting absent, so settingExists starts
        // false for ShowInfo, SelectReminder and ReminderHwnd.
        platform::Registry::deleteKeyTree(platform::Hive::CurrentUser, QStringLiteral("Software"));
        QFile::remove(store::DataLocation::remindersFilePath());
        // The identities file is kept beside the reminders file; removing both keeps either one
        // from carrying over from an earlier test.
        QFile::remove(store::IdentitiesFile::pathBeside(store::DataLocation::remindersFilePath()));
        // The book is made only after the file is removed, so it starts empty unless the test
        // writes the file before the window loads.
        m_book = std::make_unique<store::ReminderBook>(store::DataLocation::remindersFilePath());
    }

    // Checks that the clock label widget is made only when the window is shown. Until then, ticks
    // update clockText only, and each show brings the label up to the latest tick.
    void clockLabelIsRightWhenTheWindowShows()
    {
        auto main = makeWindow();
        main->Form_Load();
        QVERIFY(!main->isVisible());
        const QDateTime start = m_clock.now();
        const auto label = [](const QDateTime& minute) {
            return scheduler::ReminderClock::clockLabelText(minute);
        };
        // clockText tracks the clock even though no label widget exists yet.
        QCOMPARE(main->clockText(), label(start));
        // The clock ticks `minutes` after the start.
        const auto tickAfter = [&](int minutes) {
            m_clock.set(start.addSecs(60 * minutes));
            main->clockTimer()->wake();
        };
        // A tick in the tray makes no label; the window shows the tick's time.
        tickAfter(1);
        // Nothing has been shown, so no label widget exists yet for the tick to write into.
        QVERIFY(!main->timeLabel());
        main->show();
        QCOMPARE(main->timeLabel()->text(), label(start.addSecs(60)));
        // While the window is open, each tick shows at once, and a later show keeps it.
        tickAfter(2);
        QCOMPARE(main->timeLabel()->text(), label(start.addSecs(120)));
        main->hide();
        main->show();
        QCOMPARE(main->timeLabel()->text(), label(start.addSecs(120)));
        // A tick while hidden again leaves the label alone until the window shows.
        main->hide();
        tickAfter(3);
        // The label still shows start plus 120 seconds, because the tick to 180 came while the
        // window was hidden.
        QCOMPARE(main->timeLabel()->text(), label(start.addSecs(120)));
        main->show();
        QCOMPARE(main->timeLabel()->text(), label(start.addSecs(180)));
    }

    void startUpSequence()
    {
        writeReminders(kThree);
        // Stored in capitals to show that the match on a reminder name ignores letter case.
        settings::SaveSetting(QStringLiteral("SelectReminder"), QStringLiteral("GYM"));
        auto main = makeWindow();
        main->Form_Load();

        // Form_Load stores the native window id as decimal text even though the window stays
        // hidden. The next line checks that a real id was made.
        QCOMPARE(setting(QStringLiteral("ReminderHwnd")), QString::number(main->winId()));
        QVERIFY(main->winId() != 0);
        QVERIFY(!main->isVisible());
        // The clock timer starts with the load, not with the first show.
        QVERIFY(main->clockTimer()->isActive());
        QCOMPARE(main->clockText(), scheduler::ReminderClock::clockLabelText(m_clock.now()));
        QVERIFY(main->trayIcon()->isAdded());
        QCOMPARE(main->trayIcon()->platformIcon()->toolTip(), QStringLiteral("Keldro Reminder"));

        QCOMPARE(m_book->count(), 3);
        QCOMPARE(main->reminderNodes()->nodeCount(), 3);
        QCOMPARE(main->reminderNodes()->model()->textAt(2), QStringLiteral("Rent"));

        // "SelectReminder" chose its node (letter case not counting) and was cleared.
        QCOMPARE(main->reminderNodes()->selectedText(), QStringLiteral("Gym"));
        QCOMPARE(main->detailsText(), views::DetailsText::build(kThree[1]));
        // A cleared value is a single space, not an empty or removed value; ReminderHwnd follows
        // the same rule on exit.
        QCOMPARE(setting(QStringLiteral("SelectReminder")), QStringLiteral(" "));

        // Start-up shows exactly one balloon, telling the user the program is loaded.
        QCOMPARE(m_balloons->shown.size(), 1);
        const shell::Balloon& balloon = m_balloons->shown.first();
        QCOMPARE(balloon.message,
                 QStringLiteral("Keldro Reminder is loaded and running.  To view, create, or "
                                "edit reminders double click the bell icon or right click to "
                                "access the menu."));
        QCOMPARE(balloon.title, QStringLiteral("Keldro Reminder is loaded..."));
        // Icon 1 and a 30000 ms timeout are the values the start-up balloon passes;
        // ShowBalloonTip's defaults differ in the icon, as showBalloonTipCutsAndKeepsItsArguments
        // shows.
        QCOMPARE(balloon.icon, 1);
        QCOMPARE(balloon.timeoutMs, 30000);
        QCOMPARE(m_terminated, 0);

        // Nothing was put on screen, so the window made none of its controls.
        QCoreApplication::processEvents();
        // The events are processed first so that any widget creation queued by the load would have
        // run before the count is taken.
        QCOMPARE(main->findChildren<QWidget*>().size(), 0);
        QVERIFY(!main->reminderTree());
        QVERIFY(!main->detailsPane());
        // The window icon attribute is also set only on first show, along with the controls.
        QVERIFY(!main->testAttribute(Qt::WA_SetWindowIcon));
        // Opened later, it shows the chosen reminder's details and its node selected.
        main->show();
        QVERIFY(main->reminderTree());
        QVERIFY(main->testAttribute(Qt::WA_SetWindowIcon));
        // Row 1 is Gym in kThree, the reminder chosen at start-up through SelectReminder.
        QCOMPARE(main->reminderTree()->currentIndex().row(), 1);
        QVERIFY(main->reminderTree()->selectionModel()->isRowSelected(1, {}));
        // Waits, because the pane's text view appears after events that follow the show.
        QTRY_VERIFY(main->detailsPane()->view());
        // The text view holds line feeds where DetailsText builds CRLF pairs, so the expected text
        // is converted before it is compared.
        QCOMPARE(main->detailsPane()->view()->toPlainText(),
                 views::DetailsText::build(kThree[1]).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }

    void startUpWithoutAFile()
    {
        auto main = makeWindow();
        main->Form_Load();
        QCOMPARE(m_book->count(), 0);
        // Nothing asked for the tree's nodes: they are made when first needed.
        QVERIFY(!main->findChild<views::ReminderNodes*>());
        QCOMPARE(main->reminderNodes()->nodeCount(), 0);
        QCOMPARE(main->detailsText(), QStringLiteral("Select a Reminder to view it's details."));
        QVERIFY(!main->isVisible());
        // A missing file is not created by a load.
        QVERIFY(!QFile::exists(store::DataLocation::remindersFilePath()));
    }

    // Columns: whether SelectReminder is stored, its value, the node text expected to be selected
    // (empty for none), and the stored value expected afterwards.
    void selectReminder_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("missing") << false << ""
                                 << ""
                                 << "";
        // A single space already means cleared, so nothing is selected and the value stays a
        // space.
        QTest::newRow("cleared (one space)") << true << " "
                                             << ""
                                             << " ";
        // A name with no matching reminder is still cleared to a space, even though nothing was
        // selected.
        QTest::newRow("no such reminder") << true << "Nobody"
                                          << ""
                                          << " ";
        QTest::newRow("second reminder") << true << "Gym"
                                         << "Gym"
                                         << " ";
        QTest::newRow("other letter case") << true << "rENT"
                                           << "Rent"
                                           << " ";
        // The leading space is not trimmed before lookup, so " Gym" matches nothing, but it is
        // cleared all the same.
        QTest::newRow("untrimmed name is looked up as it is") << true << " Gym"
                                                              << ""
                                                              << " ";
    }

    void selectReminder()
    {
        QFETCH(bool, present);
        QFETCH(QString, value);
        QFETCH(QString, selected);
        QFETCH(QString, afterwards);
        writeReminders(kThree);
        if (present)
            settings::SaveSetting(QStringLiteral("SelectReminder"), value);
        auto main = makeWindow();
        // Calls LoadReminders directly, with no Form_Load, to check that the selection rule lives
        // in the load itself.
        main->LoadReminders();
        QCOMPARE(main->reminderNodes()->selectedText(), selected);
        // The load never creates the value when it was missing, and never deletes it when it was
        // present; it only overwrites it.
        QCOMPARE(settingExists(QStringLiteral("SelectReminder")), present);
        if (present)
            QCOMPARE(setting(QStringLiteral("SelectReminder")), afterwards);
        // When no node is chosen, the details show the no-selection text and not an earlier
        // reminder's.
        if (selected.isEmpty())
            QCOMPARE(main->detailsText(), views::DetailsText::kNoSelection);
    }

    void nodeClickShowsDetails()
    {
        writeReminders(kThree);
        auto main = makeWindow();
        main->Form_Load();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        views::ReminderTree* tree = main->reminderTree();
        // The centre of row 0's cell is where the click lands, which selects Dentist.
        const QRect first = tree->visualRect(tree->model()->index(0, 0));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, first.center());
        // Built with CRLF line ends. The sound path appears without the trailing semicolon that
        // the stored field carries.
        QCOMPARE(main->detailsText(),
                 QStringLiteral(
                     "Dentist\r\nCall the dentist\r\n\r\n03-5-2007 9:30 AM\r\n\r\nOne time reminder\r\n\r\n"
                     "Sent to Screen and:\r\n    C:\\Sounds\\bell.mp3\r\n"));
    }

    void closeRequestOnlyHides()
    {
        auto main = makeWindow();
        main->Form_Load();
        // The start-up balloon is dropped so that only the balloon caused by the close request is
        // counted.
        m_balloons->shown.clear();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // close() returns false because the close is refused. The window only hides, while the
        // timer and tray icon keep running.
        QVERIFY(!main->close());
        QVERIFY(!main->isVisible());
        QVERIFY(main->clockTimer()->isActive());
        QVERIFY(main->trayIcon()->isAdded());
        // Hiding by a close request gives exactly one balloon, the one that says the program still
        // runs.
        QCOMPARE(m_balloons->shown.size(), 1);
        QCOMPARE(m_balloons->shown.first().title, QStringLiteral("Keldro Reminder is still running..."));
        QCOMPARE(
            m_balloons->shown.first().message,
            QStringLiteral("Keldro Reminder is still running and will still send your SMS reminders and "
                           "emails.  To create or edit reminders double click the bell icon or right click "
                           "to access the menu."));
        QCOMPARE(m_terminated, 0);
    }

    void closeButtonHides()
    {
        auto main = makeWindow();
        main->Form_Load();
        m_balloons->shown.clear();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // The ampersand marks C as the access letter, which viewRemindersAndShowInfo uses with
        // Alt.
        QCOMPARE(main->closeButton()->caption(), QStringLiteral("&Close"));
        QTest::mouseClick(main->closeButton(), Qt::LeftButton);
        QVERIFY(!main->isVisible());
        QCOMPARE(m_balloons->shown.size(), 1);
        QCOMPARE(m_balloons->shown.first().title, QStringLiteral("Keldro Reminder is still running..."));
    }

    void minimisingHidesWithoutABalloon()
    {
        auto main = makeWindow();
        main->Form_Load();
        m_balloons->shown.clear();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        main->setWindowState(Qt::WindowMinimized);
        // Waits, because the hide follows the state change through events rather than at once.
        QTRY_VERIFY(!main->isVisible());
        // Unlike closing, minimising hides without any balloon.
        QVERIFY(m_balloons->shown.isEmpty());
        // Shown again from the tray, it comes back in its normal state.
        settings::SaveSetting(QStringLiteral("ShowInfo"), QStringLiteral("False"));
        main->viewReminders();
        QVERIFY(main->isVisible());
        // The minimised flag is cleared when the window is shown again, so it does not reopen
        // minimised.
        QVERIFY(!(main->windowState() & Qt::WindowMinimized));
    }

    void exitSequence()
    {
        auto main = makeWindow();
        main->Form_Load();
        // ReminderHwnd holds decimal text; trimmed guards against the single-space cleared value
        // before the number is parsed.
        QVERIFY(setting(QStringLiteral("ReminderHwnd")).trimmed().toULongLong() != 0);
        main->exitSequence();
        QCOMPARE(m_terminated, 1);
        QVERIFY(!main->trayIcon()->isAdded());
        QVERIFY(main->trayIcon()->platformIcon() == nullptr);
        // Exit clears the stored window id to a single space, not by removing it.
        QCOMPARE(setting(QStringLiteral("ReminderHwnd")), QStringLiteral(" "));
        QVERIFY(!main->clockTimer()->isActive());
        // Once ending, the window no longer refuses to close and nothing runs twice.
        main->exitSequence();
        QCOMPARE(m_terminated, 1);
        // Once ending, the close is accepted, unlike the refusal in closeRequestOnlyHides.
        QVERIFY(main->close());
    }

    // cut keeps at most max UTF-16 units and never splits a two-unit character. Titles are tested
    // with 63 units and messages with 255.
    void balloonTextsAreCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << "abc" << 255 << "abc";
        QTest::newRow("exactly full") << QString(63, QLatin1Char('t')) << 63 << QString(63, QLatin1Char('t'));
        QTest::newRow("long message")
            << QString(300, QLatin1Char('m')) << 255 << QString(255, QLatin1Char('m'));
        QTest::newRow("long title") << QString(100, QLatin1Char('t')) << 63 << QString(63, QLatin1Char('t'));
        const QString bell = QString::fromUtf8("\xF0\x9F\x94\x94"); // one character in two UTF-16 units
        // 62 units plus the two-unit character would need 64 units, over the limit of 63, so the
        // whole character is dropped and 62 units remain.
        QTest::newRow("two-unit character at the cut")
            << QString(62, QLatin1Char('t')) + bell + QStringLiteral("xyz") << 63
            << QString(62, QLatin1Char('t'));
        // 61 units plus the two-unit character is exactly 63, so the character is kept and only
        // "xyz" is cut off.
        QTest::newRow("two-unit character inside")
            << QString(61, QLatin1Char('t')) + bell + QStringLiteral("xyz") << 63
            << QString(61, QLatin1Char('t')) + bell;
    }

    void balloonTextsAreCut()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(QString, expected);
        QCOMPARE(shell::BalloonText::cut(text, max), expected);
    }

    void showBalloonTipCutsAndKeepsItsArguments()
    {
        auto main = makeWindow();
        main->Form_Load();
        m_balloons->shown.clear();
        // Sent at 300 and 100 units to check that the window applies cut with the message and
        // title limits.
        main->ShowBalloonTip(QString(300, QLatin1Char('m')), QString(100, QLatin1Char('t')), 1);
        // With only a message, the title is empty, the icon is 0 and the timeout is 30000 ms.
        main->ShowBalloonTip(QStringLiteral("short"));
        QCOMPARE(m_balloons->shown.size(), 2);
        QCOMPARE(m_balloons->shown[0].message.size(), 255);
        QCOMPARE(m_balloons->shown[0].title.size(), 63);
        QCOMPARE(m_balloons->shown[1].title, QString());
        QCOMPARE(m_balloons->shown[1].icon, 0);
        QCOMPARE(m_balloons->shown[1].timeoutMs, 30000);
    }

    void balloonsAreSilentWithoutDesktopSupport()
    {
        // Set before the window is made, so the factory's balloons object reports no support from
        // the start.
        m_balloons->supported = false;
        auto main = makeWindow();
        main->Form_Load();
        QVERIFY(!main->supportsBalloons());
        main->ShowBalloonTip(QStringLiteral("anything"), QStringLiteral("title"), 1);
        // The close request would normally produce the still-running balloon, so both that path
        // and ShowBalloonTip are shown to record nothing.
        main->close();
        QVERIFY(m_balloons->shown.isEmpty());
    }

    void informationWindow()
    {
        shell::frmInfo info;
        QCOMPARE(info.windowTitle(), QStringLiteral("Keldro Reminder Info"));
        QCOMPARE(shell::frmInfo::versionText(), QStringLiteral("Version 3.0.0.293"));
        // Found by object name, so the widget names are part of what the test expects.
        QLabel* version = info.findChild<QLabel*>(QStringLiteral("lblVersion"));
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral("Version 3.0.0.293"));
        QCOMPARE(info.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral(
                     "Welcome to the Keldro Reminder where you can always be reminded.  This tool will now "
                     "run every time you login to you computer you will find a blue bell in your system "
                     "tray next to your clock.  To access the program simply double click the bell or "
                     "right click for menu options."));
        QCOMPARE(info.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
                 QStringLiteral(
                     "To start creating reminders close this information window and simply click the New "
                     "Reminder button."));
        QCOMPARE(info.findChild<QWidget*>(QStringLiteral("Image2"))->toolTip(),
                 QStringLiteral("Where you will find the Keldro Reminder bell"));
        QCOMPARE(info.closeButton()->caption(), QStringLiteral("&Close"));
        // Every label fits its text: nothing is cut off.
        for (QLabel* label : info.findChildren<QLabel*>())
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                     qPrintable(label->objectName()));
    }

    // Columns: whether ShowInfo is stored, its value, how the information window is closed,
    // whether it appears, and the stored value expected afterwards (empty means absent).
    void viewRemindersAndShowInfo_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("showInfo");
        QTest::addColumn<QString>("closedBy");
        QTest::addColumn<bool>("infoShown");
        QTest::addColumn<QString>("afterwards");
        // Closing with the button or with Alt+C stores False, so the information window is not
        // shown again.
        QTest::newRow("first time, closed with its button") << false << ""
                                                            << "button" << true << "False";
        QTest::newRow("first time, closed with the access letter") << false << ""
                                                                   << "alt-c" << true << "False";
        // Any other way of closing stores nothing, so the setting stays absent and the window
        // shows again next time.
        QTest::newRow("closed another way is shown again") << false << ""
                                                           << "window" << true << "";
        QTest::newRow("False skips it") << true << "False"
                                        << "" << false << "False";
        // Only the exact text False skips the window. Lower-case false does not, and closing with
        // the button then stores False.
        QTest::newRow("lower-case false does not") << true << "false"
                                                   << "button" << true << "False";
        QTest::newRow("other text") << true << "True"
                                    << "window" << true << "True";
    }

    void viewRemindersAndShowInfo()
    {
        QFETCH(bool, present);
        QFETCH(QString, showInfo);
        QFETCH(QString, closedBy);
        QFETCH(bool, infoShown);
        QFETCH(QString, afterwards);
        if (present)
            settings::SaveSetting(QStringLiteral("ShowInfo"), showInfo);
        auto main = makeWindow();
        main->Form_Load();

        bool sawInfo = false;
        bool mainVisibleDuringInfo = true;
        frmReminders* window = main.get();
        // The callback runs when the modal information window shows. It records whether the main
        // window was already visible, then closes the information window in the row's way.
        const auto watch = whenShown<shell::frmInfo>([&, window](shell::frmInfo* info) {
            sawInfo = true;
            mainVisibleDuringInfo = window->isVisible();
            if (closedBy == QLatin1String("button"))
                QTest::mouseClick(info->closeButton(), Qt::LeftButton);
            else if (closedBy == QLatin1String("alt-c"))
                QTest::keyClick(info, Qt::Key_C, Qt::AltModifier);
            else
                info->close();
        });
        // Returns only after the information window is closed, because that window runs modally
        // inside this call.
        main->viewReminders();
        QCOMPARE(sawInfo, infoShown);
        if (infoShown)
            QVERIFY2(!mainVisibleDuringInfo, "the main window comes only after the information window");
        QVERIFY(main->isVisible());
        if (afterwards.isEmpty())
            QVERIFY(!settingExists(QStringLiteral("ShowInfo")));
        else
            QCOMPARE(setting(QStringLiteral("ShowInfo")), afterwards);
    }

    void reloadWhenTheWindowGainsTheFocus()
    {
        writeReminders(kThree);
        auto main = makeWindow();
        main->Form_Load();
        // Stored so that later activations do not bring up the information window.
        settings::SaveSetting(QStringLiteral("ShowInfo"), QStringLiteral("False"));
        main->reminderNodes()->selectNode(1);

        // Unchanged file: the window keeps its nodes and its selection.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(main.get(), &activate);
        QCOMPARE(main->reminderNodes()->selectedText(), QStringLiteral("Gym"));

        // Another program names a reminder to select: chosen without reading the file again.
        settings::SaveSetting(QStringLiteral("SelectReminder"), QStringLiteral("Rent"));
        QApplication::sendEvent(main.get(), &activate);
        QCOMPARE(main->reminderNodes()->selectedText(), QStringLiteral("Rent"));
        QCOMPARE(main->detailsText(), views::DetailsText::build(kThree[2]));

        // Another program rewrote the file: read again.
        QTest::qWait(20); // a later modification time than the first write
        // The new file has two reminders, so a reload is visible in the node count and in the
        // second node's name.
        writeReminders({kThree[0], store::Alarm("Walk", "Walk the dog", "2", "03-9-2026 7:00 PM", "")});
        QApplication::sendEvent(main.get(), &activate);
        QCOMPARE(main->reminderNodes()->nodeCount(), 2);
        QCOMPARE(main->reminderNodes()->model()->textAt(1), QStringLiteral("Walk"));
        QCOMPARE(m_book->count(), 2);
        // The lower-case lookup finds Walk, so name lookups in the book ignore letter case.
        QVERIFY(!m_book->idOfName(QStringLiteral("walk")).isNull());
        // The selection went with the nodes read before: the pane says no reminder is chosen.
        QCOMPARE(main->reminderNodes()->selectedRow(), -1);
        QCOMPARE(main->detailsText(), views::DetailsText::kNoSelection);
    }

    // Each row rewrites the file in one way while Gym is chosen, and names the reminder expected
    // to be chosen after the reload (none when empty).
    void reloadKeepsTheDetailsInStepWithTheTree_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("chosenAfter"); // the name chosen after the reload, or none
        // Edited in place or moved to another row, Gym stays chosen and the pane shows the new
        // text.
        QTest::newRow("the chosen reminder changed") << "edited"
                                                     << "Gym";
        QTest::newRow("the chosen reminder moved") << "moved"
                                                   << "Gym";
        // Removed or renamed, no node keeps the choice.
        QTest::newRow("the chosen reminder removed") << "removed" << QString();
        QTest::newRow("the chosen reminder renamed") << "renamed" << QString();
        // A SelectReminder stored with the rewrite wins over the earlier choice of Gym.
        QTest::newRow("another one named to select") << "select"
                                                     << "Rent";
    }

    void reloadKeepsTheDetailsInStepWithTheTree()
    {
        QFETCH(QString, change);
        QFETCH(QString, chosenAfter);
        writeReminders(kThree);
        settings::SaveSetting(QStringLiteral("ShowInfo"), QStringLiteral("False"));
        auto main = makeWindow();
        main->Form_Load();
        // With ShowInfo off, this shows the window straight away, so the details pane exists for
        // the checks below.
        main->viewReminders();
        QVERIFY(main->detailsPane());
        // The user chooses Gym: its details show.
        views::ReminderNodes* nodes = main->reminderNodes();
        // Selecting and then reporting the click is how the user's choice reaches the details
        // pane.
        nodes->selectNode(1);
        nodes->rowClicked(1);
        QCOMPARE(main->detailsPane()->text(), views::DetailsText::build(kThree[1]));

        // Another program rewrites the file (each version longer than the last, so it differs).
        const store::Alarm gymChanged("Gym", "Leg day, then the long run home", "2", "03-9-2026 7:15 AM",
                                      "/home/me/gong.mp3;");
        if (change == QLatin1String("edited"))
            writeReminders({kThree[0], gymChanged, kThree[2]});
        else if (change == QLatin1String("moved"))
            writeReminders({gymChanged, kThree[0], kThree[2]});
        else if (change == QLatin1String("removed"))
            writeReminders(
                {kThree[0], kThree[2],
                 store::Alarm("Walk", "Walk the dog twice round the park", "2", "03-9-2026 7:00 PM", "")});
        else if (change == QLatin1String("renamed"))
            writeReminders({kThree[0],
                            store::Alarm("Gym class", "Go to the gym class", "3", "03-9-2026 6:15 AM", ""),
                            kThree[2]});
        else {
            // Edited as in the first row, with Rent also named for selection, so the stored name
            // overrides the kept choice.
            writeReminders({kThree[0], gymChanged, kThree[2]});
            settings::SaveSetting(QStringLiteral("SelectReminder"), QStringLiteral("Rent"));
        }
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(main.get(), &activate);

        // The pane shows what the tree has chosen, as the file now has it, or that none is chosen.
        QCOMPARE(nodes->selectedText(), chosenAfter);
        const QString shown = main->detailsPane()->text();
        // The pane and the window's own details text must agree after every kind of reload.
        QCOMPARE(main->detailsText(), shown);
        if (chosenAfter.isEmpty()) {
            QCOMPARE(shown, views::DetailsText::kNoSelection);
        } else {
            // The chosen reminder is looked up by the tree's id in the book, so the check compares
            // against the file as it now reads.
            const std::shared_ptr<const store::Alarm> chosen = m_book->find(nodes->selectedId());
            QVERIFY(chosen);
            QCOMPARE(chosen->AlarmName(), chosenAfter);
            QCOMPARE(shown, views::DetailsText::build(*chosen));
        }

        // Delete acts on the reminder the pane shows, and only when one is chosen.
        QString asked;
        // Answering No keeps the reminder, so the only effect is the question's text.
        const auto watch = whenShown<dialogs::frmQuestion>([&asked](dialogs::frmQuestion* window) {
            asked = window->question();
            QTest::mouseClick(window->noButton(), Qt::LeftButton);
        });
        main->deleteReminder();
        // With nothing chosen, no question is shown and asked stays a null string; otherwise the
        // question names the chosen reminder and ends with a question mark.
        QCOMPARE(asked,
                 chosenAfter.isEmpty() ? QString() : frmReminders::kDeleteQuestion + chosenAfter + "?");
    }

    void saveReminders()
    {
        auto main = makeWindow();
        main->Form_Load();
        // add saves through the book at once and reports Saved.
        QCOMPARE(m_book->add(kThree[0]), store::ReminderBook::Result::Saved);
        // The book's own save is no outside change: activation does not read the file again.
        main->reminderNodes()->selectNode(0);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(main.get(), &activate);
        // The selection survives, so the book's own write was not treated as another program's
        // change.
        QCOMPARE(main->reminderNodes()->selectedText(), QStringLiteral("Dentist"));
        store::RemindersFile file(store::DataLocation::remindersFilePath());
        // Read straight from disk to confirm that the book's save wrote the reminder.
        const auto loaded = file.load();
        QCOMPARE(loaded.alarms->Count(), 1);
        QCOMPARE(*loaded.alarms->Item(1), kThree[0]);
    }

    void unreadableFileAndFailedSaveAreReported()
    {
        // A folder where the file should be: it can be neither read nor replaced.
        QDir().mkpath(store::DataLocation::remindersFilePath());
        QStringList messages;
        QStringList pictures;
        QList<bool> overMainWindow;
        QWidget* mainWindow = nullptr;
        // Each call registers a new watcher. Both watchers are kept to the end of the test, and
        // every box they see is recorded and then dismissed with Return.
        const auto answer = [&] {
            return whenShown<dialogs::frmMsgBox>([&](dialogs::frmMsgBox* box) {
                messages << box->message();
                pictures << box->shownPicture();
                // Records whether the main window was on screen when the box appeared, which
                // mainWindow set before Form_Load allows.
                overMainWindow << (mainWindow && mainWindow->isVisible());
                QTest::keyClick(box->okButton(), Qt::Key_Return);
            });
        };
        auto loadWatch = answer();
        auto main = makeWindow();
        mainWindow = main.get();
        main->Form_Load();
        QCOMPARE(messages, QStringList{QStringLiteral("Unable to load Reminders.")});
        QCOMPARE(pictures, QStringList{dialogs::frmMsgBox::kErrorPicture});
        // Start-up's message stands over the main window, which is hidden once start-up is done.
        QCOMPARE(overMainWindow, QList<bool>{true});
        QVERIFY(!main->isVisible());
        QCOMPARE(m_balloons->shown.size(), 1); // start-up went on

        // The same file again: told once only.
        main->LoadReminders();
        QCOMPARE(messages.size(), 1);

        auto saveWatch = answer();
        // The save fails because of the folder at the file's path; the failure is reported through
        // a second box.
        QCOMPARE(m_book->add(kThree[1]), store::ReminderBook::Result::SaveFailed);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.last(), QStringLiteral("Unable to save Reminders."));
        QCOMPARE(pictures.last(), dialogs::frmMsgBox::kErrorPicture);
        // The change stays in memory.
        QCOMPARE(m_book->count(), 1);
        // init only removes files, so the folder is removed here to keep later tests from meeting
        // it.
        QDir(store::DataLocation::remindersFilePath()).removeRecursively();
    }

    // ends says whether the answer leads to the exit sequence. Closing the question counts as
    // declining, like No.
    void trayMenu_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ends");
        QTest::newRow("No") << "no" << false;
        QTest::newRow("closed") << "close" << false;
        QTest::newRow("Yes") << "yes" << true;
    }

    void trayMenu()
    {
        QFETCH(QString, answer);
        QFETCH(bool, ends);
        auto main = makeWindow();
        main->Form_Load();
        menu::frmMenu* menu = main->trayMenu();
        QStringList captions;
        // Separators are written as "-", so the layout and order of the whole menu are compared in
        // one list.
        for (QAction* action : menu->popUp()->actions())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(captions, (QStringList{"&Create Reminder", "&View Reminders", "&Import Reminders…",
                                        "&Export Reminders…", "-", "View Online &Help", "Check For &Updates",
                                        "&About Keldro Reminder", "-", "&Close Keldro Reminder"}));

        QString question;
        const auto watch = whenShown<dialogs::frmQuestion>([&](dialogs::frmQuestion* window) {
            question = window->question();
            if (answer == QLatin1String("yes"))
                QTest::mouseClick(window->yesButton(), Qt::LeftButton);
            else if (answer == QLatin1String("no"))
                QTest::mouseClick(window->noButton(), Qt::LeftButton);
            else
                window->close();
        });
        // The close item is found by object name and triggered as a click on it would be.
        menu->item(QStringLiteral("mnuCloseReminder"))->trigger();
        QCOMPARE(question, dialogs::frmQuestion::kCloseQuestion);
        QCOMPARE(m_terminated, ends ? 1 : 0);
        // Declining leaves the tray icon and the stored window id in place; Yes removes the icon
        // and clears the id to a space.
        QCOMPARE(main->trayIcon()->isAdded(), !ends);
        QCOMPARE(setting(QStringLiteral("ReminderHwnd")) == QLatin1String(" "), ends);
    }

    // statusNotifier picks the tray kind, reason is the activation sent, and the last two columns
    // say whether the window opens and whether the menu pops up.
    void trayActivations_data()
    {
        QTest::addColumn<bool>("statusNotifier");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("popsTheMenu");
        // XEmbed trays report the mouse: the double-click opens, a single click does nothing, and
        // the right-click pops the menu up.
        QTest::newRow("XEmbed double-click") << false << int(QSystemTrayIcon::DoubleClick) << true << false;
        QTest::newRow("XEmbed single click") << false << int(QSystemTrayIcon::Trigger) << false << false;
        QTest::newRow("XEmbed right-click") << false << int(QSystemTrayIcon::Context) << false << true;
        // A StatusNotifierItem host reports one activation and asks for the menu.
        QTest::newRow("SNI activation") << true << int(QSystemTrayIcon::Trigger) << true << false;
        QTest::newRow("SNI context menu") << true << int(QSystemTrayIcon::Context) << false << true;
        // A middle click on a StatusNotifierItem host neither opens the window nor shows the menu.
        QTest::newRow("SNI middle click") << true << int(QSystemTrayIcon::MiddleClick) << false << false;
    }

    void trayActivations()
    {
        QFETCH(bool, statusNotifier);
        QFETCH(int, reason);
        QFETCH(bool, opens);
        QFETCH(bool, popsTheMenu);
        // Keeps the information window out of the way, so that an activation which opens shows the
        // main window directly.
        settings::SaveSetting(QStringLiteral("ShowInfo"), QStringLiteral("False"));
        auto main = makeWindow();
        // Set before Form_Load, because the test then expects the menu to have been handed to the
        // icon during the load only for a StatusNotifierItem tray.
        main->trayIcon()->setStatusNotifierTray(statusNotifier);
        main->Form_Load();
        QVERIFY(!main->isVisible());
        // A D-Bus tray's host is handed the menu with the icon; an XEmbed tray's menu waits for the
        // first right-click.
        QCOMPARE(main->trayMenu()->hasPopUp(), statusNotifier);
        QCOMPARE(main->trayIcon()->platformIcon()->contextMenu() != nullptr, statusNotifier);
        main->trayIcon()->handleActivation(QSystemTrayIcon::ActivationReason(reason));
        QCOMPARE(main->isVisible(), opens);
        QCOMPARE(main->trayMenu()->hasPopUp() && main->trayMenu()->popUp()->isVisible(), popsTheMenu);
        // The pop-up is hidden so that no menu is left open for the next row.
        if (main->trayMenu()->hasPopUp())
            main->trayMenu()->popUp()->hide();
    }

    void trayMenuViewsTheReminders()
    {
        settings::SaveSetting(QStringLiteral("ShowInfo"), QStringLiteral("False"));
        auto main = makeWindow();
        main->Form_Load();
        QVERIFY(!main->isVisible());
        main->trayMenu()->item(QStringLiteral("mnuViewReminders"))->trigger();
        QVERIFY(main->isVisible());
    }

    void trayMenuCreatesLikeTheToolBar()
    {
        auto main = makeWindow();
        main->Form_Load();
        main->show();
        // Counts wizardShown signals, one for each create command that reaches its wizard.
        QSignalSpy wizards(main.get(), &frmReminders::wizardShown);
        // Each wizard is cancelled as soon as it shows.
        connect(main.get(), &frmReminders::wizardShown, this, [](QWidget* wizard) { wizard->close(); });
        main->trayMenu()->item(QStringLiteral("mnuCreateReminder"))->trigger();
        QCOMPARE(wizards.size(), 1);
        QVERIFY(!main->commandRunning());
        // The toolbar's own create button runs the same command.
        main->toolBar()->button(views::ReminderToolBar::CreateReminder)->click();
        QCOMPARE(wizards.size(), 2);
        QVERIFY(!main->commandRunning());
    }

    void toolBarHelpOpensTheHelpPage()
    {
        auto main = makeWindow();
        main->Form_Load();
        m_opened.clear();
        main->show();
        // https URLs are routed to the openUrl slot by name, so the help page is recorded and not
        // opened; the slot must stay a slot for this lookup.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
        main->toolBar()->button(views::ReminderToolBar::OnlineHelp)->click();
        // Removed before the checks, so a failing comparison cannot leave the handler installed
        // for later tests.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().toString(), menu::helpAddress());
        QVERIFY(m_opened.first().toString().startsWith(QStringLiteral("https://")));
        QVERIFY(m_opened.first().toString().endsWith(QStringLiteral("/ReminderHelp.html")));
    }

    void surfaceMoveRestsTheButtonsAndHidesTheTip()
    {
        auto main = makeWindow();
        main->Form_Load();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // The first toolbar button, looked up by object name; its tip text below shows it is the
        // create command.
        auto* create = main->findChild<controls::HoverButton*>(QStringLiteral("cmdToolBar_0"));
        QVERIFY(create);
        QTest::mouseMove(create, create->rect().center());
        // Waits, because the hover look follows the mouse-move events.
        QTRY_COMPARE(create->look(), controls::HoverButton::Look::Hover);
        QLabel* tip = main->findChild<QLabel*>(QStringLiteral("lblTip"));
        QTRY_VERIFY(tip->isVisible());
        QCOMPARE(tip->text(), QStringLiteral("Create a new Reminder"));
        // Over the window's own surface, between the tree and the close button.
        QTest::mouseMove(main.get(), QPoint(190, 345));
        // Moving onto the window itself, outside any button, puts the button back to its resting
        // look and hides the tip.
        QTRY_COMPARE(create->look(), controls::HoverButton::Look::Resting);
        QVERIFY(!tip->isVisible());
    }

    void secondInstanceShowsTheMessageAndTouchesNothing()
    {
        // Stands for the window id of the copy already running; it must survive the second start
        // untouched.
        settings::SaveSetting(QStringLiteral("ReminderHwnd"), QStringLiteral("12345"));
        // Holding the lock in this process makes runProgram find it taken and end with the
        // message.
        shell::SingleInstance running;
        QVERIFY(running.tryAcquire());

        QString message;
        const auto watch = whenShown<dialogs::frmMsgBox>([&message](dialogs::frmMsgBox* box) {
            message = box->message();
            QTest::keyClick(box->okButton(), Qt::Key_Return);
        });
        // The second start ends with code 0 after showing the message.
        const int code = shell::runProgram(*qApp);
        QCOMPARE(code, 0);
        QCOMPARE(message,
                 QStringLiteral("There is another instance of the Keldro Reminder running, please check in "
                                "your system tray for the bell icon."));
        QCOMPARE(setting(QStringLiteral("ReminderHwnd")), QStringLiteral("12345"));
        // The running copy's lock is not disturbed by the second start.
        QVERIFY(running.isHeld());
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<frmReminders*>(widget), "no main window was made");
    }

    // atStartUp picks the dialog that is open when the end comes: the load-failure message or the
    // close question. how picks SIGTERM, SIGHUP or a session end.
    void endsWhateverDialogIsOpen_data()
    {
        QTest::addColumn<bool>("atStartUp");
        QTest::addColumn<QString>("how");
        QTest::newRow("SIGTERM during the start-up message") << true << "SIGTERM";
        QTest::newRow("SIGHUP during the start-up message") << true << "SIGHUP";
        QTest::newRow("session end during the start-up message") << true << "session";
        QTest::newRow("SIGTERM during the close question") << false << "SIGTERM";
        QTest::newRow("session end during the close question") << false << "session";
    }

    void endsWhateverDialogIsOpen()
    {
        QFETCH(bool, atStartUp);
        QFETCH(QString, how);
        if (atStartUp) {
            // A damaged file: start-up says "Unable to load Reminders." and waits for the user.
            QFile damaged(store::DataLocation::remindersFilePath());
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            // A cut-off document makes the load fail, so start-up shows its kUnableToLoad message
            // and waits.
            damaged.write("<?xml version=\"1.0\"?><Keldro><Reminders><Reminder><Remin");
            damaged.close();
        } else {
            writeReminders(kThree);
        }
        const auto endNow = [how] {
            if (how == QLatin1String("session")) {
                // What the session manager's "die" becomes in the application.
                QEvent quit(QEvent::Quit);
                // Delivered synchronously to the application object, from inside the dialog's
                // callback.
                QCoreApplication::sendEvent(qApp, &quit);
            } else {
                // Raised from within the dialog callback, so the program must end while the modal
                // dialog is still open.
                std::raise(how == QLatin1String("SIGTERM") ? SIGTERM : SIGHUP);
            }
        };
        QString seen;
        std::unique_ptr<ModalWatch> watch;
        if (atStartUp) {
            watch = whenShown<dialogs::frmMsgBox>([&](dialogs::frmMsgBox* box) {
                seen = box->message();
                endNow();
            });
        } else {
            watch = whenShown<dialogs::frmQuestion>([&](dialogs::frmQuestion* window) {
                seen = window->question();
                endNow();
            });
            // Once the program runs, the tray menu's close command asks its question.
            QTimer::singleShot(0, qApp, [] {
                if (frmReminders* main = runningMainWindow())
                    main->trayMenu()->item(QStringLiteral("mnuCloseReminder"))->trigger();
            });
        }
        // A program that went on after its exit sequence would wait in its main loop for ever;
        // this ends the wait with a code of its own.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        stuck.start(60000);

        const int code = shell::runProgram(*qApp);
        stuck.stop();
        // Needed because runProgram may return without entering the main loop, as the helper's
        // comment explains.
        clearEndedEventLoops();

        QCOMPARE(seen, atStartUp ? frmReminders::kUnableToLoad : dialogs::frmQuestion::kCloseQuestion);
        QCOMPARE(code, 0);
        // Ending from either dialog still clears the stored window id to a space.
        QCOMPARE(setting(QStringLiteral("ReminderHwnd")), QStringLiteral(" "));
        // The main window is destroyed, not just hidden.
        QVERIFY(!runningMainWindow());
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<QDialog*>(widget) || !widget->isVisible(), "a dialog stayed open");
        // The copy has let go of its lock: the next start is the only one.
        shell::SingleInstance next;
        QVERIFY(next.tryAcquire());
    }

    void lockStaysOutOfTheSharedTemporaryFolder()
    {
        // No session runtime folder (su, ssh), and the shared temporary folder laid out by another
        // user: "runtime-<user>" taken by a file of theirs and a lock of theirs beside it.
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        ::chmod(QFile::encodeName(shared.path()).constData(), 01777);
        const QString user =
            qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME", QStringLiteral("root")));
        // Files in place of those folder names, so any fallback into this temporary folder meets
        // something not made as a private folder.
        for (const QString& name : {QStringLiteral("runtime-") + user, QStringLiteral("runtime-root")}) {
            QFile trap(QDir(shared.path()).filePath(name));
            QVERIFY(trap.open(QIODevice::WriteOnly));
        }
        QLockFile theirs(QDir(shared.path()).filePath(QStringLiteral("KeldroReminder.lock")));
        // A lock held in the shared folder; acquiring must still succeed, which shows the lock is
        // kept elsewhere.
        QVERIFY(theirs.tryLock(0));

        // Both variables are restored when change goes out of scope at the end of the test.
        const EnvironmentChange change{{"XDG_RUNTIME_DIR", QString()}, {"TMPDIR", shared.path()}};
        shell::SingleInstance instance;
        QCOMPARE(instance.acquire(), shell::SingleInstance::Outcome::Acquired);
        // In a folder of the user's alone, which nobody else may write to.
        const QString folder = QFileInfo(instance.lockPath()).absolutePath();
        QVERIFY2(!QDir::cleanPath(folder).startsWith(QDir::cleanPath(shared.path())), qPrintable(folder));
        QVERIFY2(!QDir::cleanPath(folder).startsWith(QDir::cleanPath(QDir::tempPath())), qPrintable(folder));
        const struct stat info = statOf(folder);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        // Neither group nor others may write to the chosen folder.
        QCOMPARE(info.st_mode & (S_IWGRP | S_IWOTH), mode_t(0));
        // And it is the one lock of this user: a second copy finds it held.
        shell::SingleInstance second;
        // Two instances in the same environment compute the same path, so the second finds the
        // lock held.
        QCOMPARE(second.lockPath(), instance.lockPath());
        QCOMPARE(second.acquire(), shell::SingleInstance::Outcome::HeldByAnother);
    }

    // Each row lays out the runtime folder and the program's cache folder in one way and names the
    // folder expected to hold the lock.
    void lockFolderChoice_data()
    {
        QTest::addColumn<QString>("runtime"); // how the session's runtime folder is
        QTest::addColumn<QString>("cache");   // how the program's folder in the cache folder is
        QTest::addColumn<QString>("chosen");  // "runtime", "cache" or "none"
        QTest::newRow("private runtime folder") << "private"
                                                << "missing"
                                                << "runtime";
        // When the runtime folder is unusable in any listed way (unset, missing, open, foreign, a
        // file, a link or relative), the program's folder in the cache folder is used.
        QTest::newRow("no runtime folder: a private one made in the cache folder") << "unset"
                                                                                   << "missing"
                                                                                   << "cache";
        QTest::newRow("runtime folder named but missing") << "missing"
                                                          << "missing"
                                                          << "cache";
        QTest::newRow("runtime folder open to others") << "open"
                                                       << "missing"
                                                       << "cache";
        QTest::newRow("runtime folder of another user") << "foreign"
                                                        << "missing"
                                                        << "cache";
        QTest::newRow("runtime folder is a file") << "file"
                                                  << "missing"
                                                  << "cache";
        QTest::newRow("runtime folder is a link") << "link"
                                                  << "missing"
                                                  << "cache";
        QTest::newRow("runtime folder relative") << "relative"
                                                 << "missing"
                                                 << "cache";
        QTest::newRow("cache folder already there, private") << "unset"
                                                             << "private"
                                                             << "cache";
        // When the cache folder is open, foreign or a link too, no lock path is chosen.
        QTest::newRow("cache folder open to others") << "unset"
                                                     << "open"
                                                     << "none";
        QTest::newRow("cache folder of another user") << "open"
                                                      << "foreign"
                                                      << "none";
        QTest::newRow("cache folder is a link") << "unset"
                                                << "link"
                                                << "none";
    }

    void lockFolderChoice()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, cache);
        QFETCH(QString, chosen);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const uid_t me = ::geteuid();
        // Only the superuser can chown a folder to another uid, so the foreign rows are skipped
        // for other users.
        const bool canGiveAway = me == 0;
        if ((runtime == QLatin1String("foreign") || cache == QLatin1String("foreign")) && !canGiveAway)
            QSKIP("only the superuser can make a folder of another user");
        // A uid different from the current one, used as the owner of the foreign folders.
        const uid_t someoneElse = me + 4242;
        QDir top(root.path());
        // The link target is a private folder of this user, so the link rows show that the link
        // itself is refused, not what it points to.
        QVERIFY(top.mkpath(QStringLiteral("elsewhere")));
        ::chmod(QFile::encodeName(top.filePath(QStringLiteral("elsewhere"))).constData(), 0700);

        // Lays out `path` as `how` says.
        const auto layOut = [&](const QString& path, const QString& how) {
            // These layouts make nothing on disk; relative names a folder that is never made at
            // the absolute path.
            if (how == QLatin1String("missing") || how == QLatin1String("unset") ||
                how == QLatin1String("relative"))
                return;
            if (how == QLatin1String("file")) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                return;
            }
            if (how == QLatin1String("link")) {
                QVERIFY(QFile::link(top.filePath(QStringLiteral("elsewhere")), path));
                return;
            }
            QVERIFY(QDir().mkpath(path));
            ::chmod(QFile::encodeName(path).constData(), how == QLatin1String("open") ? 0777 : 0700);
            if (how == QLatin1String("foreign"))
                QCOMPARE(::chown(QFile::encodeName(path).constData(), someoneElse, someoneElse), 0);
        };

        shell::PrivateFolder::Inputs inputs;
        inputs.user = me;
        // The space in the host name shows how the lock file name is built: desk 7 becomes
        // KeldroReminder-desk_7.lock.
        inputs.hostName = QStringLiteral("desk 7");
        inputs.homeDir = top.filePath(QStringLiteral("home"));
        inputs.cacheHome = top.filePath(QStringLiteral("cache"));
        const QString runtimeFolder = top.filePath(QStringLiteral("run"));
        // A relative runtime folder is passed as a bare name, separate from the absolute run
        // folder.
        if (runtime == QLatin1String("relative"))
            inputs.runtimeDir = QStringLiteral("run");
        else if (runtime != QLatin1String("unset"))
            inputs.runtimeDir = runtimeFolder;
        layOut(runtimeFolder, runtime);
        const QString programFolder = QDir(inputs.cacheHome).filePath(QStringLiteral("KeldroReminder"));
        // The cache parent is made for every row except missing, where choose must make it along
        // with the program's folder.
        if (cache != QLatin1String("missing"))
            QVERIFY(top.mkpath(QStringLiteral("cache")));
        layOut(programFolder, cache);

        // choose works only from the inputs given here, not from the environment, so each row is
        // independent of XDG_RUNTIME_DIR.
        const shell::LockLocation location = shell::PrivateFolder::choose(inputs);
        if (chosen == QLatin1String("runtime")) {
            QCOMPARE(location.lockFile, QDir(runtimeFolder).filePath(QStringLiteral("KeldroReminder.lock")));
        } else if (chosen == QLatin1String("cache")) {
            // One lock per computer in a home folder that several may share.
            QCOMPARE(location.lockFile,
                     QDir(programFolder).filePath(QStringLiteral("KeldroReminder-desk_7.lock")));
            const struct stat info = statOf(programFolder);
            QVERIFY(S_ISDIR(info.st_mode));
            QCOMPARE(info.st_uid, me);
            // Whether made by choose or already present, the program's folder ends up owned by
            // this user with mode 0700.
            QCOMPARE(info.st_mode & 0777, mode_t(0700));
        } else {
            QVERIFY2(location.lockFile.isEmpty(), qPrintable(location.lockFile));
            // When no lock path is chosen, the problem text names the program's folder.
            QVERIFY2(location.problem.contains(programFolder), qPrintable(location.problem));
        }
        if (!location.lockFile.isEmpty()) {
            QVERIFY(location.problem.isEmpty());
            // A chosen path must also be lockable, so the choice is checked end to end.
            shell::SingleInstance instance(location.lockFile);
            QCOMPARE(instance.acquire(), shell::SingleInstance::Outcome::Acquired);
        }
        // The folder of another user and the open one are left as they were.
        if (cache == QLatin1String("open"))
            QCOMPARE(statOf(programFolder).st_mode & 0777, mode_t(0777));
        if (cache == QLatin1String("foreign"))
            QCOMPARE(statOf(programFolder).st_uid, someoneElse);
    }

    // Only a lock held by a live copy, or an unreadable one made moments ago, counts as another
    // copy. A missing or unusable folder is a failure, not a running copy.
    void lockThatCannotBeTakenIsNoOtherCopy_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("outcome");
        const int acquired = int(shell::SingleInstance::Outcome::Acquired);
        const int held = int(shell::SingleInstance::Outcome::HeldByAnother);
        const int failed = int(shell::SingleInstance::Outcome::Failed);
        QTest::newRow("free") << "free" << acquired;
        QTest::newRow("held by a running copy") << "held" << held;
        QTest::newRow("left by a copy that ended") << "ended" << acquired;
        QTest::newRow("unreadable, just made") << "unreadable-new" << held;
        QTest::newRow("unreadable, long left") << "unreadable-old" << acquired;
        QTest::newRow("its folder is a file") << "folder-is-file" << failed;
        QTest::newRow("its folder is missing") << "folder-missing" << failed;
    }

    void lockThatCannotBeTakenIsNoOtherCopy()
    {
        QFETCH(QString, situation);
        QFETCH(int, outcome);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QString path = QDir(root.path()).filePath(QStringLiteral("KeldroReminder.lock"));
        // Held for the rest of the row, so the instance meets a lock taken by a live holder.
        std::unique_ptr<QLockFile> other;
        if (situation == QLatin1String("held")) {
            other = std::make_unique<QLockFile>(path);
            QVERIFY(other->tryLock(0));
        } else if (situation == QLatin1String("ended")) {
            QFile left(path);
            QVERIFY(left.open(QIODevice::WriteOnly));
            // A process number no process has (beyond the system's largest).
            left.write("2147483646\nKeldroReminder\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        } else if (situation.startsWith(QLatin1String("unreadable"))) {
            QFile left(path);
            // An empty lock file gives no owner to check. How old it is decides whether it is
            // treated as being written by another copy or as left behind.
            QVERIFY(left.open(QIODevice::WriteOnly)); // made, and nothing written into it
            left.close();
            if (situation == QLatin1String("unreadable-old")) {
                QVERIFY(left.open(QIODevice::ReadWrite));
                // The modification time is moved an hour back, which is old enough for the row to
                // expect the lock to be taken.
                QVERIFY(left.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                         QFileDevice::FileModificationTime));
            }
        } else if (situation == QLatin1String("folder-is-file")) {
            QFile file(QDir(root.path()).filePath(QStringLiteral("plain")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A lock path under a plain file, so its folder can never be opened.
            path = QDir(file.fileName()).filePath(QStringLiteral("KeldroReminder.lock"));
        } else if (situation == QLatin1String("folder-missing")) {
            // The gone folder is not made before the lock is tried, so the lock cannot be created.
            path = QDir(root.path()).filePath(QStringLiteral("gone/KeldroReminder.lock"));
        }

        shell::SingleInstance instance(path);
        QCOMPARE(int(instance.acquire()), outcome);
        // isHeld is true only after Acquired; a held or failed lock leaves it false.
        QCOMPARE(instance.isHeld(), outcome == int(shell::SingleInstance::Outcome::Acquired));
        // A failure names the lock path in native separators, while the other outcomes leave the
        // problem empty.
        if (outcome == int(shell::SingleInstance::Outcome::Failed))
            QVERIFY2(instance.problem().contains(QDir::toNativeSeparators(path)),
                     qPrintable(instance.problem()));
        else
            QVERIFY(instance.problem().isEmpty());
    }

    void programWithoutALockSaysWhyAndDoesNotStart()
    {
        // No runtime folder, and the program's folder in the cache folder open to every user.
        QTemporaryDir cache;
        QVERIFY(cache.isValid());
        const QString programFolder = QDir(cache.path()).filePath(QStringLiteral("KeldroReminder"));
        QVERIFY(QDir().mkpath(programFolder));
        ::chmod(QFile::encodeName(programFolder).constData(), 0777);
        // No runtime folder and the cache home pointed at the open folder, so PrivateFolder can
        // choose no lock path.
        const EnvironmentChange change{{"XDG_RUNTIME_DIR", QString()}, {"XDG_CACHE_HOME", cache.path()}};

        QString message;
        QString picture;
        const auto watch = whenShown<dialogs::frmMsgBox>([&](dialogs::frmMsgBox* box) {
            message = box->message();
            picture = box->shownPicture();
            QTest::keyClick(box->okButton(), Qt::Key_Return);
        });
        const int code = shell::runProgram(*qApp);
        // Code 1 means the program did not start.
        QCOMPARE(code, 1);
        // The message begins with the cannot-lock text and names the folder that was refused.
        QVERIFY2(message.startsWith(shell::SingleInstance::cannotLockMessage(QString()).trimmed()),
                 qPrintable(message));
        QVERIFY2(message.contains(programFolder), qPrintable(message));
        // The message must not be the one for another running copy, since no copy holds the lock.
        QVERIFY(!message.contains(shell::SingleInstance::anotherInstanceMessage()));
        QCOMPARE(picture, dialogs::frmMsgBox::kErrorPicture);
        // The program ended before Form_Load, so no window id was ever stored.
        QVERIFY(!settingExists(QStringLiteral("ReminderHwnd")));
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<frmReminders*>(widget), "no main window was made");
        // Nothing was put into the folder others may write to.
        QCOMPARE(QDir(programFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void lockRules()
    {
        // A lock path of its own in the private runtime folder, apart from the program's usual
        // lock.
        const QString path = QDir(m_runtime.path()).filePath(QStringLiteral("rules.lock"));
        {
            shell::SingleInstance first(path);
            // The first instance takes the lock; a second instance on the same path is refused
            // while the first is alive.
            QVERIFY(first.tryAcquire());
            shell::SingleInstance second(path);
            QVERIFY(!second.tryAcquire());
        }
        // Released by the first copy: the next start gets it.
        shell::SingleInstance next(path);
        // The first instance was destroyed at the end of the inner block, which released the lock
        // for the next one.
        QVERIFY(next.tryAcquire());
    }
};

KELDRO_TEST_MAIN(TestShell)
#include "tst_shell.moc"
