#include "app/online/OnlineModule.h"

#include "app/online/OnlineExports.h"
#include "app/remote/HttpsTransport.h"
#include "app/scheduler/SoundSlot.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QtDebug>
#include <mutex>

namespace online {
namespace {

struct Loaded
{
    std::mutex mutex;
    bool tried = false;
    // Never unloaded (destroying a QLibrary leaves it loaded): objects it made live until the
    // application ends.
    QLibrary library;
    const Entries* entries = nullptr;
    QString error;
};

Loaded& loaded()
{
    static Loaded instance;
    return instance;
}

// The library's entries, loading it on first use; null when it cannot be loaded. A library that
// failed to load is not tried again in this run.
const Entries* entries()
{
    Loaded& state = loaded();
    std::lock_guard lock(state.mutex);
    if (state.tried)
        return state.entries;
    state.tried = true;
    state.library.setFileName(modulePath());
    if (!state.library.load()) {
        state.error = QStringLiteral("The network and sound support (%1) could not be loaded: %2")
                          .arg(QDir::toNativeSeparators(modulePath()), state.library.errorString());
        // Said once where an administrator looks; each send that fails carries it too.
        qWarning().noquote() << state.error;
        return nullptr;
    }
    const auto function = reinterpret_cast<EntriesFunction>(state.library.resolve(kEntriesSymbol));
    const Entries* found = function ? function() : nullptr;
    if (!found || found->interfaceVersion != kInterfaceVersion || !found->createHttpsTransport ||
        !found->createSoundSlot) {
        state.error = QStringLiteral("The network and sound support (%1) belongs to another version "
                                     "of the program.")
                          .arg(QDir::toNativeSeparators(modulePath()));
        qWarning().noquote() << state.error;
        return nullptr;
    }
    state.entries = found;
    return found;
}

} // namespace

QString modulePath()
{
    const QString fileName = QStringLiteral(KELDRO_MODULE_PREFIX "KeldroOnline" KELDRO_MODULE_SUFFIX);
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}

std::unique_ptr<remote::HttpsTransport>
createHttpsTransport(const std::optional<QByteArray>& trustedAuthoritiesPem)
{
    const Entries* found = entries();
    if (!found)
        return nullptr;
    return std::unique_ptr<remote::HttpsTransport>(
        found->createHttpsTransport(trustedAuthoritiesPem ? &*trustedAuthoritiesPem : nullptr));
}

scheduler::SoundSlot* createSoundSlot(QObject* parent)
{
    const Entries* found = entries();
    return found ? found->createSoundSlot(parent) : nullptr;
}

QString loadError()
{
    Loaded& state = loaded();
    std::lock_guard lock(state.mutex);
    return state.error;
}

} // namespace online
