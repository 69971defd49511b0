#include "app/shell/frmReminders.h"

#include "app/calendar/BookCalendar.h"
#include "app/dialogs/Artwork.h"
#include "app/dialogs/MessageBoxes.h"
#include "app/dialogs/OwnerModal.h"
#include "app/dialogs/WindowLook.h"
#include "app/menu/WebBrowser.h"
#include "app/menu/frmMenu.h"
#include "app/scheduler/WallClock.h"
#include "app/settings/Settings.h"
#include "app/shell/BalloonText.h"
#include "app/shell/TrayIcon.h"
#include "app/shell/frmInfo.h"
#include "app/store/SelectReminder.h"
#include "app/views/DetailsPane.h"
#include "app/views/DetailsText.h"
#include "app/views/ReminderNodes.h"
#include "app/views/ReminderToolBar.h"
#include "app/views/ReminderTree.h"
#include "app/views/ReminderTreeModel.h"
#include "app/wizard/frmWizard.h"
#include "controls/HoverButton.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace shell {
namespace {

constexpr int kWidth = 426;
constexpr int kHeight = 367;
const QRect kTreeRect(6, 42, 183, 285);
const QRect kDetailsRect(198, 42, 215, 283);
const QRect kTimeRect(8, 340, 300, 16);
const QRect kCloseRect(344, 337, 69, 21);

const QString kReminderHwnd = QStringLiteral("ReminderHwnd");

} // namespace

frmReminders::frmReminders(store::ReminderBook& book, const scheduler::WallClock& clock, QWidget* parent)
    : QWidget(parent, dialogs::WindowLook::toolWindowFlags()), m_book(book), m_wallClock(clock),
      m_balloonsFactory(&Balloons::forDesktop), m_terminate([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("frmReminders"));
    setWindowTitle(QStringLiteral("Keldro Reminders"));
    dialogs::WindowLook::apply(this, kWidth, kHeight);
    setMouseTracking(true);

    m_detailsText = views::DetailsText::kNoSelection;

    tmrClock = new scheduler::ReminderClock(m_wallClock, m_book, this);
    tmrClock->setObjectName(QStringLiteral("tmrClock"));

    m_tray = new TrayIcon(this);
    connect(m_tray, &TrayIcon::used, this, &frmReminders::resetHoverDecorations);
    connect(m_tray, &TrayIcon::doubleClicked, this, &frmReminders::viewReminders);
    m_menu = new menu::frmMenu(*this, this);
    m_tray->setMenu([menu = m_menu] { return menu->popUp(); });
    makeCalendarActions();

    // The book tells; the window decides how the user hears of it.
    connect(&m_book, &store::ReminderBook::saveFailed, this, [this](const QString& message) {
        dialogs::showMessage(message, dialogs::MessageIcon::Error, messageOwner());
    });
    // The selected reminder changed in the book: the pane shows it as it now is.
    connect(&m_book, &store::ReminderBook::reminderChanged, this, [this](store::ReminderId id) {
        if (m_nodes && id == m_nodes->selectedId())
            showSelectedDetails();
    });
}

frmReminders::~frmReminders() = default;

views::ReminderNodes* frmReminders::reminderNodes()
{
    if (!m_nodes) {
        // Every change to the book since the load went to the end of the list or kept its place,
        // as it would have in the nodes: made now, they are what they would have been.
        m_nodes = new views::ReminderNodes(m_book, this);
        m_nodes->model()->setNoteSource(m_notes);
        connect(m_nodes, &views::ReminderNodes::selectedChanged, this, &frmReminders::showSelectedDetails);
        // A click on the chosen node fills the pane again.
        connect(m_nodes, &views::ReminderNodes::NodeClick, this, &frmReminders::showSelectedDetails);
        // After a reload (once the nodes have followed it) the pane shows the reminder still
        // chosen as the file now has it, or that none is chosen.
        connect(&m_book, &store::ReminderBook::reloaded, this, &frmReminders::showSelectedDetails);
    }
    return m_nodes;
}

void frmReminders::makeControls()
{
    m_toolBar = new views::ReminderToolBar(this);
    connect(m_toolBar, &views::ReminderToolBar::commandRequested, this, &frmReminders::toolBarCommand);
    connect(m_toolBar, &views::ReminderToolBar::commandRequested, this, &frmReminders::cmdToolBar_Click);

    trvReminders = new views::ReminderTree(*reminderNodes(), this);
    trvReminders->setGeometry(kTreeRect);

    lblAmarmInfo = new views::DetailsPane(this);
    lblAmarmInfo->setGeometry(kDetailsRect);
    lblAmarmInfo->setText(m_detailsText);

    lblTime = new QLabel(clockText(), this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setTextFormat(Qt::PlainText);
    lblTime->setGeometry(kTimeRect);
    lblTime->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QPalette timeColours = lblTime->palette();
    timeColours.setColor(QPalette::WindowText, QColor(0x3A, 0x4A, 0x60));
    lblTime->setPalette(timeColours);

    cmbClose = new controls::HoverButton(this);
    cmbClose->setObjectName(QStringLiteral("cmbClose"));
    cmbClose->setCaption(QStringLiteral("&Close"));
    cmbClose->setGeometry(kCloseRect);
    cmbClose->showResting();
    connect(cmbClose, &controls::HoverButton::clicked, this, &frmReminders::cmbClose_Click);

    // The tree has the keyboard when the window opens, not the first toolbar button.
    trvReminders->setFocus(Qt::OtherFocusReason);
}

void frmReminders::setVisible(bool visible)
{
    if (visible && !trvReminders) {
        // The window exists for the window system from start-up on (its handle is published), but
        // its bell is drawn only once there is a window to see.
        setWindowIcon(dialogs::Artwork::icon(dialogs::WindowLook::kBellPicture));
        makeControls();
    }
    QWidget::setVisible(visible);
}

void frmReminders::setDetailsText(const QString& text)
{
    m_detailsText = text;
    if (lblAmarmInfo)
        lblAmarmInfo->setText(text);
}

void frmReminders::setFireReminder(scheduler::ReminderClock::FireCallback fireReminder)
{
    tmrClock->setFireCallback(std::move(fireReminder));
}

void frmReminders::setReminderNotes(NoteSource notes)
{
    m_notes = std::move(notes);
    if (m_nodes)
        m_nodes->model()->setNoteSource(m_notes);
    showSelectedDetails();
}

void frmReminders::reminderNoteChanged(store::ReminderId id)
{
    if (!m_nodes)
        return; // nodes made later ask for every note
    m_nodes->model()->noteChanged(id);
    if (id == m_nodes->selectedId())
        showSelectedDetails();
}

void frmReminders::setBalloonsFactory(BalloonsFactory factory)
{
    m_balloonsFactory = std::move(factory);
}

void frmReminders::setTerminate(std::function<void()> terminate)
{
    m_terminate = std::move(terminate);
}

void frmReminders::Form_Load()
{
    // The clock label is right before the first tick.
    m_clockMinute = m_wallClock.now();

    // Published for other programs; the program itself never reads it.
    settings::SaveSetting(kReminderHwnd, QString::number(winId()));

    tmrClock->start();

    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // The window stands behind start-up while it loads, and is hidden again once loaded. Shown and
    // hidden with no event in between, it would never be drawn, only make its controls and lay
    // out their text (loading fonts a hidden window never needs); so it comes on screen only when
    // start-up has something to show over it (a file that cannot be read).
    m_startingUp = true;

    // Whether the desktop offers balloons is decided once, here.
    m_balloons = m_balloonsFactory ? m_balloonsFactory(m_tray->platformIcon()) : nullptr;
    m_bSupportsBalloons = m_balloons && m_balloons->supported();
    m_tray->add();

    LoadReminders();
    // What fell due while the program was not running comes now, late.
    if (!m_exiting)
        tmrClock->catchUpSince(m_catchUpSince);

    m_startingUp = false;
    hide();
    ShowBalloonTip(kLoadedMessage, kLoadedTitle, 1);
}

void frmReminders::exitSequence()
{
    if (m_exiting)
        return;
    m_exiting = true;
    tmrClock->stop();
    m_tray->remove();
    settings::SaveSetting(kReminderHwnd, QString());
    if (m_terminate)
        m_terminate();
}

void frmReminders::viewReminders()
{
    if (m_viewing || m_exiting)
        return;
    m_viewing = true;
    resetHoverDecorations();
    if (frmInfo::shouldShow()) {
        frmInfo info(this);
        dialogs::execOwnerModal(info);
    }
    m_viewing = false;
    if (m_exiting)
        return;
    showNormal();
    raise();
    activateWindow();
}

void frmReminders::ShowBalloonTip(const QString& sMessage, const QString& sTitle, int eIcon, int lTimeOutMs)
{
    if (!m_bSupportsBalloons || !m_balloons || m_exiting)
        return;
    Balloon balloon;
    balloon.message = BalloonText::message(sMessage);
    balloon.title = BalloonText::title(sTitle);
    balloon.icon = eIcon;
    balloon.timeoutMs = lTimeOutMs;
    m_balloons->show(balloon);
}

void frmReminders::LoadReminders()
{
    // The file is kept as it is (a later save first sets it aside); the user hears of it once.
    const bool toldAlready = m_unreadableTold && !m_book.changedOutside();
    const store::RemindersFile::LoadStatus status = m_book.reload();
    m_loaded = true;
    m_unreadableTold = status == store::RemindersFile::LoadStatus::Unreadable;
    if (m_unreadableTold && !toldAlready) {
        if (m_startingUp)
            show();
        dialogs::showMessage(kUnableToLoad, dialogs::MessageIcon::Error, messageOwner());
    }
    applySelectReminder();
}

void frmReminders::showSelectedDetails()
{
    const std::shared_ptr<const store::Alarm> alarm = m_nodes ? m_book.find(m_nodes->selectedId()) : nullptr;
    const QString note = alarm && m_notes ? m_notes(m_nodes->selectedId()) : QString();
    setDetailsText(alarm ? views::DetailsText::build(*alarm, note) : views::DetailsText::kNoSelection);
}

void frmReminders::applySelectReminder()
{
    const QString name = store::takeSelectReminder();
    if (name.isEmpty())
        return;
    views::ReminderNodes& nodes = *reminderNodes();
    const int row = nodes.findNode(store::reminderKey(name));
    if (row >= 0)
        nodes.selectNode(row);
}

// ---- Toolbar commands

// Marks a command as running for its lifetime; a reload asked for meanwhile runs at its end.
class frmReminders::CommandScope
{
public:
    CommandScope(frmReminders& window, int index) : m_window(&window), m_index(index)
    {
        ++window.m_commandDepth;
    }
    ~CommandScope()
    {
        if (!m_window)
            return;
        --m_window->m_commandDepth;
        // The mouse left the toolbar while the dialog covered it: no button stays highlighted.
        m_window->resetHoverDecorations();
        if (m_window->m_commandDepth == 0 && m_window->m_reloadDeferred) {
            m_window->m_reloadDeferred = false;
            m_window->Form_GotFocus();
        }
        emit m_window->commandFinished(m_index);
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    QPointer<frmReminders> m_window;
    int m_index;
};

QString frmReminders::nameTakenMessage(const QString& name)
{
    return QStringLiteral("There is already a reminder named %1. Please give this reminder another name.")
        .arg(name.trimmed());
}

void frmReminders::cmdToolBar_Click(int index)
{
    switch (index) {
    case views::ReminderToolBar::CreateReminder:
        createReminder();
        break;
    case views::ReminderToolBar::EditReminder:
        editReminder();
        break;
    case views::ReminderToolBar::DeleteReminder:
        deleteReminder();
        break;
    case views::ReminderToolBar::OnlineHelp:
        menu::GetHelp();
        break;
    default:
        break;
    }
}

std::optional<store::Alarm> frmReminders::runWizard(const store::Alarm* editing, store::ReminderId editedId)
{
    QPointer<wizard::frmWizard> wizard = new wizard::frmWizard(this);
    if (editing) {
        wizard->fillFrom(*editing);
        wizard->setNameCheck([this, editedId](const QString& name) {
            const store::ReminderId owner = m_book.idOfName(name);
            if (!owner.isNull() && owner != editedId)
                return nameTakenMessage(name);
            return QString();
        });
    }
    QTimer::singleShot(0, wizard, [this, wizard] {
        if (wizard)
            emit wizardShown(wizard);
    });
    // Modal to this window only: a due alert and the tray stay usable meanwhile.
    dialogs::execOwnerModal(*wizard);
    std::optional<store::Alarm> result;
    if (wizard) {
        result = wizard->result();
        delete wizard.data();
    }
    return result;
}

void frmReminders::createReminder()
{
    if (m_commandDepth > 0) {
        // One command at a time: the dialog already open comes to the front instead.
        if (QWidget* open = QApplication::activeModalWidget()) {
            open->raise();
            open->activateWindow();
        }
        return;
    }
    if (m_exiting || !m_loaded)
        return;
    CommandScope scope(*this, views::ReminderToolBar::CreateReminder);
    std::optional<store::Alarm> made = runWizard(nullptr, store::ReminderId());
    if (!made || made->AlarmName().trimmed().isEmpty() || m_exiting)
        return;
    // A reminder already filed under that name is replaced by the new one, in its place.
    m_book.addOrReplace(std::move(*made));
}

namespace {

const QString kCalendarFilter = QStringLiteral("Calendar files (*.ics)");
const QString kAllFilesFilter = QStringLiteral("All files (*)");

} // namespace

void frmReminders::makeCalendarActions()
{
    m_importAction = new QAction(QStringLiteral("&Import Reminders…"), this);
    m_importAction->setObjectName(QStringLiteral("actImportReminders"));
    m_importAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(m_importAction, &QAction::triggered, this, &frmReminders::importReminders);
    m_exportAction = new QAction(QStringLiteral("&Export Reminders…"), this);
    m_exportAction->setObjectName(QStringLiteral("actExportReminders"));
    m_exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(m_exportAction, &QAction::triggered, this, &frmReminders::exportReminders);
    m_exportSelectedAction = new QAction(QStringLiteral("Export &Selected Reminder…"), this);
    m_exportSelectedAction->setObjectName(QStringLiteral("actExportSelectedReminder"));
    m_exportSelectedAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    connect(m_exportSelectedAction, &QAction::triggered, this, &frmReminders::exportSelectedReminder);
    addActions({m_importAction, m_exportAction, m_exportSelectedAction});
    // A right-click on the window offers them.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void frmReminders::importReminders()
{
    if (m_commandDepth > 0 || m_exiting || !m_loaded)
        return;
    CommandScope scope(*this, -1);
    QFileDialog dialog(this, QStringLiteral("Import Reminders"));
    dialog.setObjectName(QStringLiteral("dlgImportReminders"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({kCalendarFilter, kAllFilesFilter});
    if (dialogs::execOwnerModal(dialog) != QDialog::Accepted || m_exiting)
        return;
    importCalendarFiles(dialog.selectedFiles());
}

void frmReminders::importCalendarFiles(const QStringList& paths)
{
    if (paths.isEmpty() || m_exiting)
        return;
    const calendar::BookImportOutcome outcome = calendar::importFiles(m_book, paths);
    dialogs::showMessage(outcome.text,
                         outcome.imported > 0 ? dialogs::MessageIcon::Standard : dialogs::MessageIcon::Error,
                         messageOwner());
}

void frmReminders::exportReminders()
{
    exportChosen({});
}

void frmReminders::exportSelectedReminder()
{
    if (!m_nodes || m_nodes->selectedRow() < 0)
        return;
    exportChosen({m_nodes->selectedId()});
}

void frmReminders::exportChosen(const std::vector<store::ReminderId>& ids)
{
    if (m_commandDepth > 0 || m_exiting || !m_loaded)
        return;
    CommandScope scope(*this, -1);
    QFileDialog dialog(this, QStringLiteral("Export Reminders"));
    dialog.setObjectName(QStringLiteral("dlgExportReminders"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({kCalendarFilter, kAllFilesFilter});
    dialog.setDefaultSuffix(QStringLiteral("ics"));
    dialog.selectFile(QStringLiteral("Reminders.ics"));
    if (dialogs::execOwnerModal(dialog) != QDialog::Accepted || m_exiting || dialog.selectedFiles().isEmpty())
        return;
    const calendar::BookExportOutcome outcome =
        calendar::exportToFile(m_book, dialog.selectedFiles().constFirst(), ids);
    dialogs::showMessage(outcome.text,
                         outcome.written ? dialogs::MessageIcon::Standard : dialogs::MessageIcon::Error,
                         messageOwner());
}

void frmReminders::editReminder()
{
    if (m_commandDepth > 0 || m_exiting || !m_loaded)
        return;
    if (!m_nodes || m_nodes->selectedRow() < 0)
        return;
    const store::ReminderId id = m_nodes->selectedId();
    const std::shared_ptr<const store::Alarm> filed = m_book.find(id);
    if (!filed)
        return;
    CommandScope scope(*this, views::ReminderToolBar::EditReminder);
    const store::Alarm before = *filed;
    std::optional<store::Alarm> edited = runWizard(&before, id);
    if (!edited || m_exiting)
        return;
    const QString name = edited->AlarmName();
    // The edited reminder goes to the end of the collection; its node keeps its place.
    if (m_book.replace(id, std::move(*edited), store::ReminderBook::Place::AtEnd) ==
        store::ReminderBook::Result::NameTaken) {
        // Renaming onto another reminder would leave one of the two without its record or node.
        dialogs::showMessage(nameTakenMessage(name), dialogs::MessageIcon::Standard, this);
    }
}

void frmReminders::deleteReminder()
{
    if (m_commandDepth > 0 || m_exiting || !m_loaded)
        return;
    if (!m_nodes || m_nodes->selectedRow() < 0)
        return;
    CommandScope scope(*this, views::ReminderToolBar::DeleteReminder);
    const store::ReminderId id = m_nodes->selectedId();
    const QString text = m_nodes->selectedText();
    if (!dialogs::askQuestion(kDeleteQuestion + text + QLatin1Char('?'), this) || m_exiting)
        return;
    // Its node goes with it, and the selection with the node: the pane then says none is chosen.
    m_book.remove(id);
}

void frmReminders::cmbClose_Click()
{
    hide();
    ShowBalloonTip(kStillRunningMessage, kStillRunningTitle, 1);
}

void frmReminders::Form_GotFocus()
{
    if (!m_loaded || m_exiting)
        return;
    if (m_commandDepth > 0) {
        // Not under a running command: the file is looked at again once it has ended.
        m_reloadDeferred = true;
        return;
    }
    // Another program may have changed the file or named a reminder to select. A file that is
    // as it was last loaded or saved is not read again, so the selection stays and a change that
    // could not be saved is not thrown away.
    if (m_book.changedOutside())
        LoadReminders();
    else
        applySelectReminder();
}

void frmReminders::resetHoverDecorations()
{
    if (m_toolBar)
        m_toolBar->resetAll();
    if (cmbClose)
        cmbClose->showResting();
}

QWidget* frmReminders::messageOwner()
{
    return isVisible() ? this : nullptr;
}

void frmReminders::closeEvent(QCloseEvent* event)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (m_exiting || (app && app->isSavingSession())) {
        event->accept();
        return;
    }
    // Closing only hides the window: the program goes on in the tray.
    event->ignore();
    ShowBalloonTip(kStillRunningMessage, kStillRunningTitle, 1);
    hide();
}

void frmReminders::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Minimised: hidden, still reachable through the tray; no balloon.
        QTimer::singleShot(0, this, [this] {
            if (!(windowState() & Qt::WindowMinimized))
                return;
            hide();
            setWindowState(windowState() & ~Qt::WindowMinimized);
        });
    }
}

bool frmReminders::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_GotFocus();
    return QWidget::event(event);
}

QString frmReminders::clockText() const
{
    const QDateTime ticked = tmrClock->lastMinute();
    return scheduler::ReminderClock::clockLabelText(ticked.isValid() ? ticked : m_clockMinute);
}

void frmReminders::showEvent(QShowEvent* event)
{
    if (lblTime)
        lblTime->setText(clockText());
    // Only a window on screen takes each tick's time: a tick in the tray makes and lays out no text.
    if (!m_clockLabelLink) {
        m_clockLabelLink = connect(tmrClock, &scheduler::ReminderClock::clockLabelChanged, this,
                                   [this](const QString& text) {
                                       if (lblTime)
                                           lblTime->setText(text);
                                   });
    }
    QWidget::showEvent(event);
}

void frmReminders::hideEvent(QHideEvent* event)
{
    disconnect(m_clockLabelLink);
    m_clockLabelLink = {};
    QWidget::hideEvent(event);
}

void frmReminders::mouseMoveEvent(QMouseEvent* event)
{
    // The mouse over the window's own surface (not a move that a control passed on): no button
    // stays highlighted, the tip goes.
    if (!childAt(event->position().toPoint()))
        resetHoverDecorations();
    QWidget::mouseMoveEvent(event);
}

} // namespace shell
