#pragma once

#include "app/shell/SessionEnd.h"

#include <functional>

namespace shell {

// The platform's announcement that the process is to end, besides the session manager's.
class SessionEnd::PlatformWatch
{
public:
    explicit PlatformWatch(std::function<void()> onEnd);
    ~PlatformWatch();
    PlatformWatch(const PlatformWatch&) = delete;
    PlatformWatch& operator=(const PlatformWatch&) = delete;

private:
    struct State;
    State* m_state;
};

} // namespace shell
