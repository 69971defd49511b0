#include "alerts/frmAlert.h"

#include "alerts/AlertArtwork.h"
#include "alerts/AlertLabel.h"
#include "alerts/AlertMessageView.h"
#include "alerts/ImageButton.h"
#include "alerts/ServerLifetime.h"
#include "alerts/SnoozeChoice.h"
#include "alerts/SnoozeLengths.h"
#include "controls/HoverButton.h"
#include "controls/RestingOnSurface.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace dorlisk {
namespace {

QPointer<frmAlert>& currentWindow()
{
    static QPointer<frmAlert> window;
    return window;
}

// Design sizes are kept in twips (15 to the pixel), as the window was laid out.
constexpr int px(int twips)
{
    return twips / 15;
}
QRect twipsRect(int left, int top, int width, int height)
{
    return {px(left), px(top), px(width), px(height)};
}

QFont verdana(qreal pointSize, bool bold = false)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Where Verdana is not installed, a wide sans-serif of the same build stands in.
    font.setStyleHint(QFont::SansSerif);
    font.setFamilies(
        {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Bitstream Vera Sans")});
    return font;
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

frmAlert* frmAlert::current()
{
    frmAlert* window = currentWindow().data();
    return window && !window->m_closed ? window : nullptr;
}

frmAlert* frmAlert::create()
{
    auto* window = new frmAlert;
    currentWindow() = window;
    return window;
}

// Top-most from the start, so that the window system places it above others as it maps it;
// ShowAlert asks for it again once the window is shown.
frmAlert::frmAlert() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    lifetime::windowCreated();
    setObjectName(QStringLiteral("frmAlert"));
    setWindowTitle(QStringLiteral("Reminder Alert"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    // Closing the alert never ends the program it lives in.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(kWidth, kHeight);
    setFont(verdana(8.25));
    setMouseTracking(true);

    m_background = artwork::background(devicePixelRatioF());
    buildControls();

    // Load: both buttons rest; they rest again whenever the mouse is over the face.
    controls::RestingOnSurface::install(this);
    controls::RestingOnSurface::resetAll(this);
    centreOnScreen();
}

frmAlert::~frmAlert()
{
    lifetime::windowDestroyed();
}

void frmAlert::buildControls()
{
    const qreal ratio = devicePixelRatioF();

    m_lblTitleBar = new QLabel(QStringLiteral("Keldro Reminder"), this);
    m_lblTitleBar->setObjectName(QStringLiteral("lblTitleBar"));
    m_lblTitleBar->setGeometry(twipsRect(120, 90, 1590, 210));
    m_lblTitleBar->setFont(verdana(9));
    m_lblTitleBar->setTextFormat(Qt::PlainText);
    setTextColour(m_lblTitleBar, Qt::white);
    m_lblTitleBar->installEventFilter(this);

    // How many alerts wait after this one: modest, at the right of the title strip, part of the
    // strip for dragging.
    m_lblWaiting = new QLabel(this);
    m_lblWaiting->setObjectName(QStringLiteral("lblWaiting"));
    m_lblWaiting->setGeometry(twipsRect(2250, 90, 2550, 210));
    m_lblWaiting->setFont(verdana(8.25));
    m_lblWaiting->setTextFormat(Qt::PlainText);
    m_lblWaiting->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColour(m_lblWaiting, QColor(0xC6, 0xD9, 0xEE));
    m_lblWaiting->installEventFilter(this);
    m_lblWaiting->hide();

    m_imgClose = new QLabel(this);
    m_imgClose->setObjectName(QStringLiteral("imgClose"));
    m_imgClose->setGeometry(twipsRect(4215, 90, 240, 240));
    m_imgClose->setPixmap(artwork::closeResting(ratio));
    m_imgClose->hide();

    m_imgCloseOver = new QLabel(this);
    m_imgCloseOver->setObjectName(QStringLiteral("imgCloseOver"));
    m_imgCloseOver->setGeometry(twipsRect(3975, 90, 240, 240));
    m_imgCloseOver->setPixmap(artwork::closeHighlighted(ratio));
    m_imgCloseOver->hide();

    m_btnClose = new ImageButton(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setGeometry(twipsRect(4920, 90, 240, 240));
    m_btnClose->setToolTip(QStringLiteral("Close"));
    showCloseResting();
    connect(m_btnClose, &ImageButton::hovered, this, &frmAlert::showCloseHighlighted);
    connect(m_btnClose, &ImageButton::clicked, this, &QWidget::close);

    m_imgBell = new QLabel(this);
    m_imgBell->setObjectName(QStringLiteral("imgBell"));
    m_imgBell->setGeometry(twipsRect(3570, 330, 1920, 1920));
    m_imgBell->setPixmap(artwork::bell(ratio));
    m_imgBell->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_imgBell->setMouseTracking(true);
    m_imgBell->installEventFilter(this);

    m_lblReminderName = new AlertLabel(AlertLabel::Mode::SingleLine, this);
    m_lblReminderName->setObjectName(QStringLiteral("lblReminderName"));
    // The name runs up to the bell: on the laid-out 1980 twips even a short name such as
    // "Dentist appointment" would be cut; what still does not fit ends in "…".
    m_lblReminderName->setGeometry(twipsRect(150, 570, 3360, 270));
    m_lblReminderName->setFont(verdana(11.25, true));
    m_lblReminderName->setTextColour(Qt::white);

    m_messageView = new AlertMessageView(this);
    m_messageView->setObjectName(QStringLiteral("msgReminderMsg"));
    m_messageView->label()->setObjectName(QStringLiteral("lblReminderMsg"));
    m_messageView->setGeometry(twipsRect(150, 1230, 3315, 1035));
    m_messageView->label()->setTextColour(QColor(0x40, 0x40, 0x40));

    m_imgError = new QLabel(this);
    m_imgError->setObjectName(QStringLiteral("imgError"));
    m_imgError->setGeometry(twipsRect(120, 2840, 240, 240));
    m_imgError->setPixmap(artwork::errorIcon(ratio));
    m_imgError->hide();

    m_lblErrorSendingMsg = new QLabel(QStringLiteral("Unable to send message online."), this);
    m_lblErrorSendingMsg->setObjectName(QStringLiteral("lblErrorSendingMsg"));
    m_lblErrorSendingMsg->setGeometry(twipsRect(480, 2850, 2730, 195));
    m_lblErrorSendingMsg->setTextFormat(Qt::PlainText);
    setTextColour(m_lblErrorSendingMsg, QColor(0xFF, 0x00, 0x00));
    m_lblErrorSendingMsg->hide();

    m_cmbClose = new controls::HoverButton(this);
    m_cmbClose->setObjectName(QStringLiteral("cmbClose"));
    m_cmbClose->setGeometry(twipsRect(4110, 2790, 1035, 315));
    m_cmbClose->setCaption(QStringLiteral("&Close"));
    connect(m_cmbClose, &controls::HoverButton::clicked, this, &QWidget::close);

    // Above Close, under the bell: where the window was first laid out, below the name, it would
    // cover the message's last lines, and beside Close it would cover the end of the error text.
    // Offered only where a snooze can be kept.
    m_cmdSnooze = new controls::HoverButton(this);
    m_cmdSnooze->setObjectName(QStringLiteral("cmdSnooze"));
    m_cmdSnooze->setGeometry(twipsRect(4110, 2325, 1035, 315));
    m_cmdSnooze->setCaption(QStringLiteral("&Snooze"));
    connect(m_cmdSnooze, &controls::HoverButton::clicked, this, &frmAlert::offerSnoozeLengths);
    m_cmdSnooze->hide();

    m_cmbClose->setFocus(Qt::OtherFocusReason);
}

void frmAlert::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - kWidth) / 2, area.y() + (area.height() - kHeight) / 2);
}

void frmAlert::setReminderName(const QString& name)
{
    m_lblReminderName->setText(name);
}

QString frmAlert::reminderName() const
{
    return m_lblReminderName->text();
}

void frmAlert::setReminderMessage(const QString& message)
{
    m_messageView->setText(message);
}

QString frmAlert::reminderMessage() const
{
    return m_messageView->text();
}

void frmAlert::showErrorMarks()
{
    m_imgError->show();
    m_lblErrorSendingMsg->show();
}

bool frmAlert::errorMarksShown() const
{
    return !m_imgError->isHidden() && !m_lblErrorSendingMsg->isHidden();
}

void frmAlert::setWaitingCount(qsizetype count)
{
    m_lblWaiting->setText(count > 0 ? QStringLiteral("%1 more waiting").arg(count) : QString());
    m_lblWaiting->setVisible(count > 0);
}

void frmAlert::setSnoozeOffered(bool offered)
{
    if (!offered && m_snoozeChoice)
        m_snoozeChoice->close();
    m_cmdSnooze->setVisible(offered);
}

bool frmAlert::snoozeOffered() const
{
    return !m_cmdSnooze->isHidden();
}

void frmAlert::offerSnoozeLengths()
{
    // A click that reaches the hidden button offers nothing: no one would keep the snooze.
    if (!snoozeOffered() || m_closed || (m_snoozeChoice && m_snoozeChoice->isVisible()))
        return;
    m_snoozeChoice = new SnoozeChoice(snooze::offeredOrder(snooze::lastChosen()), this);
    m_snoozeChoice->setFont(font());
    connect(m_snoozeChoice, &SnoozeChoice::chosen, this, &frmAlert::snoozeChosen);
    m_snoozeChoice->popUpUnder(m_cmdSnooze);
}

void frmAlert::showCloseResting()
{
    m_btnClose->setPixmap(m_imgClose->pixmap());
}

void frmAlert::showCloseHighlighted()
{
    m_btnClose->setPixmap(m_imgCloseOver->pixmap());
}

void frmAlert::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void frmAlert::beginDrag(QMouseEvent* event)
{
    // The window system moves the window as if its caption had been grabbed; where it cannot,
    // the window follows the mouse itself.
    if (QWindow* handle = windowHandle(); handle && handle->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void frmAlert::dragTo(QMouseEvent* event)
{
    if (m_dragging && event->buttons() != Qt::NoButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void frmAlert::mousePressEvent(QMouseEvent* event)
{
    // Any mouse button on the free face starts a drag; presses that controls passed up do not.
    if (!childAt(event->position().toPoint()))
        beginDrag(event);
    event->accept();
}

void frmAlert::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        dragTo(event);
        return;
    }
    if (!childAt(event->position().toPoint()))
        showCloseResting();
}

void frmAlert::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    event->accept();
}

void frmAlert::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    showCloseResting();
}

void frmAlert::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted() && !m_closed) {
        m_closed = true;
        emit closed();
    }
}

bool frmAlert::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lblTitleBar || watched == m_lblWaiting) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            beginDrag(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            if (m_dragging) {
                dragTo(static_cast<QMouseEvent*>(event));
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            return true;
        default:
            break;
        }
    } else if (watched == m_imgBell) {
        if (event->type() == QEvent::MouseMove)
            showCloseResting();
        else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            return true; // the bell is a picture: pressing it does nothing
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace dorlisk
