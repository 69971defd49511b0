/*
 * Plays sound entries through Qt Multimedia, one player at a time. play() asks the factory for a
 * fresh player, and only when one is made does it release the previous player and keep the new
 * one. sourceFor() turns each entry into the URL the player loads.
 */
#include "app/scheduler/MediaPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QRegularExpression>

namespace scheduler {

MediaPlayerSlot::MediaPlayerSlot(QObject* parent)
    : SoundSlot(parent), m_factory(&MediaPlayerSlot::createDefaultPlayer)
{
}

MediaPlayerSlot::~MediaPlayerSlot()
{
    release();
}

QMediaPlayer* MediaPlayerSlot::createDefaultPlayer(QObject* parent)
{
    auto* player = new QMediaPlayer(parent);
    // A player whose backend is unavailable is discarded; play() then returns false and the
    // current sound keeps playing.
    if (!player->isAvailable()) {
        delete player;
        return nullptr;
    }
    player->setAudioOutput(new QAudioOutput(player));
    return player;
}

void MediaPlayerSlot::setFactory(Factory factory)
{
    // An empty factory falls back to the default, so m_factory is never empty when play() calls
    // it.
    m_factory = factory ? std::move(factory) : Factory(&MediaPlayerSlot::createDefaultPlayer);
}

QUrl MediaPlayerSlot::sourceFor(const QString& entry)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (entry.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(entry);
    // A drive-letter path such as C:\a.wav would otherwise parse with the scheme "c". Backslashes
    // become slashes before it is made a local file.
    if (driveLetter.match(entry).hasMatch())
        return QUrl::fromLocalFile(QString(entry).replace(QLatin1Char('\\'), QLatin1Char('/')));
    const QUrl url(entry, QUrl::StrictMode);
    // A one-letter scheme is not taken as an address.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(entry);
}

bool MediaPlayerSlot::play(const QString& entry)
{
    QMediaPlayer* next = m_factory(this);
    if (!next)
        return false; // the previous sound, if any, goes on
    release();
    m_player = next;
    // Errors of a missing or unplayable file end that sound only; the player stays until replaced.
    next->setSource(sourceFor(entry));
    next->play();
    emit started(entry, next);
    return true;
}

bool MediaPlayerSlot::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

void MediaPlayerSlot::release()
{
    if (QMediaPlayer* previous = m_player.data()) {
        // The pointer is cleared before stop() and delete, so nothing reached from stop() finds
        // the dying player.
        m_player = nullptr;
        previous->stop();
        delete previous;
    }
}

} // namespace scheduler
