#include "controls/RestingOnSurface.h"

#include "controls/HoverButton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace controls {

RestingOnSurface::RestingOnSurface(QWidget* window) : QObject(window), m_window(window)
{
    // Without tracking the window hears of the mouse only while a button is held.
    window->setMouseTracking(true);
    window->installEventFilter(this);
}

RestingOnSurface* RestingOnSurface::install(QWidget* window)
{
    if (!window)
        return nullptr;
    return new RestingOnSurface(window);
}

void RestingOnSurface::addSurface(QWidget* surface)
{
    if (!surface || m_surfaces.contains(surface))
        return;
    m_surfaces.append(surface);
    surface->setMouseTracking(true);
    surface->installEventFilter(this);
}

void RestingOnSurface::resetAll(QWidget* window)
{
    if (!window)
        return;
    const auto buttons = window->findChildren<HoverButton*>();
    for (HoverButton* button : buttons)
        button->showResting();
}

bool RestingOnSurface::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        auto* mouseEvent = static_cast<QMouseEvent*>(event);
        if (watched == m_window) {
            // A move that a child passed up to the window is not over the surface: only a point
            // with no control under it (or an extra surface) counts.
            QWidget* under = m_window->childAt(mouseEvent->position().toPoint());
            if (!under || m_surfaces.contains(under))
                resetAll(m_window);
        } else {
            resetAll(m_window);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace controls
