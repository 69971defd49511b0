#include "alerts/modAPIs.h"

#include "alerts/RaisedError.h"

#include <QWidget>
#include <QWindow>

namespace dorlisk::modAPIs {

QWidget* FindTopVisibleAncestor(QWidget* window)
{
    QWidget* current = window;
    while (current) {
        QWidget* parent = current->parentWidget();
        if (!parent || !parent->isVisible())
            break;
        current = parent;
    }
    return current;
}

bool SetWindowTransparency(QWidget* window, quint8 alpha)
{
    QWidget* target = FindTopVisibleAncestor(window);
    // Only a top-level window can be layered; a child whose parent is hidden cannot.
    if (!target || !target->isWindow())
        return false;
    const qreal level = alpha / 255.0;
    target->setWindowOpacity(level);
    return qRound(target->windowOpacity() * 255.0) == alpha;
}

std::int32_t SetTopMostWindow(QWidget* window, bool topMost)
{
    try {
        if (!window)
            raiseError(platform::com::result::InvalidArgument,
                       QStringLiteral("There is no window to place."));
        if (!window->isWindow())
            raiseError(platform::com::result::InvalidArgument,
                       QStringLiteral("Only a top-level window can be placed above other windows."));
        // The placement belongs to the native window; make sure it exists.
        window->winId();
        QWindow* handle = window->windowHandle();
        if (!handle)
            raiseError(platform::com::result::Fail,
                       QStringLiteral("The window has no native window to place."));

        Qt::WindowFlags flags = window->windowFlags();
        flags.setFlag(Qt::WindowStaysOnTopHint, topMost);
        // Changes the flag in place: setWindowFlags() would hide and re-create a shown window.
        window->overrideWindowFlags(flags);
        handle->setFlag(Qt::WindowStaysOnTopHint, topMost);
        if (!topMost)
            return 0;
        return handle->flags().testFlag(Qt::WindowStaysOnTopHint) ? 1 : 0;
    } catch (RaisedError& error) {
        error.appendToSource(QStringLiteral("+modAPIStuff/SetTopMostWindow"));
        throw;
    }
}

} // namespace dorlisk::modAPIs
