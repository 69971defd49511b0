/*
 * Builds the about window from fixed rectangles, fills the version line from the compiled version
 * numbers and centres the window each time it is shown. An event filter turns lblMore into a link
 * that works by mouse and by keyboard. The link's address lives in lblMore's "Tag" property, and a
 * click on it only emits linkClicked with that address. The close button closes the window, and
 * because the window is marked to delete on close, the object is gone once it has closed.
 */
#include "app/dialogs/frmAbout.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/PictureLabel.h"
#include "app/dialogs/PlainText.h"
#include "app/dialogs/WindowLook.h"
#include "controls/HoverButton.h"
#include "controls/RestingOnSurface.h"
#include "keldro/Version.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace dialogs {
namespace {

// Client size in pixels; every rectangle below is placed inside it.
constexpr int kWidth = 331;
constexpr int kHeight = 286;
const QRect kProductRect(2, 0, 138, 144);
const QRect kLogoRect(146, 18, 86, 35);
const QRect kVersionRect(152, 56, 170, 15);
const QRect kCopyrightRect(152, 76, 170, 30);
const QRect kMoreRect(152, 110, 170, 15);
const QRect kLegalRect(152, 140, 170, 80);
const QRect kBannerRect(6, 236, 196, 44);
const QRect kCloseRect(248, 246, 69, 21);

const QString kCopyright = QStringLiteral("Copyright \u00A9 2026 Keldro.\nAll rights reserved.");
const QString kLegal = QStringLiteral(
    "This program is protected by copyright law. Copying it or passing it on, in whole or in part, "
    "without the permission of Keldro is not allowed.");

// Plain text, so markup in the text shows as it is. Transparent for mouse events, so the mouse
// reaches the window beneath the label.
QLabel* textLabel(const QString& name, const QString& text, const QRect& where, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(where);
    label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    return label;
}

} // namespace

frmAbout::frmAbout(const QString& homePage, QWidget* owner) : QDialog(owner, WindowLook::toolWindowFlags())
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(kTitle);
    setWindowIcon(Artwork::icon(WindowLook::kBellPicture));
    // Callers must not keep the pointer after the window closes, because the object is deleted
    // then.
    setAttribute(Qt::WA_DeleteOnClose);
    WindowLook::apply(this, kWidth, kHeight);

    Image1 = new PictureLabel(kProductPicture, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kProductRect);

    Image3 = new PictureLabel(kLogoPicture, this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(kLogoRect);

    // Starts empty; the constructor's last steps fill it from versionText.
    lblVersion = textLabel(QStringLiteral("lblVersion"), QString(), kVersionRect, this);
    QFont italic = lblVersion->font();
    italic.setItalic(true);
    lblVersion->setFont(italic);

    lblCopyright = textLabel(QStringLiteral("lblCopyright"), kCopyright, kCopyrightRect, this);

    lblMore = new QLabel(homePage, this);
    lblMore->setObjectName(QStringLiteral("lblMore"));
    lblMore->setTextFormat(Qt::PlainText);
    lblMore->setGeometry(kMoreRect);
    // The address is kept apart from the caption; linkAddress reads it from here.
    lblMore->setProperty("Tag", homePage);
    lblMore->setCursor(Qt::PointingHandCursor);
    // Tab focus lets the keyboard reach the link, and the key and underline handling in
    // eventFilter depends on it.
    lblMore->setFocusPolicy(Qt::TabFocus);
    lblMore->setToolTip(PlainText::toolTip(homePage));
    QPalette blue = lblMore->palette();
    blue.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    lblMore->setPalette(blue);
    // Sends the link's events through eventFilter before the label sees them.
    lblMore->installEventFilter(this);

    lblLegal = textLabel(QStringLiteral("lblLegal"), kLegal, kLegalRect, this);
    lblLegal->setFont(WindowLook::windowFont(7));
    QPalette grey = lblLegal->palette();
    grey.setColor(QPalette::WindowText, QColor(0x70, 0x70, 0x70));
    lblLegal->setPalette(grey);

    Image2 = new PictureLabel(kBannerPicture, this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(kBannerRect);

    cmbClose = new controls::HoverButton(this);
    cmbClose->setObjectName(QStringLiteral("cmbClose"));
    cmbClose->setCaption(QStringLiteral("&Close"));
    cmbClose->setGeometry(kCloseRect);
    connect(cmbClose, &controls::HoverButton::clicked, this, &frmAbout::cmbClose_Click);

    controls::RestingOnSurface::install(this);

    // Load: the close button at rest and the version line from the running program's numbers.
    cmbClose->showResting();
    lblVersion->setText(versionText());
    // The window opens with the close button focused rather than the link.
    cmbClose->setFocus(Qt::OtherFocusReason);
}

QString frmAbout::versionText()
{
    return QStringLiteral("Version %1.%2.0.%3")
        .arg(keldro::version::Major)
        .arg(keldro::version::Minor)
        .arg(keldro::version::Revision);
}

QString frmAbout::linkAddress() const
{
    return lblMore->property("Tag").toString();
}

void frmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the base show the frame size is known, so the frame is centred on the screen's
    // available area, which leaves out task bars. With neither the window's screen nor a primary
    // screen, the window stays where it was placed.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblMore) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A click is a press and a release on the link; a release elsewhere opens nothing.
            if (mouse->button() == Qt::LeftButton && lblMore->rect().contains(mouse->position().toPoint()))
                lblMore_Click();
            // Every release on the link is consumed, including right-button releases and releases
            // outside it.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                lblMore_Click();
                return true;
            }
        }
        // The underline follows keyboard focus. These events are not consumed and still go on to
        // the base class.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            QFont font = lblMore->font();
            font.setUnderline(event->type() == QEvent::FocusIn);
            lblMore->setFont(font);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::cmbClose_Click()
{
    // Because of WA_DeleteOnClose, this also destroys the window.
    close();
}

void frmAbout::lblMore_Click()
{
    emit linkClicked(linkAddress());
}

} // namespace dialogs
