/*
 * Draws and drives a custom button. Enter, leave, move, press, release and focus events choose a
 * look through setLook, which repaints and emits lookChanged only when the look changes.
 * paintEvent fills the face and border for the current look, then centres the picture and caption,
 * underlining the access letter. Every click made by this code goes through performClick: from the
 * shortcut, the Enter key and callers. Release and Space are left to the base class. The release
 * and key handlers check a QPointer afterwards, because handlers may delete the button.
 */
#include "controls/HoverButton.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QShortcutEvent>
#include <QStyle>

namespace controls {
namespace {

// The corner radius of both the filled face and the outline.
constexpr int kRadius = 3;
constexpr int kPictureGap = 4;
// sizeHint adds this on each side, but paintEvent insets the content by only half of it (5 px).
constexpr int kHorizontalPadding = 10;
constexpr int kVerticalPadding = 4;

const QColor kBorderColour(0xA9, 0xB4, 0xC2);
const QColor kHoverBorderColour(0x4F, 0x86, 0xC6);
const QColor kHoverGlowColour(0xE4, 0xEE, 0xFA);
const QColor kPressedFaceColour(0xDA, 0xE5, 0xF3);
const QColor kPressedBorderColour(0x2F, 0x5F, 0x98);
const QColor kCaptionColour(0x20, 0x20, 0x20);
const QColor kDisabledCaptionColour(0x9A, 0x9A, 0x9A);
const QColor kFocusColour(0x80, 0x80, 0x80);

} // namespace

HoverButton::HoverButton(QWidget* parent) : QAbstractButton(parent)
{
    // Tracking delivers moves with no mouse button held, which the hover look needs. StrongFocus
    // lets Tab and clicks give the focus that shows the frame and takes Enter.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::ArrowCursor);
}

void HoverButton::setCaption(const QString& captionWithAccessLetter)
{
    // The button's text also gives it its access key: "&Close" answers to Alt+C.
    setText(captionWithAccessLetter);
    // The size hint depends on the caption's width.
    updateGeometry();
    update();
}

QString HoverButton::caption() const
{
    return text();
}

void HoverButton::setPicture(const QIcon& picture)
{
    // Kept apart from the icon: whether m_picture is null decides if sizeHint and paintEvent leave
    // room for a picture.
    m_picture = picture;
    setIcon(picture);
    updateGeometry();
    update();
}

void HoverButton::setShowBorder(bool show)
{
    if (m_showBorder == show)
        return;
    m_showBorder = show;
    update();
}

void HoverButton::showPressed()
{
    setLook(Look::Pressed);
}

void HoverButton::showHover()
{
    setLook(Look::Hover);
}

void HoverButton::showResting()
{
    setLook(Look::Resting);
}

void HoverButton::performClick()
{
    // click() does nothing on a disabled button and emits clicked() otherwise.
    click();
}

// The only place m_look changes; an unchanged look causes neither a repaint nor a signal.
void HoverButton::setLook(Look look)
{
    if (m_look == look)
        return;
    m_look = look;
    update();
    emit lookChanged(look);
}

QSize HoverButton::sizeHint() const
{
    // Width is the caption without '&' plus the picture and gap, plus padding. For example,
    // "&Close" with a 16×16 picture measures "Close" + 16 + 4 + 20, and the height is at least 21.
    const QFontMetrics metrics(font());
    QString shown = text();
    shown.remove(QLatin1Char('&'));
    int width = shown.isEmpty() ? 0 : metrics.horizontalAdvance(shown);
    int height = metrics.height();
    if (!m_picture.isNull()) {
        const QSize pictureSize = iconSize();
        width += pictureSize.width() + (shown.isEmpty() ? 0 : kPictureGap);
        height = std::max(height, pictureSize.height());
    }
    return {width + 2 * kHorizontalPadding, std::max(height + 2 * kVerticalPadding, 21)};
}

QSize HoverButton::minimumSizeHint() const
{
    // The minimum equals the hint, so layouts never squeeze the caption.
    return sizeHint();
}

bool HoverButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        // The access key clicks at once (no animated press), as a click on the caption would.
        auto* shortcutEvent = static_cast<QShortcutEvent*>(event);
        // Returning true keeps the base class from handling the shortcut. An ambiguous key only
        // moves the focus here.
        if (shortcutEvent->key() == shortcut() && isEnabled()) {
            setFocus(Qt::ShortcutFocusReason);
            if (!shortcutEvent->isAmbiguous())
                performClick();
            return true;
        }
    }
    return QAbstractButton::event(event);
}

void HoverButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);

    // The face fills the whole button; the border, when drawn, runs along the pixel centres.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath facePath;
    facePath.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    QPainterPath outline;
    outline.addRoundedRect(face, kRadius, kRadius);

    // kFaceColour carries a zero alpha byte, so opaque white is set here.
    QColor faceColour = QColor::fromRgb(kFaceColour);
    faceColour.setAlpha(255);
    // Transparent means the resting look draws no outline without ShowBorder; hover and pressed
    // always draw one.
    QColor borderColour = m_showBorder ? kBorderColour : QColor(Qt::transparent);
    switch (m_look) {
    case Look::Resting:
        painter.fillPath(facePath, faceColour);
        break;
    case Look::Hover: {
        painter.fillPath(facePath, faceColour);
        QLinearGradient glow(face.topLeft(), face.bottomLeft());
        glow.setColorAt(0.0, faceColour);
        glow.setColorAt(1.0, kHoverGlowColour);
        painter.fillPath(facePath, glow);
        borderColour = kHoverBorderColour;
        break;
    }
    case Look::Pressed:
        painter.fillPath(facePath, kPressedFaceColour);
        borderColour = kPressedBorderColour;
        break;
    }
    if (borderColour.alpha() > 0) {
        painter.setPen(QPen(borderColour, 1.0));
        painter.drawPath(outline);
    }

    // Picture and caption, centred together; the pressed look nudges them by one pixel.
    const int nudge = m_look == Look::Pressed ? 1 : 0;
    // Shifts the content right and down by the nudge without changing its size.
    const QRect content =
        rect().adjusted(kHorizontalPadding / 2 + nudge, nudge, -kHorizontalPadding / 2 + nudge, nudge);
    QString shown = text();
    shown.remove(QLatin1Char('&'));
    const QFontMetrics metrics(font());
    const int captionWidth = shown.isEmpty() ? 0 : metrics.horizontalAdvance(shown);
    const QSize pictureSize = m_picture.isNull() ? QSize() : iconSize();
    const int gap = (!m_picture.isNull() && !shown.isEmpty()) ? kPictureGap : 0;
    const int total = pictureSize.width() + gap + captionWidth;
    // When the content is wider than the space it starts at the left edge and the caption is
    // elided.
    int x = content.left() + std::max(0, (content.width() - total) / 2);
    if (!m_picture.isNull()) {
        const QRect pictureRect(QPoint(x, content.top() + (content.height() - pictureSize.height()) / 2),
                                pictureSize);
        m_picture.paint(&painter, pictureRect, Qt::AlignCenter,
                        isEnabled() ? QIcon::Normal : QIcon::Disabled);
        x += pictureSize.width() + gap;
    }
    // The raw text, with '&', is drawn with TextShowMnemonic, so the access letter is underlined
    // rather than printed.
    if (!text().isEmpty()) {
        painter.setPen(isEnabled() ? kCaptionColour : kDisabledCaptionColour);
        const QRect captionRect(x, content.top(), content.right() - x + 1, content.height());
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
        const QString elided =
            metrics.elidedText(text(), Qt::ElideRight, captionRect.width(), Qt::TextShowMnemonic);
        painter.drawText(captionRect, flags, elided);
    }

    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen focusPen(kFocusColour, 1, Qt::DotLine);
        painter.setPen(focusPen);
        painter.setBrush(Qt::NoBrush);
        // Without antialiasing drawRect covers one extra pixel right and below, hence -4 against
        // 3.
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // A held button coming back in keeps the look that the move events give it.
    if (!isDown())
        showHover();
    emit hovered();
}

void HoverButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    showResting();
}

void HoverButton::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    const bool inside = rect().contains(event->position().toPoint());
    // Down shows pressed. Inside with no button held shows hover. Anything else, such as a press
    // begun elsewhere, shows resting.
    if (isDown())
        showPressed();
    else if (inside && event->buttons() == Qt::NoButton)
        showHover();
    else
        showResting();
    if (inside)
        emit hovered();
}

void HoverButton::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
    if (isDown())
        showPressed();
}

void HoverButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before the base class runs, since the click it emits may delete the button.
    const bool inside = rect().contains(event->position().toPoint());
    // The click handler may close or delete the window (and this button with it).
    QPointer<HoverButton> self(this);
    QAbstractButton::mouseReleaseEvent(event);
    if (!self)
        return;
    // Another mouse button still held gives resting rather than hover.
    if (inside && event->buttons() == Qt::NoButton)
        showHover();
    else
        showResting();
}

void HoverButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    showResting();
    emit focusLost();
}

bool HoverButton::isEnterKey(const QKeyEvent& event)
{
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return false;
    // The keypad flag is masked so that the keypad's Enter counts like Return.
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    return held == Qt::NoModifier;
}

void HoverButton::keyPressEvent(QKeyEvent* event)
{
    QPointer<HoverButton> self(this);
    // Emitted first for every key; a listener may close the window, hence the guard.
    emit keyDown(event->key(), event->modifiers());
    if (!self)
        return;
    if (isEnterKey(*event)) {
        // Enter presses the button that has the focus, once for each press of the key (Space, as
        // for every button, presses it when the key comes up).
        event->accept();
        // Holding Enter clicks once; repeats are accepted and dropped.
        if (!event->isAutoRepeat())
            performClick();
        return;
    }
    // Every other key, Space included, goes to the base class.
    QAbstractButton::keyPressEvent(event);
}

} // namespace controls
