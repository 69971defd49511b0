/*
 * Turns mouse events on the label into the hovered and clicked signals; a click needs the left
 * button pressed and then released inside the label.
 */
#include "alerts/ImageButton.h"

#include <QMouseEvent>

namespace dorlisk {

ImageButton::ImageButton(QWidget* parent) : QLabel(parent)
{
    setMouseTracking(true);
    setAlignment(Qt::AlignCenter);
}

void ImageButton::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking, set in the constructor, makes this run with no button held.
    if (rect().contains(event->position().toPoint()))
        emit hovered();
    event->accept();
}

void ImageButton::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

} // namespace dorlisk
