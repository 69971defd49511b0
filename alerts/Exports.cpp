// The four entry points of the in-process server, with C linkage.

#include "alerts/AlertMsgFactory.h"
#include "alerts/ModulePath.h"
#include "alerts/Registration.h"
#include "alerts/ServerLifetime.h"
#include "dorlisk/AlertMsg.h"

#include <new>

using namespace platform::com;

extern "C" {

// The library may be unloaded when no object, lock or alert window of it is alive.
Q_DECL_EXPORT HResult KELDRO_COM_CALL DllCanUnloadNow()
{
    return dorlisk::lifetime::canUnload() ? result::Ok : result::False;
}

// The class factory of AlertMsg; no other class is served.
Q_DECL_EXPORT HResult KELDRO_COM_CALL DllGetClassObject(const Guid& clsid, const Guid& iid, void** object)
{
    if (!object)
        return result::Pointer;
    *object = nullptr;
    if (clsid != dorlisk::CLSID_AlertMsg)
        return result::ClassNotAvailable;
    auto* factory = new (std::nothrow) dorlisk::AlertMsgFactory;
    if (!factory)
        return result::OutOfMemory;
    const HResult hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

Q_DECL_EXPORT HResult KELDRO_COM_CALL DllRegisterServer()
{
    return dorlisk::registration::registerServer(dorlisk::modulePath());
}

Q_DECL_EXPORT HResult KELDRO_COM_CALL DllUnregisterServer()
{
    return dorlisk::registration::unregisterServer();
}

} // extern "C"
