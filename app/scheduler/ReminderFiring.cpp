#include "app/scheduler/ReminderFiring.h"

#include "app/remote/RemoteSender.h"
#include "app/scheduler/AlertPresenter.h"
#include "app/scheduler/MediaPlayer.h"
#include "app/store/NotifyList.h"

namespace scheduler {

ReminderFiring::ReminderFiring(AlertPresenter& alert, QObject* parent)
    : ReminderFiring(alert, remote::RemoteSender::instance(), MediaPlayer(), parent)
{
}

ReminderFiring::ReminderFiring(AlertPresenter& alert, remote::RemoteSender& sender, MediaPlayerSlot& media,
                               QObject* parent)
    : QObject(parent), m_alert(alert), m_sender(sender), m_media(media)
{
}

ReminderFiring::~ReminderFiring() = default;

ReminderClock::FireCallback ReminderFiring::fireCallback()
{
    return [this](int index, const store::Alarm& snapshot) { FireReminder(index, snapshot); };
}

void ReminderFiring::FireReminder(int index, const store::Alarm& snapshot)
{
    Firing firing;
    firing.index = index;
    firing.snapshot = snapshot;
    firing.entries = store::NotifyList::entries(snapshot.AlarmNotify());
    m_firings.push_back(std::move(firing));
    advance();
}

void ReminderFiring::advance()
{
    // One walk at a time: a reminder handed over during the walk, or while a send is out, joins
    // the queue and is taken when its turn comes.
    if (m_advancing || m_waitingForSend)
        return;
    m_advancing = true;
    while (!m_firings.empty()) {
        Firing& firing = m_firings.front();
        if (firing.next < firing.entries.size()) {
            const QString entry = firing.entries.at(firing.next++);
            if (store::NotifyList::isSoundFile(entry)) {
                m_media.play(entry);
                continue;
            }
            m_waitingForSend = true;
            m_sender.send(entry, firing.snapshot.AlarmDescription(), this,
                          [this](bool accepted) { onSendAnswered(accepted); });
            break;
        }
        const Firing done = std::move(firing);
        m_firings.pop_front();
        const bool shown =
            m_alert.showAlert(done.snapshot.AlarmName(), done.snapshot.AlarmDescription(), done.sendFailed);
        emit reminderFired(done.index, done.snapshot.AlarmName(), done.sendFailed, shown);
    }
    m_advancing = false;
}

void ReminderFiring::onSendAnswered(bool accepted)
{
    m_waitingForSend = false;
    if (!accepted && !m_firings.empty())
        m_firings.front().sendFailed = true;
    advance();
}

} // namespace scheduler
