#include "app/dialogs/frmMsgBox.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/PictureLabel.h"
#include "app/dialogs/WindowLook.h"
#include "controls/HoverButton.h"
#include "controls/RestingOnSurface.h"

#include <QKeyEvent>
#include <QLabel>

namespace dialogs {
namespace {

// Client area and controls, in pixels.
constexpr int kWidth = 372;
constexpr int kHeight = 117;
const QRect kIconRect(20, 32, 48, 48);
const QRect kMessageRect(92, 26, 263, 43);
const QRect kOkRect(156, 78, 69, 21);
constexpr int kMaxMessageHeight = 400;

} // namespace

frmMsgBox::frmMsgBox(QWidget* owner) : QDialog(owner, WindowLook::toolWindowFlags())
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("frmMsgBox"));
    setWindowTitle(QStringLiteral("Keldro Reminder"));
    setWindowIcon(Artwork::icon(WindowLook::kBellPicture));
    WindowLook::apply(this, kWidth, kHeight);

    imgShow = new PictureLabel(kStandardPicture, this);
    imgShow->setObjectName(QStringLiteral("imgShow"));
    imgShow->setGeometry(kIconRect);

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMessage->setGeometry(kMessageRect);
    lblMessage->setMouseTracking(true);

    cmbOK = new controls::HoverButton(this);
    cmbOK->setObjectName(QStringLiteral("cmbOK"));
    cmbOK->setCaption(QStringLiteral("&OK"));
    // The caption keeps its marked letter, but only Enter and Escape close the box: neither Alt+O
    // nor Space on the button does. Enter on the focused button is the button's own.
    cmbOK->setShortcut(QKeySequence());
    cmbOK->installEventFilter(this);
    cmbOK->setGeometry(kOkRect);
    connect(cmbOK, &controls::HoverButton::clicked, this, &frmMsgBox::cmbOK_Click);

    // Over the box's surface and over the message the OK button goes back to its resting look.
    auto* resting = controls::RestingOnSurface::install(this);
    resting->addSurface(lblMessage);

    cmbOK->setFocus(Qt::OtherFocusReason);
}

void frmMsgBox::setMessage(const QString& text)
{
    lblMessage->setText(text);
    layoutForMessage();
}

QString frmMsgBox::message() const
{
    return lblMessage->text();
}

void frmMsgBox::showErrorIcon()
{
    imgShow->setPicture(kErrorPicture);
}

QString frmMsgBox::shownPicture() const
{
    return imgShow->picture();
}

void frmMsgBox::layoutForMessage()
{
    // A long message is never cut: the label and the box grow to hold it (up to a limit, beyond
    // which the text is elided by the label).
    const int needed = std::min(kMaxMessageHeight, lblMessage->heightForWidth(kMessageRect.width()));
    const int extra = std::max(0, needed - kMessageRect.height());
    lblMessage->setGeometry(kMessageRect.adjusted(0, 0, 0, extra));
    cmbOK->setGeometry(kOkRect.translated(0, extra));
    setFixedSize(kWidth, kHeight + extra);
}

void frmMsgBox::cmbOK_Click()
{
    if (isVisible())
        accept();
}

bool frmMsgBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmbOK && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Select) {
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmMsgBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)
            cmbOK->performClick();
        event->accept();
        return;
    case Qt::Key_Escape:
        // The message has been seen: Escape closes the box as OK does.
        if (event->modifiers() == Qt::NoModifier)
            cmbOK_Click();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace dialogs
