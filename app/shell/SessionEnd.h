#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace shell {

// Ends the program through its exit sequence when the desktop session ends (log-out, shut-down)
// or the system asks the process to stop. It never holds up the end of the session: nothing is
// asked and nothing waits.
class SessionEnd : public QObject
{
    Q_OBJECT

public:
    explicit SessionEnd(std::function<void()> onEnd, QObject* parent = nullptr);
    ~SessionEnd() override;

    // Runs the exit sequence once, however many ways the end is announced.
    void end();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PlatformWatch; // the platform's own way of announcing the end (chosen when built)
    std::function<void()> m_onEnd;
    bool m_ended = false;
    std::unique_ptr<PlatformWatch> m_watch;
};

} // namespace shell
