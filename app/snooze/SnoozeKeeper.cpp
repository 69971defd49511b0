/*
 * Sits between the reminder clock and the firing. The wrapped fire callback skips minutes an
 * earlier run tested, keeps and saves the minute, notes the alert's texts, then fires. snooze()
 * turns those texts back into a reminder and a due minute and adds a pending snooze. The
 * single-shot timer, aimed by aim(), leads to returnDue(), which saves and hands each due snooze
 * back through m_return. start() reads the file and fixes the earlier run's minute.
 */
#include "app/snooze/SnoozeKeeper.h"

#include "app/scheduler/ReminderFiring.h"
#include "app/scheduler/WallClock.h"
#include "app/snooze/SnoozeFile.h"
#include "app/snooze/SnoozeText.h"
#include "app/store/ReminderBook.h"

#include <QTimer>
#include <cstdio>

namespace snooze {
namespace {

// The longest a timer is set for; a snooze further away is aimed at again then.
constexpr qint64 kLongestWaitMs = 24ll * 60 * 60 * 1000;

void report(const QString& message)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    std::fflush(stderr);
}

} // namespace

SnoozeKeeper::SnoozeKeeper(const scheduler::WallClock& clock, const store::ReminderBook& book, QString path,
                           QObject* parent)
    : QObject(parent), m_clock(clock), m_book(book), m_path(std::move(path)), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("tmrSnooze"));
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &SnoozeKeeper::clockMoved);
    connect(&m_book, &store::ReminderBook::reloaded, this, &SnoozeKeeper::bookLoaded);
    connect(&m_book, &store::ReminderBook::reminderRemoved, this, &SnoozeKeeper::reminderRemoved);
    // Reminders are recorded only while a minute of an earlier run may still come again; after
    // that, testedBefore() is false, and the set would gain nothing.
    const auto touched = [this](store::ReminderId id) {
        if (m_checked.guarding(m_clock.now()))
            m_touched.insert(id);
    };
    connect(&m_book, &store::ReminderBook::reminderAdded, this, touched);
    connect(&m_book, &store::ReminderBook::reminderChanged, this, touched);
}

// A kill runs no destructor either: the file holds what each change wrote.
SnoozeKeeper::~SnoozeKeeper() = default;

QDateTime SnoozeKeeper::start()
{
    SnoozeFile::clearLeftovers(m_path);
    const std::optional<SnoozeFile::Reading> reading = SnoozeFile::load(m_path);
    const QDateTime now = m_clock.now();
    // With no file, begin() gets no stored minute, so nothing is guarded and there is nothing to
    // catch up.
    if (!reading) {
        m_checked.begin(QDateTime(), now);
        return {};
    }
    if (reading->damaged)
        report(QStringLiteral("Part of %1 could not be read; the rest is kept.").arg(m_path));
    m_snoozes.assign(reading->state.snoozes);
    m_checked.begin(reading->state.lastChecked, now);
    // aim() arms the timer only once the book is loaded; until then it stops it.
    aim();
    return m_checked.catchUpSince(now);
}

scheduler::ReminderClock::FireCallback SnoozeKeeper::fireCallback(scheduler::ReminderClock::FireCallback fire)
{
    return [this, fire = std::move(fire)](store::ReminderId id, const store::Alarm& snapshot,
                                          const scheduler::DueTime& due) {
        // A minute an earlier run tested already, come again with the clock set back.
        if (m_checked.testedBefore(due.minute) && !m_touched.contains(id))
            return;
        // Kept before the firing: a kill right after it must not bring it again.
        if (m_checked.note(due.tick.isValid() ? due.tick : due.minute))
            save();
        // The message is built as alertMessage builds it, so a snooze() given the alert's texts
        // finds this entry.
        m_shown.note(snapshot.AlarmName(),
                     scheduler::ReminderFiring::alertMessage(snapshot.AlarmDescription(), due),
                     {id, due.minute});
        if (fire)
            fire(id, snapshot, due);
    };
}

void SnoozeKeeper::setReturnCallback(ReturnCallback callback)
{
    m_return = std::move(callback);
}

bool SnoozeKeeper::snooze(const QString& title, const QString& message, int minutes)
{
    // Refusing before take() leaves the alert's entry remembered.
    if (minutes <= 0 || minutes > kMaxMinutes)
        return false;
    const std::optional<ShownAlerts::Alert> alert = m_shown.take(title, message);
    if (!alert)
        return false;
    if (!m_book.find(alert->id))
        return true; // deleted since its alert came: nothing of it comes back
    const QDateTime now = m_clock.now();
    // The return time counts from now, not from the due minute; minutes is widened before the
    // multiplication.
    m_snoozes.add({alert->id, alert->dueMinute, now.addSecs(qint64(minutes) * 60)});
    save();
    aim();
    emit snoozeChanged(alert->id);
    return true;
}

QDateTime SnoozeKeeper::snoozedUntil(store::ReminderId id) const
{
    return m_snoozes.untilOf(id);
}

QString SnoozeKeeper::noteFor(store::ReminderId id) const
{
    if (m_snoozes.isEmpty())
        return {};
    const QDateTime until = m_snoozes.untilOf(id);
    return until.isValid() ? SnoozeText::snoozedUntil(until, m_clock.now()) : QString();
}

bool SnoozeKeeper::keep(const QDateTime& lastTested)
{
    // note() ignores a minute not after the kept one, so keep() never moves the minute back.
    if (lastTested.isValid())
        m_checked.note(lastTested);
    else if (!m_checked.minute().isValid())
        // No minute tested in a first run: from the one before now on, nothing is lost.
        m_checked.note(m_clock.now().addSecs(-60));
    return save();
}

void SnoozeKeeper::clockMoved()
{
    returnDue();
    aim();
}

void SnoozeKeeper::bookLoaded()
{
    m_bookLoaded = true;
    aim();
}

void SnoozeKeeper::reminderRemoved(store::ReminderId id)
{
    // The alert entries go even when no snooze is pending; saving, aiming and the signal happen
    // only when a snooze was removed.
    m_shown.forget(id);
    if (!m_snoozes.removeReminder(id))
        return;
    save();
    aim();
    emit snoozeChanged(id);
}

void SnoozeKeeper::returnDue()
{
    // Due snoozes wait in the list until the book is loaded; bookLoaded() then aims the timer at
    // once, and it brings them.
    if (!m_bookLoaded)
        return;
    const QDateTime now = m_clock.now();
    const std::vector<PendingSnooze> due = m_snoozes.takeDue(now);
    if (due.empty())
        return;
    // Kept before the alerts come: a kill right after brings none of them again.
    save();
    for (const PendingSnooze& snooze : due) {
        // The signal goes out even for a reminder gone from the book, since its snooze has left
        // the list either way.
        emit snoozeChanged(snooze.id);
        const std::shared_ptr<const store::Alarm> alarm = m_book.find(snooze.id);
        if (!alarm)
            continue; // no longer in the book
        const QString message = SnoozeText::alertMessage(alarm->AlarmDescription(), snooze.dueMinute, now);
        // Noted again with the book's current texts, so the returned alert can be snoozed once
        // more.
        m_shown.note(alarm->AlarmName(), message, {snooze.id, snooze.dueMinute});
        if (m_return)
            m_return(snooze.id, *alarm, message);
    }
}

void SnoozeKeeper::aim()
{
    const QDateTime next = m_snoozes.next();
    if (!m_bookLoaded || !next.isValid()) {
        m_timer->stop();
        return;
    }
    const qint64 wait =
        std::clamp<qint64>(next.toMSecsSinceEpoch() - m_clock.nowMSecsSinceEpoch(), 0, kLongestWaitMs);
    m_timer->start(static_cast<int>(wait));
}

bool SnoozeKeeper::save()
{
    SnoozeState state;
    state.lastChecked = m_checked.minute();
    state.snoozes = m_snoozes.all();
    if (SnoozeFile::save(m_path, state)) {
        // A failure is reported once per run of failures; a save that works resets this, so the
        // next failure is reported again.
        m_saveFailureTold = false;
        return true;
    }
    if (!m_saveFailureTold) {
        m_saveFailureTold = true;
        report(QStringLiteral("Unable to save %1; snoozes are kept until the program ends.").arg(m_path));
    }
    return false;
}

} // namespace snooze
