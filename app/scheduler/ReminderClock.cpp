#include "app/scheduler/ReminderClock.h"

#include "app/scheduler/WallClock.h"
#include "app/store/TimeText.h"

#include <QMetaMethod>
#include <algorithm>
#include <optional>
#include <span>

namespace scheduler {
namespace {

// How long the memory of a firing is kept around the current minute: longer than any repeated
// hour, and than the usual setting back of a clock.
constexpr qint64 kFiredMemoryMinutes = 3 * 24 * 60;

// A wall-clock minute as a number, the same for both passes through a repeated hour.
qint64 wallMinute(const QDateTime& minute)
{
    return LocalZone::minuteOfTime(minute).wallMinute();
}

constexpr qint64 kMinuteMSecs = 60000;
// A tick this late or less counts as on time: the timer that woke it is left to repeat.
constexpr qint64 kOnTimeMSecs = 50;

qint64 floorMod(qint64 value, qint64 divisor)
{
    const qint64 rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

struct DueReminder
{
    store::ReminderId id;
    store::Alarm snapshot;
    DueTime due;
    int position = 0; // of a late one: its minute among the skipped ones
};

// The minutes after `previous` and before `minute` in which no tick came, within the window that
// is caught up; counted in real time, so the hour that daylight saving skips makes no gap and the
// hour it repeats is walked through twice.
std::optional<MinuteSpan> skippedMinutes(std::optional<qint64> previousMSecs, qint64 minuteMSecs)
{
    if (!previousMSecs)
        return std::nullopt;
    const qint64 to = minuteMSecs / 1000;
    const qint64 from = std::max(*previousMSecs / 1000 + 60, to - ReminderClock::kCatchUpWindowSecs + 60);
    if (from >= to)
        return std::nullopt;
    std::vector<QDateTime> minutes;
    minutes.reserve(static_cast<size_t>((to - from) / 60));
    for (qint64 s = from; s < to; s += 60)
        minutes.push_back(QDateTime::fromSecsSinceEpoch(s));
    return MinuteSpan(std::move(minutes));
}

} // namespace

ReminderClock::ReminderClock(const WallClock& clock, const store::ReminderBook& book, QObject* parent)
    : QObject(parent), m_clock(clock), m_timer(new QTimer(this)), m_zone(new LocalZone(this)), m_book(book)
{
    m_timer->setObjectName(QStringLiteral("tmrClock"));
    m_zone->setObjectName(QStringLiteral("zone"));
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ReminderClock::onTimeout);
}

void ReminderClock::setFireCallback(FireCallback callback)
{
    m_fire = std::move(callback);
}

void ReminderClock::start()
{
    const qint64 now = m_clock.nowMSecsSinceEpoch();
    m_running = true;
    m_startedMinuteMSecs = m_zone->minuteOf(now).startMSecs;
    if (now - *m_startedMinuteMSecs < 1000) // at second 00
        aimOnce(0);
    else
        scheduleNext(now, *m_startedMinuteMSecs);
}

void ReminderClock::stop()
{
    m_running = false;
    m_timer->stop();
}

bool ReminderClock::isActive() const
{
    return m_timer->isActive();
}

void ReminderClock::wake()
{
    if (!m_running)
        return;
    m_timer->stop();
    tick();
}

void ReminderClock::scheduleNext(qint64 nowMSecs, qint64 minuteMSecs)
{
    const qint64 intoMinute = floorMod(nowMSecs - minuteMSecs, kMinuteMSecs);
    if (intoMinute > kOnTimeMSecs) {
        aimOnce(static_cast<int>(kMinuteMSecs - intoMinute));
        return;
    }
    // On time: a timer repeating every minute from now wakes at each minute start, since it keeps
    // its first start's phase; one that already does is left alone rather than set again each
    // minute. A change of the wall clock shows as a tick off time, which aims the timer anew.
    if (m_timer->isActive() && !m_timer->isSingleShot() && m_timer->interval() == kMinuteMSecs)
        return;
    m_timer->setSingleShot(false);
    m_timer->start(static_cast<int>(kMinuteMSecs));
}

void ReminderClock::aimOnce(int waitMs)
{
    m_timer->setSingleShot(true);
    m_timer->start(waitMs);
}

void ReminderClock::onTimeout()
{
    tick();
}

void ReminderClock::tick()
{
    // The tick works in milliseconds since the epoch and turns them into local time once.
    // A timer may come a little early; the minute it was meant for is the nearest start.
    const LocalZone::Minute minute = m_zone->minuteOf(m_clock.nowMSecsSinceEpoch() + 500);
    if (minute.startMSecs != m_lastMinuteMSecs) {
        // Minutes after the last tick (or after the minute the clock started in) had no tick.
        const std::optional<qint64> previousMSecs =
            m_lastMinuteMSecs ? m_lastMinuteMSecs : m_startedMinuteMSecs;
        m_lastMinuteMSecs = minute.startMSecs;
        // The minute as a local date and time, and the label's text, are made only for a listener
        // (and below for a reminder that may be due).
        const bool labelShown = isSignalConnected(QMetaMethod::fromSignal(&ReminderClock::clockLabelChanged));
        const bool tickHeard = isSignalConnected(QMetaMethod::fromSignal(&ReminderClock::ticked));
        const QDateTime local = labelShown || tickHeard ? lastMinute() : QDateTime();
        if (labelShown)
            emit clockLabelChanged(clockLabelText(local));
        // With no minute between this one and the one before, there is nothing to catch up.
        const bool gap = previousMSecs && minute.startMSecs > *previousMSecs + kMinuteMSecs;
        evaluate(minute, gap ? previousMSecs : std::nullopt, local);
        if (tickHeard)
            emit ticked(local);
        if (gap || (previousMSecs && minute.startMSecs < *previousMSecs))
            emit clockJumped();
        // From the first tick on, the zone is read again only when it changes.
        m_zone->watch();
    }
    scheduleNext(m_clock.nowMSecsSinceEpoch(), minute.startMSecs);
}

void ReminderClock::catchUpSince(const QDateTime& lastChecked)
{
    if (!lastChecked.isValid())
        return;
    const LocalZone::Minute minute = m_zone->minuteOf(m_clock.nowMSecsSinceEpoch());
    const qint64 since = m_zone->minuteOf(lastChecked.toMSecsSinceEpoch()).startMSecs;
    if (since >= minute.startMSecs)
        return;
    if (!m_lastMinuteMSecs || *m_lastMinuteMSecs < minute.startMSecs)
        m_lastMinuteMSecs = minute.startMSecs;
    evaluate(minute, since, QDateTime());
}

QDateTime ReminderClock::lastMinute() const
{
    return m_lastMinuteMSecs ? QDateTime::fromMSecsSinceEpoch(*m_lastMinuteMSecs) : QDateTime();
}

bool ReminderClock::hasFired(store::ReminderId id, qint64 wallMinute) const
{
    const auto it = m_fired.constFind(id);
    return it != m_fired.cend() && it->contains(wallMinute);
}

void ReminderClock::remember(store::ReminderId id, qint64 wallMinute)
{
    QList<qint64>& minutes = m_fired[id];
    if (!minutes.contains(wallMinute))
        minutes.append(wallMinute);
}

void ReminderClock::forgetOldFirings(qint64 current)
{
    // Once a day, forget firings far from now.
    if (std::abs(current - m_lastForgotten) < 1440)
        return;
    m_lastForgotten = current;
    for (auto it = m_fired.begin(); it != m_fired.end();) {
        it->removeIf([current](qint64 m) { return std::abs(m - current) > kFiredMemoryMinutes; });
        it = it->isEmpty() ? m_fired.erase(it) : std::next(it);
    }
}

void ReminderClock::evaluate(const QDateTime& minute, const QDateTime& previousMinute)
{
    evaluate(LocalZone::minuteOfTime(minute),
             previousMinute.isValid() ? std::optional(previousMinute.toMSecsSinceEpoch()) : std::nullopt,
             minute);
}

void ReminderClock::evaluate(const LocalZone::Minute& tickMinute, std::optional<qint64> previousMSecs,
                             QDateTime minute)
{
    // Every reminder is tested against the minute of the tick (and the minutes skipped before it),
    // and what is due is collected before anything fires, so slow work for one reminder never
    // makes another miss its minute.
    const store::Alarms& alarms = m_book.alarms();
    m_rules.refresh(alarms);
    const qint64 current = tickMinute.wallMinute();
    forgetOldFirings(current);
    const std::optional<MinuteSpan> skipped = skippedMinutes(previousMSecs, tickMinute.startMSecs);
    // Only the rules filed under this clock minute can be due in it. Most minutes have none, and
    // then neither the minute's local date and time nor its stamp is made.
    const std::span<const int> candidates =
        skipped ? std::span<const int>() : m_rules.candidates(tickMinute.clockMinute);
    if (!skipped && candidates.empty())
        return;
    if (!minute.isValid())
        minute = QDateTime::fromMSecsSinceEpoch(tickMinute.startMSecs);
    const DueRule::Minute tested(minute);

    std::vector<DueReminder> due;
    std::vector<DueReminder> late;
    const auto consider = [&](int position) {
        const DueRule& rule = m_rules.rule(static_cast<size_t>(position));
        const bool dueNow = rule.isDue(tested);
        const std::vector<int> dueSkipped = skipped ? rule.dueIn(*skipped) : std::vector<int>();
        if (!dueNow && dueSkipped.empty())
            return;
        const store::AlarmPtr alarm = alarms.Item(position + 1);
        const store::ReminderId id = m_book.idAt(position + 1);

        // The latest skipped minute it has not fired in; then every one counts as fired.
        int latest = -1;
        for (int at : dueSkipped) {
            if (!hasFired(id, wallMinute(skipped->at(at))))
                latest = at;
        }
        for (int at : dueSkipped)
            remember(id, wallMinute(skipped->at(at)));

        if (dueNow) {
            if (!hasFired(id, current)) {
                remember(id, current);
                due.push_back({id, *alarm, DueTime{minute, minute}});
            }
        } else if (latest >= 0) {
            late.push_back({id, *alarm, DueTime{skipped->at(latest), minute}, latest});
        }
    };
    if (skipped) {
        for (int position = 0; position < alarms.Count(); ++position)
            consider(position);
    } else {
        for (const int position : candidates)
            consider(position);
    }

    // Late ones in the order of the minutes they were due in, collection order within a minute.
    std::stable_sort(late.begin(), late.end(),
                     [](const DueReminder& a, const DueReminder& b) { return a.position < b.position; });
    if (!m_fire)
        return;
    for (const DueReminder& reminder : late)
        m_fire(reminder.id, reminder.snapshot, reminder.due);
    for (const DueReminder& reminder : due)
        m_fire(reminder.id, reminder.snapshot, reminder.due);
}

QString ReminderClock::clockLabelText(const QDateTime& now, const QLocale& locale)
{
    const QDate date = now.date();
    const QString day = QString::number(date.day());
    return locale.toString(date, QStringLiteral("MMM")) + QLatin1Char(' ') + day + OrdinalSuffix(day) +
           QLatin1Char(' ') + QString::number(date.year()) + QLatin1Char(' ') +
           store::TimeText::clockWithHalf(clockMinuteOf(now), locale.amText(), locale.pmText());
}

} // namespace scheduler
