#pragma once

#include <QObject>
#include <memory>

namespace scheduler {

// Tells when the computer is about to sleep and when it has woken, where the system announces it
// (logind's PrepareForSleep signal on the system bus, on Linux). Where nothing announces it, or
// the announcer is not running, no signal ever comes; the clock then notices the gap at its next
// tick. User-interface thread only.
class SleepWatch : public QObject
{
    Q_OBJECT

public:
    explicit SleepWatch(QObject* parent = nullptr);
    ~SleepWatch() override;

    // True when the system's announcements reach this watch.
    bool isWatching() const { return m_watching; }

signals:
    void goingToSleep();
    void woke();

private slots:
    // Where the platform's announcement arrives: true before sleep, false after waking.
    void onPrepareForSleep(bool sleeping);

private:
    bool watchPlatform(); // chosen when built
    bool m_watching = false;
};

} // namespace scheduler
