#pragma once

#include "app/scheduler/ReminderClock.h"
#include "app/store/Alarm.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <deque>

class QTimer;

namespace remote {
class RemoteSender;
}

namespace scheduler {

class AlertPresenter;
class SoundSlot;

// What happens when a reminder comes due. FireReminder carries out the reminder's notification
// list entry by entry, strictly in order: a sound entry starts playing in the media player slot, any
// other entry is a destination that gets the reminder's description through the send-reminder web
// service. The alert shows the name and the description, marked when any send failed; a reminder
// caught up late has a first line above its description saying when it was due (the sends carry
// the description unchanged).
//
// The alert comes when the reminder's entries are done, or kAlertWaitMs after the reminder was
// handed over, whichever is first, so a service that does not answer never keeps it off the
// screen. Entries still to do go on behind it, and a send that fails after the alert is up shows
// the alert again with its error marks on (the alert library re-uses its window).
//
// The sends run on the send thread, so FireReminder returns at once and the user-interface thread
// keeps serving events; the order stays exact all the same: each send finishes before the next
// entry starts (a sound after a send starts when the send has answered), alerts come in the order
// the reminders were handed over, and the entries of reminders handed over one after the other (the
// reminders of one tick, in collection order) are done one reminder after the other. A sound that
// cannot be played, or a player that cannot be made, never stops a firing, nor does an alert that
// cannot be shown stop the next.
class ReminderFiring : public QObject
{
    Q_OBJECT

public:
    // The longest a reminder's alert waits for its entries.
    static constexpr int kAlertWaitMs = 5000;

    // With the program's media player slot and remote sender.
    explicit ReminderFiring(AlertPresenter& alert, QObject* parent = nullptr);
    ReminderFiring(AlertPresenter& alert, remote::RemoteSender& sender, SoundSlot& media,
                   QObject* parent = nullptr);
    ~ReminderFiring() override;

    // Fires a due reminder from the copy of its fields taken at the tick. Returns at once.
    void FireReminder(store::ReminderId id, const store::Alarm& snapshot, const DueTime& due = DueTime());
    // Brings a snoozed reminder's alert back: its sounds play again, in their order, and the alert
    // shows the message given; nothing is sent again. Waits its turn behind the reminders handed
    // over before it, as FireReminder does. Returns at once.
    void ShowAgain(store::ReminderId id, const store::Alarm& snapshot, const QString& message);

    // FireReminder as the clock's fire callback.
    ReminderClock::FireCallback fireCallback();

    // Reminders handed over whose alert has not come yet.
    int pending() const { return m_alertsPending; }
    // Reminders handed over whose entries are not all done yet.
    int working() const { return static_cast<int>(m_firings.size()); }

    // The alert's text for a reminder: its description, below a line saying when it was due when it
    // comes late ("Due at 9:30 AM", or "Due yesterday at 9:30 AM"). Half-day designators in the
    // user's language, as on the clock label.
    static QString alertMessage(const QString& description, const DueTime& due,
                                const QLocale& locale = QLocale());

signals:
    // After the alert of a reminder was shown (or failed to show).
    void reminderFired(store::ReminderId id, const QString& name, bool sendFailed, bool alertShown);
    // A send of a reminder failed after its alert was up, and the alert was shown again marked.
    void alertMarked(store::ReminderId id, const QString& name, bool alertShown);
    // All entries of a reminder are done.
    void entriesDone(store::ReminderId id, const QString& name, bool sendFailed);

private:
    void handOver(store::ReminderId id, const store::Alarm& snapshot, QString message, QStringList entries);

    struct Firing
    {
        store::ReminderId id;
        store::Alarm snapshot;
        QString message; // what the alert shows
        QStringList entries;
        int next = 0;
        bool sendFailed = false;
        bool alertShown = false; // shown, or tried
        QDeadlineTimer alertDeadline;
    };

    void advance();
    void onSendAnswered(bool accepted);
    void showAlert(Firing& firing);
    void showDueAlerts();
    void aimAlertTimer();

    AlertPresenter& m_alert;
    remote::RemoteSender& m_sender;
    SoundSlot& m_media;
    QTimer* m_alertTimer;
    std::deque<Firing> m_firings;
    int m_alertsPending = 0;
    bool m_advancing = false;
    bool m_waitingForSend = false;
};

} // namespace scheduler
