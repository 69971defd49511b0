#pragma once

#include "app/menu/MenuHost.h"
#include "app/scheduler/ReminderClock.h"
#include "app/shell/Balloons.h"
#include "app/store/ReminderBook.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QSystemTrayIcon;

namespace controls {
class HoverButton;
}
namespace menu {
class frmMenu;
}
namespace scheduler {
class WallClock;
}
namespace views {
class DetailsPane;
class ReminderNodes;
class ReminderToolBar;
class ReminderTree;
} // namespace views

namespace shell {

class TrayIcon;

// The main window. It owns everything that lives for the whole run: the tray icon, the clock timer
// tmrClock, the tree of reminders with its details pane and the toolbar. It shows and changes the
// reminders of the program's book, which it is handed. It is never destroyed while the program
// runs: closing or minimising it only hides it, and the program goes on in the tray. Form_Load is
// the program's start-up sequence; exitSequence its only way out.
//
// The details pane always shows the selected reminder as the book now holds it, or "Select a
// Reminder to view it's details." while none is selected.
//
// The program spends most of its life in the tray with this window hidden, so the window's
// controls (toolbar, tree view, details pane, clock label, Close button) are made the first time
// it is shown. Until then the nodes, the selection, the details text and the clock text are kept
// without them, and the controls take them when they are made.
class frmReminders : public QWidget, public menu::MenuHost
{
    Q_OBJECT

public:
    static inline const QString kLoadedMessage = QStringLiteral(
        "Keldro Reminder is loaded and running.  To view, create, or edit reminders double click "
        "the bell icon or right click to access the menu.");
    static inline const QString kLoadedTitle = QStringLiteral("Keldro Reminder is loaded...");
    static inline const QString kStillRunningMessage = QStringLiteral(
        "Keldro Reminder is still running and will still send your SMS reminders and emails.  To "
        "create or edit reminders double click the bell icon or right click to access the menu.");
    static inline const QString kStillRunningTitle = QStringLiteral("Keldro Reminder is still running...");
    static inline const QString kUnableToLoad = QStringLiteral("Unable to load Reminders.");

    using BalloonsFactory = std::function<std::unique_ptr<Balloons>(QSystemTrayIcon*)>;

    frmReminders(store::ReminderBook& book, const scheduler::WallClock& clock, QWidget* parent = nullptr);
    ~frmReminders() override;

    // FireReminder: where the clock hands each due reminder. Set by the program before Form_Load.
    void setFireReminder(scheduler::ReminderClock::FireCallback fireReminder);
    // The last minute an earlier run tested: once the reminders are loaded, Form_Load has the clock
    // catch up from it on what fell due while the program was not running. Invalid: nothing.
    void setCatchUpSince(const QDateTime& lastChecked) { m_catchUpSince = lastChecked; }
    // Notes of the reminders' states ("Snoozed until 9:45 AM"), shown in the tree and the details.
    using NoteSource = std::function<QString(store::ReminderId)>;
    void setReminderNotes(NoteSource notes);
    // A reminder's note changed: its node and, when it is selected, the details show it anew.
    void reminderNoteChanged(store::ReminderId id);
    // Where balloons go; by default the desktop's own (Balloons::forDesktop).
    void setBalloonsFactory(BalloonsFactory factory);
    // What ending the program means; by default leaving the event loop at once.
    void setTerminate(std::function<void()> terminate);

    // The start-up sequence (after the single-instance test): clock label, "ReminderHwnd", the
    // clock timer, the tray icon, the reminders, then the window hides and the "loaded and
    // running" balloon shows.
    void Form_Load();

    // Removes the tray icon, stores "ReminderHwnd" emptied and ends the program. Nothing else
    // runs: no close handling, no further tick.
    void exitSequence() override;

    // The information window while "ShowInfo" is not "False", then this window in front.
    void viewReminders() override;

    // The toolbar's commands. Create runs the wizard and files its reminder (a reminder already
    // filed under that name is replaced by it); edit runs it over the selected reminder; delete
    // asks first. The book saves each change at once. While one command runs, no other starts and
    // the file is not read again: the command ends on the collection it began with.
    void cmdToolBar_Click(int index);
    void createReminder() override;
    // Calendar files in and out: a file dialog for .ics files, then the one message that tells how
    // it went. Export writes every reminder; exportSelectedReminder the selected one alone.
    void importReminders() override;
    void exportReminders() override;
    void exportSelectedReminder();
    // Imports the calendar files at `paths` as one step and tells how it went; the files a user
    // opens with the program from elsewhere (the desktop, the command line) come here.
    void importCalendarFiles(const QStringList& paths);
    // The window's own commands for them (its right-click menu, Ctrl+I, Ctrl+E, Ctrl+Shift+E).
    QAction* importAction() const { return m_importAction; }
    QAction* exportAction() const { return m_exportAction; }
    QAction* exportSelectedAction() const { return m_exportSelectedAction; }
    void editReminder();
    void deleteReminder();
    bool commandRunning() const { return m_commandDepth > 0; }

    // The message that refuses renaming a reminder onto another one.
    static QString nameTakenMessage(const QString& name);
    static inline const QString kDeleteQuestion =
        QStringLiteral("Are you sure you want to delete the reminder ");

    // A balloon on the tray icon; silent where the desktop offers none. The message is cut to 255
    // characters and the title to 63.
    void ShowBalloonTip(const QString& sMessage, const QString& sTitle = QString(), int eIcon = 0,
                        int lTimeOutMs = 30000);

    // Reads the reminders file into the book (and so the tree) anew, tells the user once of a file
    // that cannot be read, then selects "SelectReminder". The reminder chosen before stays chosen,
    // with its details as the file now has them, when the file still holds it; otherwise none is
    // chosen and the details pane says so.
    void LoadReminders();

    // The reminders' nodes and which one is selected, made from the book at their first use: until
    // the window is opened or a reminder is to be selected, the book alone holds the list.
    views::ReminderNodes* reminderNodes();
    // What the details pane shows (or will show once the window has been opened).
    const QString& detailsText() const { return m_detailsText; }
    // What the clock label shows (or will show once the window has been opened).
    // The clock label's text: the minute of the last tick, made when a label is to show it.
    QString clockText() const;
    scheduler::ReminderClock* clockTimer() const { return tmrClock; }
    TrayIcon* trayIcon() const { return m_tray; }
    menu::frmMenu* trayMenu() const { return m_menu; }

    // The controls: null until the window has first been shown.
    views::ReminderTree* reminderTree() const { return trvReminders; }
    views::DetailsPane* detailsPane() const { return lblAmarmInfo; }
    views::ReminderToolBar* toolBar() const { return m_toolBar; }
    QLabel* timeLabel() const { return lblTime; }
    controls::HoverButton* closeButton() const { return cmbClose; }

    void setVisible(bool visible) override;
    bool supportsBalloons() const { return m_bSupportsBalloons; }
    bool hasExited() const override { return m_exiting; }

signals:
    // A toolbar button was clicked (0 create, 1 edit, 2 delete, 3 help). The commands come with
    // the reminder wizard.
    void toolBarCommand(int index);
    // A toolbar command has ended (whether it changed anything or not).
    void commandFinished(int index);
    // The wizard of a command is on screen.
    void wizardShown(QWidget* wizard);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    class CommandScope;
    // Runs the wizard modally over this window, filled from `editing` when given; the record it
    // built, or nothing when it was cancelled. `editedId` is the reminder being edited.
    std::optional<store::Alarm> runWizard(const store::Alarm* editing, store::ReminderId editedId);
    void cmbClose_Click();
    void Form_GotFocus();
    void applySelectReminder();
    void makeControls();
    void setDetailsText(const QString& text);
    // The details of the selected reminder, or the text for no selection.
    void showSelectedDetails();
    void resetHoverDecorations();
    QWidget* messageOwner();

    void exportChosen(const std::vector<store::ReminderId>& ids);
    void makeCalendarActions();

    QAction* m_importAction = nullptr;
    QAction* m_exportAction = nullptr;
    QAction* m_exportSelectedAction = nullptr;
    store::ReminderBook& m_book;
    const scheduler::WallClock& m_wallClock;
    views::ReminderNodes* m_nodes = nullptr;
    scheduler::ReminderClock* tmrClock;
    TrayIcon* m_tray;
    menu::frmMenu* m_menu;

    // Made when the window is first shown.
    views::ReminderToolBar* m_toolBar = nullptr;
    views::ReminderTree* trvReminders = nullptr;
    views::DetailsPane* lblAmarmInfo = nullptr;
    QLabel* lblTime = nullptr;
    controls::HoverButton* cmbClose = nullptr;
    QString m_detailsText;
    QDateTime m_catchUpSince;
    NoteSource m_notes;
    QDateTime m_clockMinute;                  // the label's time before the first tick
    QMetaObject::Connection m_clockLabelLink; // while the window is on screen

    BalloonsFactory m_balloonsFactory;
    std::unique_ptr<Balloons> m_balloons;
    bool m_bSupportsBalloons = false;
    std::function<void()> m_terminate;

    bool m_loaded = false;
    bool m_startingUp = false; // in Form_Load, before the window is hidden
    // The last load found a file that cannot be read, and the user was told: while the file stays
    // as it is, it is not reported again.
    bool m_unreadableTold = false;

    bool m_viewing = false;
    bool m_exiting = false;
    int m_commandDepth = 0;
    bool m_reloadDeferred = false;
};

} // namespace shell
