#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

namespace scheduler {

// The user's time zone, as the clock's minutes see it. Turning an instant into local time normally
// makes the system check whether the zone was changed (on Linux the C library looks at the zone's
// file each time). Where the platform can tell when that file changes, the zone is read again only
// after a change, once watch() has started watching; until then, and where nothing can watch,
// every conversion checks the zone, so a zone changed while the program runs is always followed.
// User-interface thread only.
class LocalZone : public QObject
{
    Q_OBJECT

public:
    // The local minute an instant falls in.
    struct Minute
    {
        qint64 startMSecs = 0; // the instant the minute starts, since the epoch
        qint64 julianDay = 0;  // its local date
        int clockMinute = 0;   // its local clock minute, 0..1439
        // The wall-clock minute as one number: the same for both passes through a repeated hour.
        qint64 wallMinute() const { return julianDay * 1440 + clockMinute; }
    };

    explicit LocalZone(QObject* parent = nullptr);
    ~LocalZone() override;

    Minute minuteOf(qint64 msecsSinceEpoch);

    // Starts watching the zone's file, where the platform can; does nothing once it watches.
    void watch();
    bool isWatching() const;

    // The file that holds the zone: the system's unless a test gives another before watch().
    void setZoneFile(const QString& path);

    // The same, read through Qt's own conversion, which checks the zone each time.
    static Minute checkedMinuteOf(qint64 msecsSinceEpoch);
    // The minute a date and time falls in, as the date and time gives it.
    static Minute minuteOfTime(const QDateTime& time);

signals:
    // The watch saw the zone's file change: the next conversion reads the zone again.
    void changed();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace scheduler
