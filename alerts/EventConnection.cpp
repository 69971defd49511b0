#include "alerts/EventConnection.h"

#include <atomic>

namespace dorlisk {

using namespace platform::com;

namespace {

// Cookies are never 0 and never the same twice in a run, whichever object hands them out, so a
// stale cookie cannot disconnect a later sink.
std::uint32_t nextCookie()
{
    static std::atomic<std::uint32_t> last{0};
    std::uint32_t cookie = ++last;
    if (cookie == 0)
        cookie = ++last;
    return cookie;
}

} // namespace

HResult EventConnection::advise(IUnknown* sink, std::uint32_t* cookie)
{
    if (!cookie)
        return result::Pointer;
    *cookie = 0;
    if (!sink)
        return result::Pointer;
    if (m_sink)
        return ConnectAdviseLimit;
    ComPtr<_AlertMsgEvents> events;
    if (failed(sink->QueryInterface(IID__AlertMsgEvents, events.put())) || !events)
        return ConnectCannotConnect;
    m_sink = std::move(events);
    m_cookie = nextCookie();
    *cookie = m_cookie;
    return result::Ok;
}

HResult EventConnection::unadvise(std::uint32_t cookie)
{
    if (!m_sink || cookie == 0 || cookie != m_cookie)
        return ConnectNoConnection;
    disconnect();
    return result::Ok;
}

void EventConnection::disconnect()
{
    m_cookie = 0;
    // Released last: the sink's end may call back into the object.
    ComPtr<_AlertMsgEvents> going = std::move(m_sink);
    going.reset();
}

bool EventConnection::reportSnoozed(const QString& title, const QString& message, int minutes)
{
    // Held for the call: the sink may disconnect itself while it runs.
    const ComPtr<_AlertMsgEvents> sink = m_sink;
    if (!sink)
        return false;
    try {
        return succeeded(sink->Snoozed(title, message, minutes));
    } catch (...) {
        // An exception has no way back through the interface: the snooze was not taken.
        return false;
    }
}

} // namespace dorlisk
