/*
 * Turns each due reminder into a firing. Its notify entries are worked off in order: sounds start
 * at once, and each send is awaited before the next entry. Its alert comes when the entries are
 * done or when its kAlertWaitMs wait runs out, whichever is first. Firings queue in m_firings in
 * hand-over order. advance() walks the front firing, onSendAnswered() resumes that walk, and the
 * single-shot m_alertTimer calls showDueAlerts() for alerts whose wait has expired.
 */
#include "app/scheduler/ReminderFiring.h"

#include "app/remote/RemoteSender.h"
#include "app/scheduler/AlertPresenter.h"
#include "app/scheduler/DueTest.h"
#include "app/scheduler/ProgramSound.h"
#include "app/store/NotifyList.h"
#include "app/store/TimeText.h"

#include <QTimer>

namespace scheduler {

ReminderFiring::ReminderFiring(AlertPresenter& alert, QObject* parent)
    : ReminderFiring(alert, remote::RemoteSender::instance(), MediaPlayer(), parent)
{
}

ReminderFiring::ReminderFiring(AlertPresenter& alert, remote::RemoteSender& sender, SoundSlot& media,
                               QObject* parent)
    : QObject(parent), m_alert(alert), m_sender(sender), m_media(media), m_alertTimer(new QTimer(this))
{
    m_alertTimer->setSingleShot(true);
    m_alertTimer->setTimerType(Qt::PreciseTimer);
    connect(m_alertTimer, &QTimer::timeout, this, &ReminderFiring::showDueAlerts);
}

ReminderFiring::~ReminderFiring() = default;

ReminderClock::FireCallback ReminderFiring::fireCallback()
{
    // The callback captures this, so it must not be called after this object is gone.
    return [this](store::ReminderId id, const store::Alarm& snapshot, const DueTime& due) {
        FireReminder(id, snapshot, due);
    };
}

QString ReminderFiring::alertMessage(const QString& description, const DueTime& due, const QLocale& locale)
{
    if (!due.isLate())
        return description;
    const QDate date = due.minute.date();
    const QString clock =
        store::TimeText::clockWithHalf(clockMinuteOf(due.minute), locale.amText(), locale.pmText());
    QString line;
    // A reminder due at 23:58 on 6 March and found at 00:03 on 7 March reads "Due yesterday at"
    // and the clock time.
    if (date == due.tick.date()) {
        line = QStringLiteral("Due at ") + clock;
    } else if (date.addDays(1) == due.tick.date()) {
        line = QStringLiteral("Due yesterday at ") + clock;
    } else {
        const QString day = QString::number(date.day());
        line = QStringLiteral("Due ") + locale.toString(date, QStringLiteral("MMM")) + QLatin1Char(' ') +
               day + OrdinalSuffix(day) + QStringLiteral(" at ") + clock;
    }
    return description.isEmpty() ? line : line + QLatin1Char('\n') + description;
}

void ReminderFiring::FireReminder(store::ReminderId id, const store::Alarm& snapshot, const DueTime& due)
{
    handOver(id, snapshot, alertMessage(snapshot.AlarmDescription(), due),
             store::NotifyList::entries(snapshot.AlarmNotify()));
}

void ReminderFiring::ShowAgain(store::ReminderId id, const store::Alarm& snapshot, const QString& message)
{
    QStringList sounds = store::NotifyList::entries(snapshot.AlarmNotify());
    // Only sound entries are kept, so showing an alert again never repeats a send.
    sounds.removeIf([](const QString& entry) { return !store::NotifyList::isSoundFile(entry); });
    handOver(id, snapshot, message, std::move(sounds));
}

void ReminderFiring::handOver(store::ReminderId id, const store::Alarm& snapshot, QString message,
                              QStringList entries)
{
    Firing firing;
    firing.id = id;
    firing.snapshot = snapshot;
    firing.message = std::move(message);
    firing.entries = std::move(entries);
    // The wait starts at hand-over, so a slow send cannot hold the alert past kAlertWaitMs.
    firing.alertDeadline = QDeadlineTimer(kAlertWaitMs, Qt::PreciseTimer);
    m_firings.push_back(std::move(firing));
    ++m_alertsPending;
    advance();
    aimAlertTimer();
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
            // The walk stops here until onSendAnswered() clears the flag and calls advance()
            // again.
            m_waitingForSend = true;
            m_sender.send(entry, firing.snapshot.AlarmDescription(), this,
                          [this](bool accepted) { onSendAnswered(accepted); });
            break;
        }
        // Every entry is done: the alert comes now unless its wait already brought it.
        if (!firing.alertShown)
            showAlert(firing);
        // A slot on entriesDone that hands over a reminder only queues it, because m_advancing is
        // still set. The loop then takes it next.
        const Firing done = std::move(m_firings.front());
        m_firings.pop_front();
        emit entriesDone(done.id, done.snapshot.AlarmName(), done.sendFailed);
    }
    m_advancing = false;
    aimAlertTimer();
}

void ReminderFiring::showAlert(Firing& firing)
{
    firing.alertShown = true;
    // Callers skip firings whose alert is already shown, so each firing lowers the count once.
    --m_alertsPending;
    const QString name = firing.snapshot.AlarmName();
    const store::ReminderId id = firing.id;
    const bool sendFailed = firing.sendFailed;
    const bool shown = m_alert.showAlert(name, firing.message, sendFailed);
    emit reminderFired(id, name, sendFailed, shown);
}

void ReminderFiring::showDueAlerts()
{
    // In the order the reminders were handed over: an alert never overtakes an earlier one. Each
    // emission may hand over more reminders, so positions are looked up afresh.
    for (size_t i = 0; i < m_firings.size(); ++i) {
        if (m_firings[i].alertShown)
            continue;
        // Every deadline is the same wait from hand-over, so deadlines grow along the queue. Once
        // one has not expired, no later one has either.
        if (!m_firings[i].alertDeadline.hasExpired())
            break;
        showAlert(m_firings[i]);
    }
    aimAlertTimer();
}

void ReminderFiring::aimAlertTimer()
{
    for (const Firing& firing : m_firings) {
        if (!firing.alertShown) {
            // This aims at the first unshown firing, whose deadline is the earliest. An expired
            // deadline gives 0, so the timer fires at once.
            m_alertTimer->start(static_cast<int>(std::max<qint64>(0, firing.alertDeadline.remainingTime())));
            return;
        }
    }
    m_alertTimer->stop();
}

void ReminderFiring::onSendAnswered(bool accepted)
{
    m_waitingForSend = false;
    if (!accepted && !m_firings.empty()) {
        // Only the front firing can have a send out, since the walk never passes it while one is
        // pending.
        Firing& firing = m_firings.front();
        const bool alreadyMarked = firing.sendFailed;
        firing.sendFailed = true;
        // The alert is shown again, marked, once per firing. Later failed sends only keep the
        // mark.
        if (firing.alertShown && !alreadyMarked) {
            // The alert went up before this send answered: show it again, marked.
            const QString name = firing.snapshot.AlarmName();
            const store::ReminderId id = firing.id;
            const bool shown = m_alert.showAlert(name, firing.message, true);
            emit alertMarked(id, name, shown);
        }
    }
    advance();
}

} // namespace scheduler
