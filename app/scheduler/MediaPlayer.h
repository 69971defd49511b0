#pragma once

#include "app/scheduler/SoundSlot.h"

#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

namespace scheduler {

// The media player slot over Qt Multimedia: starting a sound creates a new player, which replaces
// and releases the previous one. The program reaches it through the media part it loads with its
// first sound (see ProgramSound.h). User-interface thread only.
class MediaPlayerSlot : public SoundSlot
{
    Q_OBJECT

public:
    // Makes a player with its audio output, owned by `parent`; null when none can be made.
    using Factory = std::function<QMediaPlayer*(QObject* parent)>;

    explicit MediaPlayerSlot(QObject* parent = nullptr);
    ~MediaPlayerSlot() override;

    // Creates a player for a sound entry (a path or an address), stores it here in place of the
    // previous one and starts playback; returns at once. False when no player could be made (the
    // previous player is then kept). A missing or unplayable file is not checked here: its player reports
    // the error, and nothing else happens.
    bool play(const QString& entry) override;
    bool isPlaying() const override;

    // The last player, or null.
    QMediaPlayer* player() const { return m_player; }
    // Stops and releases the last player.
    void release() override;

    void setFactory(Factory factory);
    static QMediaPlayer* createDefaultPlayer(QObject* parent);

    // Where a sound entry points: an absolute path (also a drive-letter path) as a local file, a
    // text with a scheme as that address, anything else as a local file name.
    static QUrl sourceFor(const QString& entry);

signals:
    // A player was made for the entry and told to play.
    void started(const QString& entry, QMediaPlayer* player);

private:
    Factory m_factory;
    QPointer<QMediaPlayer> m_player;
};

} // namespace scheduler
