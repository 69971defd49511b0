#include "app/shell/SessionEndWatch.h"

// On Windows the end of the session reaches the program through the session manager alone
// (commitDataRequest and aboutToQuit, handled by SessionEnd).
namespace shell {

struct SessionEnd::PlatformWatch::State
{
};

SessionEnd::PlatformWatch::PlatformWatch(std::function<void()>) : m_state(new State) {}

SessionEnd::PlatformWatch::~PlatformWatch()
{
    delete m_state;
}

} // namespace shell
