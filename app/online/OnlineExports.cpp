#include "app/online/OnlineExports.h"

#include "app/remote/NetworkTransport.h"
#include "app/scheduler/MediaPlayer.h"

namespace {

remote::HttpsTransport* createHttpsTransport(const QByteArray* pem)
{
    return new remote::NetworkTransport(
        remote::NetworkTransport::authoritiesFromPem(pem ? std::optional<QByteArray>(*pem) : std::nullopt));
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
