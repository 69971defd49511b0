#include "app/scheduler/ReminderClock.h"

#include "app/scheduler/WallClock.h"
#include "app/store/AllAlarms.h"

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
    return minute.date().toJulianDay() * 1440 + clockMinuteOf(minute);
}

QDateTime startOfMinute(const QDateTime& time)
{
    return time.addMSecs(-(time.time().second() * 1000 + time.time().msec()));
}

constexpr qint64 kMinuteMSecs = 60000;
// A tick this late or less counts as on time: the timer that woke it is left to repeat.
constexpr qint64 kOnTimeMSecs = 50;

qint64 floorMod(qint64 value, qint64 divisor)
{
    const qint64 rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

// The local minute that `msecs` falls in. Each conversion to local time makes the C library look at
// the time zone again, so the minute is found with one: where the offset from UTC is whole minutes
// (everywhere today) the local minute starts where the UTC minute does.
struct LocalMinute
{
    QDateTime minute;
    qint64 msecs; // the same instant since the epoch
};

LocalMinute localMinuteOf(qint64 msecs)
{
    const qint64 start = msecs - floorMod(msecs, kMinuteMSecs);
    const QDateTime guess = QDateTime::fromMSecsSinceEpoch(start);
    if (guess.time().second() == 0 && guess.time().msec() == 0)
        return {guess, start};
    const QDateTime minute = startOfMinute(QDateTime::fromMSecsSinceEpoch(msecs));
    return {minute, minute.toMSecsSinceEpoch()};
}

struct DueReminder
{
    int index;
    store::Alarm snapshot;
    DueTime due;
    int position = 0; // of a late one: its minute among the skipped ones
};

// The minutes after `previous` and before `minute` in which no tick came, within the window that
// is caught up; counted in real time, so the hour that daylight saving skips makes no gap and the
// hour it repeats is walked through twice.
std::optional<MinuteSpan> skippedMinutes(const QDateTime& previous, const QDateTime& minute)
{
    if (!previous.isValid())
        return std::nullopt;
    const qint64 to = minute.toSecsSinceEpoch();
    const qint64 from =
        std::max(previous.toSecsSinceEpoch() + 60, to - ReminderClock::kCatchUpWindowSecs + 60);
    if (from >= to)
        return std::nullopt;
    std::vector<QDateTime> minutes;
    minutes.reserve(static_cast<size_t>((to - from) / 60));
    for (qint64 s = from; s < to; s += 60)
        minutes.push_back(QDateTime::fromSecsSinceEpoch(s));
    return MinuteSpan(std::move(minutes));
}

} // namespace

ReminderClock::ReminderClock(const WallClock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_timer(new QTimer(this)),
      m_alarms([]() -> const store::Alarms& { return store::AllAlarms(); })
{
    m_timer->setObjectName(QStringLiteral("tmrClock"));
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ReminderClock::onTimeout);
}

void ReminderClock::setAlarmsProvider(AlarmsProvider provider)
{
    m_alarms = std::move(provider);
}

void ReminderClock::setFireCallback(FireCallback callback)
{
    m_fire = std::move(callback);
}

void ReminderClock::start()
{
    const qint64 now = m_clock.nowMSecsSinceEpoch();
    m_running = true;
    m_startedMinuteMSecs = localMinuteOf(now).msecs;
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
    const auto [minute, minuteMSecs] = localMinuteOf(m_clock.nowMSecsSinceEpoch() + 500);
    if (minuteMSecs != m_lastMinuteMSecs) {
        // Minutes after the last tick (or after the minute the clock started in) had no tick.
        const std::optional<qint64> previousMSecs =
            m_lastMinuteMSecs ? m_lastMinuteMSecs : m_startedMinuteMSecs;
        m_lastMinuteMSecs = minuteMSecs;
        // The label's text is made only for a listener.
        if (isSignalConnected(QMetaMethod::fromSignal(&ReminderClock::clockLabelChanged)))
            emit clockLabelChanged(clockLabelText(minute));
        // With no minute between this one and the one before, there is nothing to catch up.
        const bool gap = previousMSecs && minuteMSecs > *previousMSecs + kMinuteMSecs;
        evaluate(minute, gap ? QDateTime::fromMSecsSinceEpoch(*previousMSecs) : QDateTime());
        emit ticked(minute);
    }
    scheduleNext(m_clock.nowMSecsSinceEpoch(), minuteMSecs);
}

bool ReminderClock::hasFired(const QString& key, qint64 wallMinute) const
{
    const auto it = m_fired.constFind(key);
    return it != m_fired.cend() && it->contains(wallMinute);
}

void ReminderClock::remember(const QString& key, qint64 wallMinute)
{
    QList<qint64>& minutes = m_fired[key];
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
    // Every reminder is tested against the minute of the tick (and the minutes skipped before it),
    // and what is due is collected before anything fires, so slow work for one reminder never
    // makes another miss its minute.
    const store::Alarms& alarms = m_alarms();
    m_rules.refresh(alarms);
    const qint64 current = wallMinute(minute);
    forgetOldFirings(current);
    const std::optional<MinuteSpan> skipped = skippedMinutes(previousMinute, minute);
    // Only the rules filed under this clock minute can be due in it. Most minutes have none, and
    // then the minute's stamp is not even made.
    const std::span<const int> candidates =
        skipped ? std::span<const int>() : m_rules.candidates(clockMinuteOf(minute));
    if (!skipped && candidates.empty())
        return;
    const DueRule::Minute tested(minute);

    std::vector<DueReminder> due;
    std::vector<DueReminder> late;
    const auto consider = [&](int position) {
        const DueRule& rule = m_rules.rule(static_cast<size_t>(position));
        const bool dueNow = rule.isDue(tested);
        const std::vector<int> dueSkipped = skipped ? rule.dueIn(*skipped) : std::vector<int>();
        if (!dueNow && dueSkipped.empty())
            return;
        const int i = position + 1;
        const store::AlarmPtr alarm = alarms.Item(i);
        const QString key = store::reminderKey(alarm->AlarmName()).toCaseFolded();

        // The latest skipped minute it has not fired in; then every one counts as fired.
        int latest = -1;
        for (int at : dueSkipped) {
            if (!hasFired(key, wallMinute(skipped->at(at))))
                latest = at;
        }
        for (int at : dueSkipped)
            remember(key, wallMinute(skipped->at(at)));

        if (dueNow) {
            if (!hasFired(key, current)) {
                remember(key, current);
                due.push_back({i, *alarm, DueTime{minute, minute}});
            }
        } else if (latest >= 0) {
            late.push_back({i, *alarm, DueTime{skipped->at(latest), minute}, latest});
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
        m_fire(reminder.index, reminder.snapshot, reminder.due);
    for (const DueReminder& reminder : due)
        m_fire(reminder.index, reminder.snapshot, reminder.due);
}

QString ReminderClock::clockLabelText(const QDateTime& now, const QLocale& locale)
{
    const QDate date = now.date();
    const QTime time = now.time();
    const QString day = QString::number(date.day());
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return locale.toString(date, QStringLiteral("MMM")) + QLatin1Char(' ') + day + OrdinalSuffix(day) +
           QLatin1Char(' ') + QString::number(date.year()) + QLatin1Char(' ') + QString::number(hour12) +
           QLatin1Char(':') + QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0')) +
           QLatin1Char(' ') + (time.hour() < 12 ? locale.amText() : locale.pmText());
}

} // namespace scheduler
