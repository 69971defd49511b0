/*
 * Exports the constant entry table that the program resolves by name after loading this library:
 * the interface version it checks, and the two factories it calls to make an HTTPS transport and a
 * sound slot.
 */
#include "app/online/OnlineExports.h"

#include "app/remote/NetworkTransport.h"
#include "app/scheduler/MediaPlayer.h"

namespace {

remote::HttpsTransport* createHttpsTransport(const QByteArray* pem)
{
    // An empty or unreadable text names no authority, and so trusts none.
    std::optional<QList<QSslCertificate>> authorities;
    // Without a text the list stays unset, which the table's contract reads as the system's
    // authorities.
    if (pem)
        authorities = QSslCertificate::fromData(*pem, QSsl::Pem);
    return new remote::NetworkTransport(std::move(authorities));
}

scheduler::SoundSlot* createSoundSlot(QObject* parent)
{
    return new scheduler::MediaPlayerSlot(parent);
}

const online::Entries kEntries{online::kInterfaceVersion, &createHttpsTransport, &createSoundSlot};

} // namespace

extern "C" Q_DECL_EXPORT const online::Entries* keldro_online_entries()
{
    return &kEntries;
}
