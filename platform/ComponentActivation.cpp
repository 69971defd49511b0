/*
 * Finds the library that serves a class, keeps it loaded in a process-wide list and calls its
 * exported entry points to get class objects and new objects. getClassObject resolves the file
 * through serverLibraryPath, then loads or reuses it through serverFor under one mutex, and
 * finally calls DllGetClassObject outside that mutex. createInstance builds on getClassObject by
 * asking the returned class factory for the object. freeUnusedLibraries walks the same list and
 * drops each library whose DllCanUnloadNow answers Ok. Failures past the argument checks leave
 * error information on the calling thread that tells what was tried.
 */
#include "platform/ComponentActivation.h"

#include "platform/ComponentErrorInfo.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <memory>
#include <vector>

#ifndef KELDRO_SHARED_LIBRARY_PREFIX
#error "the build sets the platform's shared library prefix"
#endif

namespace platform::com {
namespace {

// The source recorded with each error this file reports.
constexpr char kSource[] = "Keldro.Activation";

// One loaded serving library, listed under its canonical path.
struct LoadedServer
{
    QString path;
    std::unique_ptr<QLibrary> library;
    // Resolved once at load. canUnloadNow may stay null, and freeUnusedLibraries never lets such a
    // library go.
    DllGetClassObjectFunction getClassObject = nullptr;
    DllCanUnloadNowFunction canUnloadNow = nullptr;
};

QMutex& serversLock()
{
    static QMutex lock;
    return lock;
}

std::vector<LoadedServer>& loadedServers()
{
    static std::vector<LoadedServer> servers;
    return servers;
}

// Records the error for the calling thread and hands back its number, so a failure path can end in
// return fail(...).
HResult fail(HResult number, const QString& description)
{
    setErrorInfo({number, QString::fromLatin1(kSource), description});
    return number;
}

// A registry text value without the terminator the store keeps with it.
QString textOf(const std::optional<RegistryValue>& value)
{
    // A value stored as a path followed by one zero comes back as the bare path. A missing or
    // non-text value gives an empty text, which isFile then rejects.
    if (!value || value->type != RegistryType::Text)
        return {};
    QString text = value->data;
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text.trimmed();
}

QString registeredPath(Hive hive, const Guid& clsid)
{
    return textOf(
        Registry::queryValue(hive, classKeyPath(clsid) + QStringLiteral("\\InprocServer32"), QString()));
}

QString besideExecutable(const QString& libraryName)
{
    // The executable's folder comes from the application object, so there is no fallback without
    // one. With the platform prefix and suffix, "Dorlisk" becomes libDorlisk.so or Dorlisk.dll.
    if (libraryName.isEmpty() || !QCoreApplication::instance())
        return {};
    const QString fileName = QStringLiteral(KELDRO_SHARED_LIBRARY_PREFIX) + libraryName +
                             QStringLiteral(KELDRO_SHARED_LIBRARY_SUFFIX);
    return QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
}

bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The loaded server of the file, loading it on first use. Called with the lock held.
LoadedServer* serverFor(const QString& path, HResult* hr)
{
    // Lookup and storage both use the canonical path, so a relative and an absolute spelling of
    // one file load it only once.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (LoadedServer& server : loadedServers()) {
        if (server.path == canonical)
            return &server;
    }
    auto library = std::make_unique<QLibrary>(canonical);
    // A served library stays mapped once loaded: the Qt runtime keeps pointers into the libraries
    // that used it (font and type registries), which unmapping would leave dangling.
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!library->load()) {
        *hr = fail(
            result::ErrorInDll,
            QStringLiteral("The library \"%1\" could not be loaded: %2").arg(path, library->errorString()));
        return nullptr;
    }
    auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(library->resolve("DllGetClassObject"));
    auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(library->resolve("DllCanUnloadNow"));
    if (!getClassObject) {
        library->unload();
        *hr = fail(
            result::ErrorInDll,
            QStringLiteral("The library \"%1\" does not serve classes (no DllGetClassObject).").arg(path));
        return nullptr;
    }
    // The returned pointer points into the vector, which a later push_back may move, so callers
    // use it only while the lock is held.
    loadedServers().push_back({canonical, std::move(library), getClassObject, canUnloadNow});
    return &loadedServers().back();
}

} // namespace

QString classKeyPath(const Guid& clsid)
{
    return QStringLiteral("Software\\Classes\\CLSID\\") + clsid.toString();
}

QString serverLibraryPath(const Guid& clsid, const QString& fallbackLibrary)
{
    // A per-user registration wins over the machine's. The file beside the executable is tried
    // only when neither registration names an existing file.
    for (Hive hive : {Hive::CurrentUser, Hive::LocalMachine}) {
        const QString registered = registeredPath(hive, clsid);
        // A registration whose file has gone is passed over rather than failing the activation.
        if (isFile(registered))
            return registered;
    }
    const QString beside = besideExecutable(fallbackLibrary);
    return isFile(beside) ? beside : QString();
}

HResult getClassObject(const Guid& clsid, const Guid& iid, void** object, const QString& fallbackLibrary)
{
    if (!object)
        return result::Pointer;
    *object = nullptr;
    const QString path = serverLibraryPath(clsid, fallbackLibrary);
    if (path.isEmpty()) {
        QString description = QStringLiteral("The class %1 is not registered").arg(clsid.toString());
        if (!fallbackLibrary.isEmpty())
            description +=
                QStringLiteral(" and \"%1\" was not found beside the program").arg(fallbackLibrary);
        return fail(result::ClassNotRegistered, description + QLatin1Char('.'));
    }

    // The entry point is copied out before the lock goes. The library call then runs unlocked, so
    // a server that activates classes itself does not wait on this non-recursive mutex.
    DllGetClassObjectFunction entry = nullptr;
    {
        QMutexLocker locker(&serversLock());
        HResult hr = result::Ok;
        LoadedServer* server = serverFor(path, &hr);
        if (!server)
            return hr;
        entry = server->getClassObject;
    }
    // Cleared first so that, after a failure, hasErrorInfo reflects only what the library left.
    // The generic message below is written only when the library left none.
    clearErrorInfo();
    const HResult hr = entry(clsid, iid, object);
    if (failed(hr)) {
        *object = nullptr;
        if (!hasErrorInfo())
            fail(hr, QStringLiteral("The library \"%1\" does not serve the class %2.")
                         .arg(path, clsid.toString()));
    }
    return hr;
}

HResult createInstance(const Guid& clsid, const Guid& iid, void** object, const QString& fallbackLibrary)
{
    if (!object)
        return result::Pointer;
    *object = nullptr;
    ComPtr<IClassFactory> factory;
    const HResult found = getClassObject(clsid, IID_IClassFactory, factory.put(), fallbackLibrary);
    if (failed(found))
        return found;
    // A library may report success yet hand back no factory. That case becomes Unexpected instead
    // of a call through null.
    if (!factory)
        return fail(result::Unexpected,
                    QStringLiteral("The class %1 has no class factory.").arg(clsid.toString()));
    const HResult hr = factory->CreateInstance(nullptr, iid, object);
    if (failed(hr))
        *object = nullptr;
    return hr;
}

int freeUnusedLibraries()
{
    QMutexLocker locker(&serversLock());
    auto& servers = loadedServers();
    int unloaded = 0;
    for (auto it = servers.begin(); it != servers.end();) {
        // Runs under the lock, so no activation can look up or load a server while it is being let
        // go.
        if (it->canUnloadNow && it->canUnloadNow() == result::Ok) {
            it->library->unload();
            it = servers.erase(it);
            ++unloaded;
        } else {
            ++it;
        }
    }
    return unloaded;
}

int loadedLibraryCount()
{
    QMutexLocker locker(&serversLock());
    return static_cast<int>(loadedServers().size());
}

} // namespace platform::com
