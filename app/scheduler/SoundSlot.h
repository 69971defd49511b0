#pragma once

#include <QObject>
#include <QString>

namespace scheduler {

// The program's media player slot as its users see it: it holds the last sound started, so that
// the sound goes on after the firing (or the wizard's preview) that started it; starting a sound
// replaces and releases the previous one. User-interface thread only.
class SoundSlot : public QObject
{
public:
    explicit SoundSlot(QObject* parent = nullptr) : QObject(parent) {}

    // Starts a sound entry (a path or an address) in place of the previous one; returns at once.
    // False when no player could be made (the previous sound then goes on). A missing or unplayable
    // file is not checked here: it ends that sound only.
    virtual bool play(const QString& entry) = 0;
    // The last sound is playing (one that came to its end is not).
    virtual bool isPlaying() const = 0;
    // Stops and releases the last sound.
    virtual void release() = 0;
};

} // namespace scheduler
