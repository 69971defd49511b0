#pragma once

#include "dorlisk/AlertMsg.h"

namespace dorlisk {

// The program's sink of alert events, advised on one AlertMsg object (one sink at a time). The
// object owns it; the alerts it showed keep a weak link to it, so that a snooze reaches the sink
// connected when the user chooses, and none once the object is gone or the sink was disconnected.
class EventConnection
{
public:
    EventConnection() = default;
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;

    platform::com::HResult advise(platform::com::IUnknown* sink, std::uint32_t* cookie);
    platform::com::HResult unadvise(std::uint32_t cookie);
    // Lets the sink go (its object is going).
    void disconnect();

    bool isConnected() const { return static_cast<bool>(m_sink); }

    // Tells the sink of a snooze; true when it took it.
    bool reportSnoozed(const QString& title, const QString& message, int minutes);

private:
    platform::com::ComPtr<_AlertMsgEvents> m_sink;
    std::uint32_t m_cookie = 0;
};

} // namespace dorlisk
