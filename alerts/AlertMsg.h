#pragma once

#include "dorlisk/AlertMsg.h"

#include <atomic>
#include <memory>

namespace dorlisk {

class EventConnection;

// The library's one public class. The alerts it was asked to show live in the line of alerts and
// the one alert window (AlertDisplay, frmAlert), which outlive any one call and are shared by all
// AlertMsg objects; the object itself holds only the program's sink of its events, which the
// alerts it showed report their snooze to.
class AlertMsg final : public _AlertMsg, public _AlertMsgEventSource, public platform::com::ISupportErrorInfo
{
public:
    AlertMsg();
    AlertMsg(const AlertMsg&) = delete;
    AlertMsg& operator=(const AlertMsg&) = delete;

    // IUnknown
    platform::com::HResult KELDRO_COM_CALL QueryInterface(const platform::com::Guid& iid,
                                                          void** object) override;
    std::uint32_t KELDRO_COM_CALL AddRef() override;
    std::uint32_t KELDRO_COM_CALL Release() override;

    // IDispatch: ShowAlert by name or by its dispatch identifier.
    platform::com::HResult KELDRO_COM_CALL GetTypeInfoCount(std::uint32_t* count) override;
    platform::com::HResult KELDRO_COM_CALL GetTypeInfo(std::uint32_t index, std::uint32_t locale,
                                                       void** typeInfo) override;
    platform::com::HResult KELDRO_COM_CALL GetIDsOfNames(const platform::com::Guid& iid, const QString* names,
                                                         std::uint32_t count, std::uint32_t locale,
                                                         platform::com::DispId* ids) override;
    platform::com::HResult KELDRO_COM_CALL Invoke(platform::com::DispId member,
                                                  const platform::com::Guid& iid, std::uint32_t locale,
                                                  QVariantList* arguments, QVariant* returned) override;

    // _AlertMsg
    platform::com::HResult KELDRO_COM_CALL ShowAlert(QString& alertTitle, QString& alertMsg,
                                                     VariantBool& alertError) override;

    // _AlertMsgEventSource
    platform::com::HResult KELDRO_COM_CALL Advise(platform::com::IUnknown* sink,
                                                  std::uint32_t* cookie) override;
    platform::com::HResult KELDRO_COM_CALL Unadvise(std::uint32_t cookie) override;

    // ISupportErrorInfo
    platform::com::HResult KELDRO_COM_CALL
    InterfaceSupportsErrorInfo(const platform::com::Guid& iid) override;

private:
    ~AlertMsg();

    std::atomic<std::uint32_t> m_references{1};
    std::shared_ptr<EventConnection> m_events;
};

} // namespace dorlisk
