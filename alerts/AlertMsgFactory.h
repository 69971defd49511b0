/*
 * Declares the factory that DllGetClassObject hands out; it creates AlertMsg objects on request
 * and passes LockServer on to the library's lifetime counts.
 */
#pragma once

#include "platform/Component.h"

#include <atomic>

namespace dorlisk {

// The class factory of AlertMsg, handed out by DllGetClassObject.
class AlertMsgFactory final : public platform::com::IClassFactory
{
public:
    AlertMsgFactory();
    AlertMsgFactory(const AlertMsgFactory&) = delete;
    AlertMsgFactory& operator=(const AlertMsgFactory&) = delete;

    platform::com::HResult KELDRO_COM_CALL QueryInterface(const platform::com::Guid& iid,
                                                          void** object) override;
    std::uint32_t KELDRO_COM_CALL AddRef() override;
    std::uint32_t KELDRO_COM_CALL Release() override;

    platform::com::HResult KELDRO_COM_CALL CreateInstance(platform::com::IUnknown* outer,
                                                          const platform::com::Guid& iid,
                                                          void** object) override;
    platform::com::HResult KELDRO_COM_CALL LockServer(bool lock) override;

private:
    // Private, so instances end only through Release reaching zero, never by delete or on the
    // stack.
    ~AlertMsgFactory();

    // Starts at one for the creator's reference, which the creator gives back after
    // QueryInterface.
    std::atomic<std::uint32_t> m_references{1};
};

} // namespace dorlisk
