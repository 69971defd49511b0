#pragma once

#include "platform/Component.h"

#include <QString>

namespace platform::com {

// Activation of classes served by in-process libraries.
//
// The library serving a class is found in the class registration (per user first, then for the
// machine): "Software\Classes\CLSID\{clsid}\InprocServer32", default value. When the class is not
// registered, or its registered file is missing, the library named by fallbackLibrary is taken
// from the folder of the running executable ("Dorlisk" there is libDorlisk.so or Dorlisk.dll).
// A library once loaded is kept until freeUnusedLibraries() finds it unused and lets it go; its
// code stays mapped in the process even then, since the Qt runtime it used may still hold
// pointers into it.
//
// A failure returns its result code and leaves error information (ComponentErrorInfo.h) that
// tells what was tried.

// The registry key of a class's registration, below the hive.
QString classKeyPath(const Guid& clsid);

// The library file that activation would load for the class; empty when there is none.
QString serverLibraryPath(const Guid& clsid, const QString& fallbackLibrary);

// Loads the serving library and asks it for the class object (usually its class factory).
HResult getClassObject(const Guid& clsid, const Guid& iid, void** object,
                       const QString& fallbackLibrary = {});

// Creates one object of the class and hands out one reference to its interface iid.
HResult createInstance(const Guid& clsid, const Guid& iid, void** object,
                       const QString& fallbackLibrary = {});

// The same, held: empty on failure (the result code is left in *hr when asked for).
template <class Interface>
ComPtr<Interface> createInstance(const Guid& clsid, const Guid& iid, const QString& fallbackLibrary = {},
                                 HResult* hr = nullptr)
{
    ComPtr<Interface> object;
    const HResult outcome = createInstance(clsid, iid, object.put(), fallbackLibrary);
    if (hr)
        *hr = outcome;
    return object;
}

// Lets go of every library loaded for activation that says it may be unloaded (DllCanUnloadNow).
// Returns how many were let go.
int freeUnusedLibraries();

// How many serving libraries are loaded now.
int loadedLibraryCount();

} // namespace platform::com
