/*
 * Builds the welcome dialog at a fixed 420 by 268 size, with every picture and label placed by
 * absolute coordinates, a grey version line and a Close button. Each time it is shown, it centres
 * itself on its screen. Its Close button accepts the dialog and then stores "False" under
 * "ShowInfo", the value shouldShow tests. Any other way of closing it leaves the setting alone, so
 * it appears again next time.
 */
#include "app/shell/frmInfo.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/PictureLabel.h"
#include "app/dialogs/WindowLook.h"
#include "app/settings/Settings.h"
#include "controls/HoverButton.h"
#include "controls/RestingOnSurface.h"
#include "keldro/Version.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace shell {
namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 268;

// Plain text keeps the strings from ever being read as markup. The labels pass mouse events
// through to whatever lies beneath them.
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

frmInfo::frmInfo(QWidget* owner) : QDialog(owner, dialogs::WindowLook::toolWindowFlags())
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Keldro Reminder Info"));
    setWindowIcon(dialogs::Artwork::icon(dialogs::WindowLook::kBellPicture));
    dialogs::WindowLook::apply(this, kWidth, kHeight);

    // The bell beside the welcome text, the tray with the bell under it, then how to begin.
    Image1 = new dialogs::PictureLabel(dialogs::WindowLook::kBellPicture, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(18, 18, 48, 48);

    Label1 = textLabel(QStringLiteral("Label1"), kWelcome, QRect(82, 16, 320, 80), this);

    Image2 = new dialogs::PictureLabel(QStringLiteral(":/shell/tray.svg"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(82, 100, 240, 60);
    // Unlike the labels, the tray picture takes the mouse so that its tooltip can appear. Mouse
    // tracking lets it see moves made with no button held.
    Image2->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    Image2->setToolTip(kTrayPictureTip);
    Image2->setMouseTracking(true);

    Image3 = new dialogs::PictureLabel(QStringLiteral(":/views/new.svg"), this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(34, 174, 32, 32);

    Label2 = textLabel(QStringLiteral("Label2"), kStart, QRect(82, 176, 320, 44), this);

    // The version line is built from keldro::version, as "Version <major>.<minor>.0.<revision>",
    // and greyed through its palette.
    lblVersion = textLabel(QStringLiteral("lblVersion"), versionText(), QRect(18, 236, 200, 16), this);
    QPalette grey = lblVersion->palette();
    grey.setColor(QPalette::WindowText, QColor(0x70, 0x70, 0x70));
    lblVersion->setPalette(grey);

    cmbClose = new controls::HoverButton(this);
    cmbClose->setObjectName(QStringLiteral("cmbClose"));
    cmbClose->setCaption(QStringLiteral("&Close"));
    // Right-aligned with an 18-pixel margin: 420 - 18 - 69 puts its left edge at x = 333.
    cmbClose->setGeometry(kWidth - 18 - 69, 232, 69, 21);
    connect(cmbClose, &controls::HoverButton::clicked, this, &frmInfo::cmbClose_Click);

    auto* resting = controls::RestingOnSurface::install(this);
    resting->addSurface(Image2);
    cmbClose->showResting();
}

QString frmInfo::versionText()
{
    return QStringLiteral("Version %1.%2.0.%3")
        .arg(keldro::version::Major)
        .arg(keldro::version::Minor)
        .arg(keldro::version::Revision);
}

bool frmInfo::shouldShow()
{
    return settings::GetSetting(QStringLiteral("ShowInfo")) != QLatin1String("False");
}

void frmInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Falls back to the primary screen while the window has none; with neither, the dialog stays
    // where it is. The whole frame is centred in the available area, which leaves out taskbars.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void frmInfo::cmbClose_Click()
{
    // Only the window's own close button dismisses it for good.
    accept();
    settings::SaveSetting(QStringLiteral("ShowInfo"), QStringLiteral("False"));
}

} // namespace shell
