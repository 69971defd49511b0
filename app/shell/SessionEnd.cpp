#include "app/shell/SessionEnd.h"

#include "app/shell/SessionEndWatch.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace shell {

SessionEnd::SessionEnd(std::function<void()> onEnd, QObject* parent)
    : QObject(parent), m_onEnd(std::move(onEnd)), m_watch(std::make_unique<PlatformWatch>([this] { end(); }))
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Asked to save: nothing to save (every change is written at once) and nothing to ask;
        // the session is never held up. The program ends when the session does.
        connect(app, &QGuiApplication::commitDataRequest, this,
                [](QSessionManager& manager) { manager.release(); });
        connect(app, &QCoreApplication::aboutToQuit, this, &SessionEnd::end);
        // The session manager's last word ("die") arrives as a request to quit. Left to itself it
        // would close the windows, which refuse (they only hide); the exit sequence ends it.
        app->installEventFilter(this);
    }
}

bool SessionEnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        end();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

SessionEnd::~SessionEnd() = default;

void SessionEnd::end()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_onEnd)
        m_onEnd();
}

} // namespace shell
