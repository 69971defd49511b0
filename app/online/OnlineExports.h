#pragma once

// The entry points of the online and media library, looked up by name when it is loaded.

#include "app/online/OnlineModule.h"

#include <QtGlobal>

namespace online {

// Which build of the entry points a library holds: a program loads only its own.
inline constexpr int kInterfaceVersion = 1;

struct Entries
{
    int interfaceVersion;
    // `pem` null: the system's authorities. The caller owns the result.
    remote::HttpsTransport* (*createHttpsTransport)(const QByteArray* pem);
    // Owned by `parent`.
    scheduler::SoundSlot* (*createSoundSlot)(QObject* parent);
};

// The name of the one exported function, which returns the library's entries.
inline constexpr const char kEntriesSymbol[] = "keldro_online_entries";
using EntriesFunction = const Entries* (*)();

} // namespace online
