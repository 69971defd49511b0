/*
 * Serves AlertMsg objects through the class-factory interface and counts itself among the
 * library's live objects from construction to destruction, so the library stays loaded while a
 * factory exists. References start at one, and the object deletes itself when Release brings them
 * to zero.
 */
#include "alerts/AlertMsgFactory.h"

#include "alerts/AlertMsg.h"
#include "alerts/ServerLifetime.h"

#include <new>

namespace dorlisk {

using namespace platform::com;

AlertMsgFactory::AlertMsgFactory()
{
    lifetime::objectCreated();
}

AlertMsgFactory::~AlertMsgFactory()
{
    lifetime::objectDestroyed();
}

HResult AlertMsgFactory::QueryInterface(const Guid& iid, void** object)
{
    if (!object)
        return result::Pointer;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return result::Ok;
    }
    *object = nullptr;
    return result::NoInterface;
}

std::uint32_t AlertMsgFactory::AddRef()
{
    return ++m_references;
}

std::uint32_t AlertMsgFactory::Release()
{
    const std::uint32_t left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HResult AlertMsgFactory::CreateInstance(IUnknown* outer, const Guid& iid, void** object)
{
    if (!object)
        return result::Pointer;
    *object = nullptr;
    if (outer)
        return result::NoAggregation;
    // The nothrow form turns a failed allocation into OutOfMemory, so no exception crosses the
    // interface.
    auto* alert = new (std::nothrow) AlertMsg;
    if (!alert)
        return result::OutOfMemory;
    // When this fails the object gets no second reference, so the Release below deletes it.
    const HResult hr = alert->QueryInterface(iid, object);
    alert->Release(); // the creation reference: the object lives on if the interface was handed out
    return hr;
}

HResult AlertMsgFactory::LockServer(bool lock)
{
    if (lock)
        lifetime::lockServer();
    else
        lifetime::unlockServer();
    return result::Ok;
}

} // namespace dorlisk
