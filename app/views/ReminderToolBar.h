#pragma once

#include <QObject>
#include <QString>
#include <array>

class QLabel;
class QWidget;

namespace controls {
class HoverButton;
}

namespace dialogs {
class PictureLabel;
}

namespace views {

// The main window's toolbar: the four buttons cmdToolBar(0..3) with their pictures, and the tip
// area (imgTip, lblTip) that names the command under the mouse. The buttons and the tip are
// children of the window itself, so the window's surface surrounds them. What a click does belongs
// to the window: the toolbar only reports which command was asked for.
class ReminderToolBar : public QObject
{
    Q_OBJECT

public:
    enum Command
    {
        CreateReminder = 0,
        EditReminder = 1,
        DeleteReminder = 2,
        OnlineHelp = 3,
    };
    static constexpr int kButtonCount = 4;

    explicit ReminderToolBar(QWidget* window);

    controls::HoverButton* button(int index) const;
    // The tip text stored with a button.
    static QString tipText(int index);
    // Image index + 1 of imlTip: the drawing of a button's picture and tip icon.
    static QString pictureOf(int index);

    // Shows the tip of one button: its icon and its text.
    void showTip(int index);
    // All four buttons to their resting look and the tip area hidden.
    void resetAll();

    QLabel* tipLabel() const { return lblTip; }
    dialogs::PictureLabel* tipImage() const { return imgTip; }
    bool tipVisible() const;
    // The button whose tip shows, or -1.
    int tipIndex() const { return m_tipIndex; }

signals:
    void commandRequested(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buttonHovered(int index);
    int indexOf(QObject* object) const;

    std::array<controls::HoverButton*, kButtonCount> cmdToolBar{};
    dialogs::PictureLabel* imgTip;
    QLabel* lblTip;
    int m_tipIndex = -1;
};

} // namespace views
