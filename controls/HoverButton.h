#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace controls {

// The command button of every window: a white face with a resting, a hover and a pressed look, an
// optional border, and a caption it draws itself. An access letter after "&" in the caption is
// underlined and Alt with that letter clicks the button.
//
// The hover look shows while the mouse is over the button; the resting look comes back when the
// button loses the focus, when the mouse leaves it, or when the window resets it (see
// RestingOnSurface). Pressing on the button and releasing elsewhere runs no command.
//
// With the keyboard: the button that has the focus shows a dotted frame, and Enter or Space
// presses it; Tab moves the focus on.
class HoverButton : public QAbstractButton // clicked() is the click event
{
    Q_OBJECT
    Q_PROPERTY(Look look READ look NOTIFY lookChanged)
    Q_PROPERTY(bool showBorder READ showBorder WRITE setShowBorder)

public:
    enum class Look
    {
        Resting,
        Hover,
        Pressed
    };
    Q_ENUM(Look)

    static constexpr QRgb kFaceColour = 0x00FFFFFF;

    explicit HoverButton(QWidget* parent = nullptr);

    // "&Close": drawn by the button, Alt+C clicks it.
    void setCaption(const QString& captionWithAccessLetter);
    QString caption() const;

    // Toolbar buttons show a picture instead of, or beside, a caption.
    void setPicture(const QIcon& picture);
    QIcon picture() const { return m_picture; }

    // ShowBorder: a thin frame around the face (the question dialog's two buttons).
    void setShowBorder(bool show);
    bool showBorder() const { return m_showBorder; }

    Look look() const { return m_look; }

    // The operations of the control.
    void showPressed();  // the pressed look (the mouse went down over the caption)
    void showHover();    // the hover look
    void showResting();  // back to the resting look
    void performClick(); // act as if clicked: emits clicked()

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void hovered();   // the mouse moved over the button
    void focusLost(); // the button lost the focus (it also goes to resting)
    void keyDown(int key, Qt::KeyboardModifiers modifiers); // a key went down while it had the focus
    void lookChanged(controls::HoverButton::Look look);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Return or the keypad's Enter, without Shift, Ctrl, Alt or Meta.
    static bool isEnterKey(const QKeyEvent& event);
    void setLook(Look look);

    QIcon m_picture;
    Look m_look = Look::Resting;
    bool m_showBorder = false;
};

} // namespace controls
