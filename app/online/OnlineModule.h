#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace remote {
class HttpsTransport;
}
namespace scheduler {
class SoundSlot;
}

// The program's online and media part: the library (KeldroOnline, beside the program) that brings
// Qt Network and Qt Multimedia with it. A reminder program spends most of its life waiting in the
// tray, so these are loaded at the first request or sound rather than at start-up. Any thread.
namespace online {

// The file name of the library, beside the program.
QString modulePath();

// A transport for HTTPS requests, trusting the authorities of the PEM text (the system's when none
// is given). Null when the library cannot be loaded.
std::unique_ptr<remote::HttpsTransport>
createHttpsTransport(const std::optional<QByteArray>& trustedAuthoritiesPem);

// A media player slot owned by `parent`. Null when the library cannot be loaded.
// User-interface thread only.
scheduler::SoundSlot* createSoundSlot(QObject* parent);

// Why the library could not be loaded; empty when it was.
QString loadError();

} // namespace online
