#pragma once

#include "app/scheduler/ReminderClock.h"
#include "app/store/Alarm.h"

#include <QObject>
#include <QStringList>
#include <deque>

namespace remote {
class RemoteSender;
}

namespace scheduler {

class AlertPresenter;
class MediaPlayerSlot;

// What happens when a reminder comes due. FireReminder carries out the reminder's notification
// list entry by entry, strictly in order: a sound entry starts playing in the media player slot, any
// other entry is a destination that gets the reminder's description through the send-reminder web
// service. Then the alert shows the name and the description, marked when any send failed.
//
// The sends run on the send thread, so FireReminder returns at once and the user-interface thread
// keeps serving events; the order stays exact all the same: each send finishes before the next
// entry starts (a sound after a send starts when the send has answered), the alert comes after
// every entry of its reminder, and reminders handed over one after the other (the reminders of one
// tick, in collection order) fire one after the other. A sound that cannot be played, or a player
// that cannot be made, never stops a firing, nor does an alert that cannot be shown stop the next.
class ReminderFiring : public QObject
{
    Q_OBJECT

public:
    // With the program's media player slot and remote sender.
    explicit ReminderFiring(AlertPresenter& alert, QObject* parent = nullptr);
    ReminderFiring(AlertPresenter& alert, remote::RemoteSender& sender, MediaPlayerSlot& media,
                   QObject* parent = nullptr);
    ~ReminderFiring() override;

    // Fires a due reminder from the copy of its fields taken at the tick. Returns at once.
    void FireReminder(int index, const store::Alarm& snapshot);

    // FireReminder as the clock's fire callback.
    ReminderClock::FireCallback fireCallback();

    // Reminders handed over whose alert has not come yet.
    int pending() const { return static_cast<int>(m_firings.size()); }

signals:
    // After the alert of a reminder was shown (or failed to show).
    void reminderFired(int index, const QString& name, bool sendFailed, bool alertShown);

private:
    struct Firing
    {
        int index = 0;
        store::Alarm snapshot;
        QStringList entries;
        int next = 0;
        bool sendFailed = false;
    };

    void advance();
    void onSendAnswered(bool accepted);

    AlertPresenter& m_alert;
    remote::RemoteSender& m_sender;
    MediaPlayerSlot& m_media;
    std::deque<Firing> m_firings;
    bool m_advancing = false;
    bool m_waitingForSend = false;
};

} // namespace scheduler
