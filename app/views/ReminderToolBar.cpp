/*
 * Builds the toolbar's four buttons and its tip picture and label as children of the window, and
 * connects them. A click becomes commandRequested with the button's index. Hovering over a button,
 * or reaching it with Tab or Backtab, shows that button's tip and puts the other buttons back to
 * rest. A button losing focus puts every button back to rest and hides the tip. m_tipIndex records
 * the index whose tip shows, or -1 when the tip is hidden. The text and picture of each command
 * come from the static switches tipText and pictureOf, which give empty strings for any index
 * outside 0 to 3.
 */
#include "app/views/ReminderToolBar.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/PictureLabel.h"
#include "app/dialogs/WindowLook.h"
#include "controls/HoverButton.h"

#include <QFocusEvent>
#include <QLabel>
#include <QWidget>

namespace views {
namespace {

// These are the left edges of the buttons in window pixels. With the width of 27, the first button
// spans 8 to 35 and the second starts at 38.
constexpr std::array<int, ReminderToolBar::kButtonCount> kButtonLeft{8, 38, 72, 106};
constexpr int kButtonTop = 10;
constexpr int kButtonWidth = 27;
constexpr int kButtonHeight = 21;
const QRect kTipTextRect(182, 16, 195, 13);
const QRect kTipIconRect(384, 6, 32, 32);

} // namespace

ReminderToolBar::ReminderToolBar(QWidget* window) : QObject(window)
{
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new controls::HoverButton(window);
        button->setObjectName(QStringLiteral("cmdToolBar_%1").arg(i));
        button->setGeometry(kButtonLeft[static_cast<size_t>(i)], kButtonTop, kButtonWidth, kButtonHeight);
        button->setPicture(dialogs::Artwork::icon(pictureOf(i)));
        button->setIconSize(QSize(16, 16));
        // The text is trimmed because the help tip begins with a space.
        button->setAccessibleName(tipText(i).trimmed());
        button->installEventFilter(this);
        // The index is captured by value, so each button reports its own command.
        connect(button, &controls::HoverButton::clicked, this, [this, i] { emit commandRequested(i); });
        connect(button, &controls::HoverButton::hovered, this, [this, i] { buttonHovered(i); });
        // Losing focus resets every button and the tip, not only the button that lost focus.
        connect(button, &controls::HoverButton::focusLost, this, &ReminderToolBar::resetAll);
        cmdToolBar[static_cast<size_t>(i)] = button;
    }

    imgTip = new dialogs::PictureLabel(window);
    imgTip->setObjectName(QStringLiteral("imgTip"));
    imgTip->setGeometry(kTipIconRect);
    imgTip->hide();

    lblTip = new QLabel(window);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setTextFormat(Qt::PlainText);
    lblTip->setFont(dialogs::WindowLook::windowFont());
    lblTip->setGeometry(kTipTextRect);
    lblTip->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Mouse events pass through the label to whatever lies beneath it.
    lblTip->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // This text is replaced by showTip before the label is ever shown.
    lblTip->setText(tipText(CreateReminder));
    lblTip->hide();
}

controls::HoverButton* ReminderToolBar::button(int index) const
{
    if (index < 0 || index >= kButtonCount)
        return nullptr;
    return cmdToolBar[static_cast<size_t>(index)];
}

QString ReminderToolBar::tipText(int index)
{
    switch (index) {
    case CreateReminder:
        return QStringLiteral("Create a new Reminder");
    case EditReminder:
        return QStringLiteral("Edit selected Reminder");
    case DeleteReminder:
        return QStringLiteral("Delete selected Reminder");
    case OnlineHelp:
        return QStringLiteral(" View Keldro Reminder online help");
    default:
        return {};
    }
}

QString ReminderToolBar::pictureOf(int index)
{
    switch (index) {
    case CreateReminder:
        return QStringLiteral(":/views/new.svg");
    case EditReminder:
        return QStringLiteral(":/views/edit.svg");
    case DeleteReminder:
        return QStringLiteral(":/views/delete.svg");
    case OnlineHelp:
        return QStringLiteral(":/views/help.svg");
    default:
        return {};
    }
}

void ReminderToolBar::showTip(int index)
{
    if (index < 0 || index >= kButtonCount)
        return;
    // The picture and the text are replaced before either one is shown, so the tip never shows the
    // previous button's parts.
    m_tipIndex = index;
    imgTip->setPicture(pictureOf(index));
    lblTip->setText(tipText(index));
    imgTip->show();
    lblTip->show();
}

void ReminderToolBar::resetAll()
{
    // Each slot was filled in the constructor, so the loop dereferences no null pointer.
    for (controls::HoverButton* button : cmdToolBar)
        button->showResting();
    imgTip->hide();
    lblTip->hide();
    m_tipIndex = -1;
}

bool ReminderToolBar::tipVisible() const
{
    // isVisibleTo asks only whether the widget is hidden relative to its parent, so the result
    // follows showTip and resetAll even while the window itself is hidden. Both parts must be
    // showing.
    return lblTip->isVisibleTo(lblTip->parentWidget()) && imgTip->isVisibleTo(imgTip->parentWidget());
}

void ReminderToolBar::buttonHovered(int index)
{
    // The hovered button keeps the look it already has; only the others are put back to rest.
    for (int i = 0; i < kButtonCount; ++i) {
        if (i != index)
            cmdToolBar[static_cast<size_t>(i)]->showResting();
    }
    showTip(index);
}

int ReminderToolBar::indexOf(QObject* object) const
{
    for (int i = 0; i < kButtonCount; ++i) {
        if (cmdToolBar[static_cast<size_t>(i)] == object)
            return i;
    }
    return -1;
}

bool ReminderToolBar::eventFilter(QObject* watched, QEvent* event)
{
    // A button reached with the Tab key names its command too.
    if (event->type() == QEvent::FocusIn) {
        // A FocusIn event is a QFocusEvent, so the cast can read its reason. Focus gained by a
        // mouse click shows no tip here, because hovering has already shown it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const int index = indexOf(watched);
        if (index >= 0 && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            showTip(index);
    }
    // The filter never consumes the event, so the button still receives its focus.
    return QObject::eventFilter(watched, event);
}

} // namespace views
