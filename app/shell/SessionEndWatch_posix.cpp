#include "app/shell/SessionEndWatch.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

// On POSIX desktops a session that ends without a session manager sends the programs SIGTERM (or
// SIGHUP when the terminal goes); Ctrl+C sends SIGINT. The signal handler only writes a byte to a
// socket; the user-interface thread reads it and runs the exit sequence.
namespace shell {
namespace {

int g_signalSocket[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void onEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalSocket[0], &byte, 1);
}

} // namespace

struct SessionEnd::PlatformWatch::State
{
    QSocketNotifier* notifier = nullptr;
    struct sigaction previous[std::size(kSignals)] = {};
};

SessionEnd::PlatformWatch::PlatformWatch(std::function<void()> onEnd) : m_state(new State)
{
    if (g_signalSocket[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalSocket) != 0)
        return;
    for (int fd : g_signalSocket) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    m_state->notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read);
    QObject::connect(m_state->notifier, &QSocketNotifier::activated, m_state->notifier,
                     [onEnd = std::move(onEnd)] {
                         char buffer[16];
                         while (::read(g_signalSocket[1], buffer, sizeof buffer) > 0) {
                         }
                         onEnd();
                     });
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &m_state->previous[i]);
}

SessionEnd::PlatformWatch::~PlatformWatch()
{
    if (m_state->notifier) {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &m_state->previous[i], nullptr);
        delete m_state->notifier;
        for (int& fd : g_signalSocket) {
            ::close(fd);
            fd = -1;
        }
    }
    delete m_state;
}

} // namespace shell
