#pragma once

#include "app/scheduler/ReminderClock.h"
#include "app/snooze/CheckedMinute.h"
#include "app/snooze/ShownAlerts.h"
#include "app/snooze/SnoozeList.h"

#include <QObject>
#include <QSet>
#include <functional>

class QTimer;

namespace scheduler {
class WallClock;
}

namespace snooze {

// Snoozed alerts, and the reminders due while the program was not running.
//
// Every due reminder passes through here on its way from the clock to the firing (fireCallback):
// the minute the clock tested is kept, and the alert is noted by its texts, so that a snooze of it
// is known to be this reminder's. A snooze (snooze()) is kept until its time; then the alert comes
// back through the return callback with the reminder's name and description as the book holds them
// now, below the line "Snoozed from 9:30 AM", and can be snoozed again. A snooze of a reminder that
// is deleted goes with it.
//
// The snoozes and the last minute tested are kept in the snoozes file (SnoozeFile): written at each
// snooze, when a snooze comes back, when something fires (before it fires, so that a kill right
// after the firing does not bring it again), and by keep() at the end of the run and before the
// computer sleeps; never each minute. At the next start (start()) the clock catches up from that
// minute, and snoozes whose time passed meanwhile come back at once, the others at their time.
// A minute an earlier run tested fires nothing again, even when the clock was set back between the
// runs, unless its reminder was made or changed in this run.
//
// One single-shot timer waits for the next snooze; it is aimed anew when the wall clock jumps
// (clockMoved()). Nothing comes back before the book has been loaded.
class SnoozeKeeper : public QObject
{
    Q_OBJECT

public:
    // Hands a snoozed alert back: the reminder, its record now, and the alert's message.
    using ReturnCallback =
        std::function<void(store::ReminderId id, const store::Alarm& snapshot, const QString& message)>;

    // The longest snooze taken.
    static constexpr int kMaxMinutes = 24 * 60;

    SnoozeKeeper(const scheduler::WallClock& clock, const store::ReminderBook& book, QString path,
                 QObject* parent = nullptr);
    ~SnoozeKeeper() override;

    const QString& path() const { return m_path; }

    // Reads the snoozes file, at start-up. The minute from which the clock is to catch up on what
    // fell due while the program was not running; invalid when there is nothing to catch up (no
    // file: the first start; a file that keeps no minute; a clock now behind it).
    QDateTime start();

    // The clock's fire callback, passing each due reminder on to `fire`.
    scheduler::ReminderClock::FireCallback fireCallback(scheduler::ReminderClock::FireCallback fire);
    void setReturnCallback(ReturnCallback callback);

    // The user snoozed the alert with these texts for so many minutes. False when the snooze
    // cannot be kept (an alert not handed over from here, a length out of range): the alert then
    // stays on screen. A snooze of a reminder deleted since its alert came is taken, and nothing
    // comes back.
    bool snooze(const QString& title, const QString& message, int minutes);

    // When the reminder's snoozed alert comes back; invalid when none is pending.
    QDateTime snoozedUntil(store::ReminderId id) const;
    // "Snoozed until 9:45 AM" for a reminder with a pending snooze; empty otherwise.
    QString noteFor(store::ReminderId id) const;
    const std::vector<PendingSnooze>& pending() const { return m_snoozes.all(); }
    // The last minute tested, as kept.
    const QDateTime& lastChecked() const { return m_checked.minute(); }

    // Writes the file with the last minute the clock tested (invalid: the clock has not tested one
    // yet), at the end of the run and before the computer sleeps. False when it could not be
    // written.
    bool keep(const QDateTime& lastTested);

public slots:
    // The wall clock jumped (a sleep, a change of the clock): what is due comes back, the timer is
    // aimed anew.
    void clockMoved();

signals:
    // A reminder's pending snooze came, went or changed.
    void snoozeChanged(store::ReminderId id);

private:
    void bookLoaded();
    void reminderRemoved(store::ReminderId id);
    void returnDue();
    void aim();
    bool save();

    const scheduler::WallClock& m_clock;
    const store::ReminderBook& m_book;
    QString m_path;
    QTimer* m_timer; // tmrSnooze
    ReturnCallback m_return;
    SnoozeList m_snoozes;
    ShownAlerts m_shown;
    CheckedMinute m_checked;
    // Reminders made or changed in this run while minutes of an earlier run may come again.
    QSet<store::ReminderId> m_touched;
    bool m_bookLoaded = false;
    bool m_saveFailureTold = false;
};

} // namespace snooze
