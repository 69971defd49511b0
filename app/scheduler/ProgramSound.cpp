#include "app/scheduler/ProgramSound.h"

#include "app/online/OnlineModule.h"

#include <QCoreApplication>
#include <QPointer>

namespace scheduler {
namespace {

// Stands for the media part's slot until the first sound, and then passes everything on to it.
class ProgramSound final : public SoundSlot
{
public:
    explicit ProgramSound(QObject* parent) : SoundSlot(parent) {}

    bool play(const QString& entry) override
    {
        if (!m_slot)
            m_slot = online::createSoundSlot(this);
        return m_slot && m_slot->play(entry);
    }
    bool isPlaying() const override { return m_slot && m_slot->isPlaying(); }
    void release() override
    {
        if (m_slot)
            m_slot->release();
    }

private:
    QPointer<SoundSlot> m_slot;
};

} // namespace

SoundSlot& MediaPlayer()
{
    static QPointer<SoundSlot> slot;
    if (!slot)
        slot = new ProgramSound(QCoreApplication::instance());
    return *slot;
}

} // namespace scheduler
