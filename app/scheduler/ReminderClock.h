#pragma once

#include "app/scheduler/DueTest.h"
#include "app/store/Alarms.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

namespace scheduler {

class WallClock;

// The clock timer of the main window. The first evaluation comes at the first start of a minute
// after start(), then one at the start of every minute of the wall clock (each tick is scheduled
// for the next minute start, so the ticks never drift). Each tick refreshes the clock label and
// tests every reminder, in collection order, against the minute of the tick; every due reminder is
// handed to the fire callback with a copy of its fields. A reminder fires at most once for a given
// date and clock minute while the program runs, so a clock set back, or the repeated hour at the
// end of daylight-saving time, does not fire it twice.
class ReminderClock : public QObject
{
    Q_OBJECT

public:
    using FireCallback = std::function<void(int index, const store::Alarm& snapshot)>;
    using AlarmsProvider = std::function<const store::Alarms&()>;

    explicit ReminderClock(const WallClock& clock, QObject* parent = nullptr);

    // Where the reminders come from; by default the program-wide AllAlarms.
    void setAlarmsProvider(AlarmsProvider provider);
    // FireReminder: called for each due reminder, in collection order.
    void setFireCallback(FireCallback callback);

    // Enables the timer (the first evaluation at the next start of a minute, or at once when the
    // clock stands at second 00).
    void start();
    void stop();
    bool isActive() const;

    // Tests every reminder against one minute, as a tick does. Public for tests and benchmarks.
    void evaluate(const QDateTime& minute);

    // The clock label: "Mar 7th 2026 7:05 PM", month name and day-half designators in the user's
    // language.
    static QString clockLabelText(const QDateTime& now, const QLocale& locale = QLocale());

signals:
    void clockLabelChanged(const QString& text);
    // After each tick's walk, with the minute that was tested.
    void ticked(const QDateTime& minute);

private slots:
    void onTimeout();

private:
    void scheduleNext(const QDateTime& now);
    bool alreadyFired(const QString& key, const QDateTime& minute);

    const WallClock& m_clock;
    QTimer* m_timer; // tmrClock
    AlarmsProvider m_alarms;
    FireCallback m_fire;
    QDateTime m_lastMinute;
    DueRuleCache m_rules;
    // Wall-clock minutes in which each reminder (by folded key) fired.
    QHash<QString, QList<qint64>> m_fired;
    qint64 m_lastForgotten = 0;
};

} // namespace scheduler
