/*
 * Builds the yes/no window: a question label that grows the window to fit its text, two buttons
 * kept below it, and centring whenever it is shown. Yes sets the shared QuestionConfirmed flag and
 * accepts. No rejects without touching the flag, so a caller must clear the flag before asking.
 */
#include "app/dialogs/frmQuestion.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/PictureLabel.h"
#include "app/dialogs/QuestionConfirmed.h"
#include "app/dialogs/WindowLook.h"
#include "controls/HoverButton.h"
#include "controls/RestingOnSurface.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace dialogs {
namespace {

constexpr int kWidth = 344;
constexpr int kHeight = 125;
const QRect kIconRect(14, 30, 48, 48);
const QRect kInfoRect(78, 28, 251, 41);
const QRect kYesRect(110, 88, 67, 23);
const QRect kNoRect(182, 88, 67, 23);
constexpr int kMaxInfoHeight = 400;

} // namespace

frmQuestion::frmQuestion(QWidget* owner) : QDialog(owner, WindowLook::toolWindowFlags())
{
    setObjectName(QStringLiteral("frmQuestion"));
    setWindowTitle(QStringLiteral("Keldro Reminder - Question"));
    setWindowIcon(Artwork::icon(WindowLook::kBellPicture));
    WindowLook::apply(this, kWidth, kHeight);

    Image1 = new PictureLabel(kQuestionPicture, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kIconRect);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The mouse passes through the label to the window's surface.
    lblInfo->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    cmdOK = new controls::HoverButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setCaption(QStringLiteral("Yes"));
    cmdOK->setShowBorder(true);
    connect(cmdOK, &controls::HoverButton::clicked, this, &frmQuestion::cmdOK_Click);

    cmdClose = new controls::HoverButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setCaption(QStringLiteral("No"));
    cmdClose->setShowBorder(true);
    connect(cmdClose, &controls::HoverButton::clicked, this, &frmQuestion::cmdClose_Click);

    controls::RestingOnSurface::install(this);
    // Besides setting the default question, this first layout gives lblInfo and both buttons their
    // geometry; before it they have none.
    setQuestion(kCloseQuestion);
    // On load both buttons are at rest.
    controls::RestingOnSurface::resetAll(this);
}

void frmQuestion::setQuestion(const QString& text)
{
    lblInfo->setText(text);
    layoutForQuestion();
}

QString frmQuestion::question() const
{
    return lblInfo->text();
}

void frmQuestion::layoutForQuestion()
{
    // If heightForWidth(251) is 80, extra is 39: the label grows from 41 to 80, the buttons move
    // from y 88 to 127 and the window from 125 to 164. The cap of 400 keeps extra at 359 or less.
    const int needed = std::min(kMaxInfoHeight, lblInfo->heightForWidth(kInfoRect.width()));
    const int extra = std::max(0, needed - kInfoRect.height());
    lblInfo->setGeometry(kInfoRect.adjusted(0, 0, 0, extra));
    cmdOK->setGeometry(kYesRect.translated(0, extra));
    cmdClose->setGeometry(kNoRect.translated(0, extra));
    setFixedSize(kWidth, kHeight + extra);
}

void frmQuestion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Falls back to the primary screen; with no screen at all, the window is not moved.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void frmQuestion::cmdOK_Click()
{
    // The only place the flag is set. The dialog never clears it.
    QuestionConfirmed() = true;
    accept();
}

void frmQuestion::cmdClose_Click()
{
    reject();
}

} // namespace dialogs
