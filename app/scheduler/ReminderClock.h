#pragma once

#include "app/scheduler/DueTest.h"
#include "app/scheduler/LocalZone.h"
#include "app/store/ReminderBook.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

namespace scheduler {

class WallClock;

// When a reminder handed to the firing was due.
struct DueTime
{
    QDateTime minute; // the minute it was due in
    QDateTime tick;   // the minute of the tick that found it due
    // Caught up after a gap: due in a minute in which no tick came.
    bool isLate() const { return minute.isValid() && tick.isValid() && minute < tick; }
};

// The clock timer of the main window. The first evaluation comes at the first start of a minute
// after start(), then one at the start of every minute of the wall clock (each tick is scheduled
// for the next minute start, so the ticks never drift). Each tick refreshes the clock label and
// tests every reminder of the book, in collection order, against the minute of the tick; every due
// reminder is handed to the fire callback with its identity and a copy of its fields. A reminder
// fires at most once for a given date and clock minute while the program runs, so a clock set back,
// or the repeated hour at the end of daylight-saving time, does not fire it twice.
//
// Minutes in which no tick came (the computer asleep, the clock set forward, a tick held up past
// its minute) are caught up by the next tick: every reminder due in a skipped minute of the last
// day (kCatchUpWindowSecs) fires once, late, for the latest such minute, in the order of those
// minutes (collection order within a minute) and before the reminders due in the tick's own minute. A
// reminder due in the tick's own minute fires for that minute only. Every skipped minute a reminder
// was due in counts as fired, so a clock set back afterwards brings none of them again. Minutes
// before start() are caught up only when the program says from where (catchUpSince()).
class ReminderClock : public QObject
{
    Q_OBJECT

public:
    // How far back a gap is caught up.
    static constexpr qint64 kCatchUpWindowSecs = 24 * 60 * 60;

    using FireCallback =
        std::function<void(store::ReminderId id, const store::Alarm& snapshot, const DueTime& due)>;

    ReminderClock(const WallClock& clock, const store::ReminderBook& book, QObject* parent = nullptr);

    // FireReminder: called for each due reminder, in collection order.
    void setFireCallback(FireCallback callback);

    // Enables the timer (the first evaluation at the next start of a minute, or at once when the
    // clock stands at second 00).
    void start();
    void stop();
    bool isActive() const;

    // Tests every reminder against one minute, as a tick does; when the minute tested before is
    // given, the minutes skipped since it are caught up first. Public for tests and benchmarks.
    void evaluate(const QDateTime& minute, const QDateTime& previousMinute = QDateTime());

    // The computer woke from sleep: the tick runs at once (catching up on what was due while it
    // slept) and the timer is aimed at the next minute start again. Does nothing when stopped.
    void wake();

    // At start-up, once the reminders are loaded: the minutes after `lastChecked` (the last minute
    // an earlier run tested) are caught up as a gap is, within kCatchUpWindowSecs, and the current
    // minute is tested, so the first tick of the run does not test it again. Nothing when
    // `lastChecked` is invalid or not before the current minute.
    void catchUpSince(const QDateTime& lastChecked);

    // The start of the minute the last tick tested, in local time; nothing before the first tick.
    QDateTime lastMinute() const;

    // The clock label: "Mar 7th 2026 7:05 PM", month name and day-half designators in the user's
    // language.
    static QString clockLabelText(const QDateTime& now, const QLocale& locale = QLocale());

signals:
    // Each tick's label text (made only while something listens).
    void clockLabelChanged(const QString& text);
    // After each tick's walk, with the minute that was tested.
    void ticked(const QDateTime& minute);
    // A tick found the wall clock elsewhere than a minute after the last tick: minutes were skipped
    // (a sleep, the clock set forward) or the clock went back.
    void clockJumped();

private slots:
    void onTimeout();

private:
    void tick();
    // The walk of one minute; `local` is the same minute as a local date and time where one was
    // made already, `previousMSecs` the minute tested before where minutes were skipped since.
    void evaluate(const LocalZone::Minute& minute, std::optional<qint64> previousMSecs, QDateTime local);
    // Aims the timer at the next start of a minute after `nowMSecs`; the minute that began at
    // `minuteMSecs` marks where the clock's minutes start.
    void scheduleNext(qint64 nowMSecs, qint64 minuteMSecs);
    // Sets the timer to run out once, after `waitMs`.
    void aimOnce(int waitMs);
    bool hasFired(store::ReminderId id, qint64 wallMinute) const;
    void remember(store::ReminderId id, qint64 wallMinute);
    void forgetOldFirings(qint64 currentWallMinute);

    const WallClock& m_clock;
    QTimer* m_timer; // tmrClock
    LocalZone* m_zone;
    const store::ReminderBook& m_book;
    FireCallback m_fire;
    // The start of the last tick's minute, and of the minute in which start() was called, as
    // milliseconds since the epoch; nothing before the first tick or start().
    std::optional<qint64> m_lastMinuteMSecs;
    std::optional<qint64> m_startedMinuteMSecs;
    bool m_running = false;
    DueRuleCache m_rules;
    // Wall-clock minutes in which each reminder fired.
    QHash<store::ReminderId, QList<qint64>> m_fired;
    qint64 m_lastForgotten = 0;
};

} // namespace scheduler
