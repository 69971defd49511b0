#include "app/shell/frmReminders.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/MessageBoxes.h"
#include "app/dialogs/WindowLook.h"
#include "app/menu/frmMenu.h"
#include "app/scheduler/WallClock.h"
#include "app/settings/Settings.h"
#include "app/shell/BalloonText.h"
#include "app/shell/TrayIcon.h"
#include "app/shell/frmInfo.h"
#include "app/store/AllAlarms.h"
#include "app/store/DataLocation.h"
#include "app/store/SelectReminder.h"
#include "app/views/DetailsPane.h"
#include "app/views/DetailsText.h"
#include "app/views/ReminderToolBar.h"
#include "app/views/ReminderTree.h"
#include "controls/HoverButton.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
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

frmReminders::frmReminders(const scheduler::WallClock& clock, QWidget* parent)
    : QWidget(parent, dialogs::WindowLook::toolWindowFlags()), m_wallClock(clock),
      m_balloonsFactory(&Balloons::forDesktop), m_terminate([] { QCoreApplication::exit(0); }),
      m_file(store::DataLocation::remindersFilePath())
{
    setObjectName(QStringLiteral("frmReminders"));
    setWindowTitle(QStringLiteral("Keldro Reminders"));
    setWindowIcon(dialogs::Artwork::icon(dialogs::WindowLook::kBellPicture));
    dialogs::WindowLook::apply(this, kWidth, kHeight);
    setMouseTracking(true);

    m_toolBar = new views::ReminderToolBar(this);
    connect(m_toolBar, &views::ReminderToolBar::commandRequested, this, &frmReminders::toolBarCommand);

    trvReminders = new views::ReminderTree(this);
    trvReminders->setGeometry(kTreeRect);
    connect(trvReminders, &views::ReminderTree::NodeClick, this, &frmReminders::showDetails);

    lblAmarmInfo = new views::DetailsPane(this);
    lblAmarmInfo->setGeometry(kDetailsRect);

    lblTime = new QLabel(QStringLiteral("Date & Time"), this);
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
    connect(cmbClose, &controls::HoverButton::clicked, this, &frmReminders::cmbClose_Click);

    tmrClock = new scheduler::ReminderClock(m_wallClock, this);
    tmrClock->setObjectName(QStringLiteral("tmrClock"));
    connect(tmrClock, &scheduler::ReminderClock::clockLabelChanged, this, [this](const QString& text) {
        if (isVisible()) {
            lblTime->setText(text);
            m_pendingClockLabel.clear();
        } else {
            m_pendingClockLabel = text;
        }
    });

    m_tray = new TrayIcon(this);
    connect(m_tray, &TrayIcon::used, this, &frmReminders::resetHoverDecorations);
    connect(m_tray, &TrayIcon::doubleClicked, this, &frmReminders::viewReminders);
    m_menu = new menu::frmMenu(*this, this);
    m_tray->setMenu(m_menu->popUp());

    // The tree has the keyboard when the window opens, not the first toolbar button.
    trvReminders->setFocus(Qt::OtherFocusReason);

    m_file.setSaveFailedHandler([this](const QString& message) {
        dialogs::showMessage(message, dialogs::MessageIcon::Error, messageOwner());
    });
}

frmReminders::~frmReminders() = default;

void frmReminders::setFireReminder(scheduler::ReminderClock::FireCallback fireReminder)
{
    tmrClock->setFireCallback(std::move(fireReminder));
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
    lblTime->setText(scheduler::ReminderClock::clockLabelText(m_wallClock.now()));
    cmbClose->showResting();

    // Published for other programs; the program itself never reads it.
    settings::SaveSetting(kReminderHwnd, QString::number(winId()));

    tmrClock->start();

    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();

    // Whether the desktop offers balloons is decided once, here.
    m_balloons = m_balloonsFactory ? m_balloonsFactory(m_tray->platformIcon()) : nullptr;
    m_bSupportsBalloons = m_balloons && m_balloons->supported();
    m_tray->add();

    LoadReminders();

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
        info.exec();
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
    trvReminders->clearNodes();
    store::RemindersFile::LoadResult loaded = m_file.load();
    store::replaceAllAlarms(std::move(loaded.alarms));
    trvReminders->loadFrom(store::AllAlarms());
    m_knownFile = currentFileSignature();
    m_loaded = true;

    if (loaded.status == store::RemindersFile::LoadStatus::Unreadable) {
        // The file is kept as it is (a later save first sets it aside); the user hears of it once.
        if (m_reportedUnreadable != m_knownFile) {
            m_reportedUnreadable = m_knownFile;
            dialogs::showMessage(kUnableToLoad, dialogs::MessageIcon::Error, messageOwner());
        }
    } else {
        m_reportedUnreadable.reset();
    }
    applySelectReminder();
}

bool frmReminders::SaveReminders()
{
    const bool saved = m_file.save(store::AllAlarms());
    if (saved)
        m_knownFile = currentFileSignature();
    return saved;
}

void frmReminders::showDetails(const QString& key)
{
    if (const store::AlarmPtr alarm = store::AllAlarms().Item(key))
        lblAmarmInfo->setText(views::DetailsText::build(*alarm));
}

void frmReminders::applySelectReminder()
{
    const QString name = store::takeSelectReminder();
    if (name.isEmpty())
        return;
    const int row = trvReminders->findNode(store::reminderKey(name));
    if (row < 0)
        return;
    trvReminders->selectNode(row);
    showDetails(trvReminders->selectedKey());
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
    // Another program may have changed the file or named a reminder to select. A file that is
    // as it was last loaded or saved is not read again, so the selection stays and a change that
    // could not be saved is not thrown away.
    if (currentFileSignature() != m_knownFile)
        LoadReminders();
    else
        applySelectReminder();
}

void frmReminders::resetHoverDecorations()
{
    m_toolBar->resetAll();
    cmbClose->showResting();
}

frmReminders::FileSignature frmReminders::currentFileSignature() const
{
    const QFileInfo info(m_file.path());
    FileSignature signature;
    signature.exists = info.exists();
    if (signature.exists) {
        signature.size = info.size();
        signature.modified = info.lastModified();
        signature.changed = info.fileTime(QFileDevice::FileMetadataChangeTime);
    }
    return signature;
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

void frmReminders::showEvent(QShowEvent* event)
{
    if (!m_pendingClockLabel.isEmpty()) {
        lblTime->setText(m_pendingClockLabel);
        m_pendingClockLabel.clear();
    }
    QWidget::showEvent(event);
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
