#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace controls {

// Puts every hover button of a window back to its resting look when the mouse moves over the
// window's own surface (a point where no child control lies) or over one of the extra surfaces a
// window names, so that no button stays highlighted once the mouse has left it.
class RestingOnSurface : public QObject
{
    Q_OBJECT

public:
    // Watches the window (owned by it) and returns the watcher.
    static RestingOnSurface* install(QWidget* window);
    // Another widget whose surface counts as the window's surface (a message label, a panel).
    void addSurface(QWidget* surface);

    // Every hover button of the window to its resting look (also used when a window loads).
    static void resetAll(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit RestingOnSurface(QWidget* window);

    QWidget* m_window;
    QList<QPointer<QWidget>> m_surfaces;
};

} // namespace controls
