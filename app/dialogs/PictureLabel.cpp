/*
 * Keeps a resource path and renders the drawing on every paint at the widget's current size and
 * pixel ratio, so it stays sharp after a resize or a move between screens.
 */
#include "app/dialogs/PictureLabel.h"

#include "app/dialogs/Artwork.h"

#include <QPainter>

namespace dialogs {

PictureLabel::PictureLabel(QWidget* parent) : QWidget(parent)
{
    // Mouse moves pass through to the window, whose surface handling resets its buttons.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

PictureLabel::PictureLabel(const QString& resourcePath, QWidget* parent) : PictureLabel(parent)
{
    setPicture(resourcePath);
}

void PictureLabel::setPicture(const QString& resourcePath)
{
    // Setting the same path again causes no repaint.
    if (m_path == resourcePath)
        return;
    m_path = resourcePath;
    update();
}

void PictureLabel::paintEvent(QPaintEvent*)
{
    // With no path nothing is drawn, leaving the widget see-through.
    if (m_path.isEmpty())
        return;
    QPainter painter(this);
    // The pixmap carries the widget's pixel ratio, so drawing it into rect() maps it one to one
    // onto the screen's pixels.
    const QPixmap drawn = Artwork::pixmap(m_path, size(), devicePixelRatioF());
    painter.drawPixmap(rect(), drawn);
}

} // namespace dialogs
