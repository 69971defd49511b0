#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace testsupport {

// Runs `act` on the first modal dialog of the given class once it is on screen, while the watch
// lives.
class ModalWatch
{
public:
    template <typename Dialog>
    static std::unique_ptr<ModalWatch> when(std::function<void(Dialog*)> act)
    {
        auto watch = std::make_unique<ModalWatch>();
        QTimer* poll = &watch->m_poll;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible()) {
                poll->stop();
                act(dialog);
            }
        });
        poll->start();
        return watch;
    }

private:
    QTimer m_poll;
};

template <typename Dialog>
std::unique_ptr<ModalWatch> whenShown(std::function<void(Dialog*)> act)
{
    return ModalWatch::when<Dialog>(std::move(act));
}

} // namespace testsupport
