#include "app/scheduler/ReminderClock.h"

#include "app/scheduler/WallClock.h"
#include "app/store/AllAlarms.h"

namespace scheduler {
namespace {

// How long the memory of a firing is kept around the current minute: longer than any repeated
// hour, and than the usual setting back of a clock.
constexpr qint64 kFiredMemoryMinutes = 3 * 24 * 60;

// A wall-clock minute as a number, the same for both passes through a repeated hour.
qint64 wallMinute(const QDateTime& minute)
{
    return minute.date().toJulianDay() * 1440 + minute.time().hour() * 60 + minute.time().minute();
}

QDateTime startOfMinute(const QDateTime& time)
{
    return time.addMSecs(-(time.time().second() * 1000 + time.time().msec()));
}

struct DueReminder
{
    int index;
    store::Alarm snapshot;
};

} // namespace

ReminderClock::ReminderClock(const WallClock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_timer(new QTimer(this)),
      m_alarms([]() -> const store::Alarms& { return store::AllAlarms(); })
{
    m_timer->setObjectName(QStringLiteral("tmrClock"));
    m_timer->setSingleShot(true);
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
    const QDateTime now = m_clock.now();
    if (now.time().second() == 0)
        m_timer->start(0);
    else
        scheduleNext(now);
}

void ReminderClock::stop()
{
    m_timer->stop();
}

bool ReminderClock::isActive() const
{
    return m_timer->isActive();
}

void ReminderClock::scheduleNext(const QDateTime& now)
{
    const int intoMinute = now.time().second() * 1000 + now.time().msec();
    m_timer->start(60000 - intoMinute);
}

void ReminderClock::onTimeout()
{
    const QDateTime now = m_clock.now();
    // A timer may come a little early; the minute it was meant for is the nearest start.
    const QDateTime minute = startOfMinute(now.addMSecs(500));
    if (minute != m_lastMinute) {
        m_lastMinute = minute;
        emit clockLabelChanged(clockLabelText(minute));
        evaluate(minute);
        emit ticked(minute);
    }
    scheduleNext(m_clock.now());
}

bool ReminderClock::alreadyFired(const QString& key, const QDateTime& minute)
{
    const qint64 current = wallMinute(minute);
    QList<qint64>& minutes = m_fired[key];
    if (minutes.contains(current))
        return true;
    minutes.append(current);
    return false;
}

void ReminderClock::evaluate(const QDateTime& minute)
{
    // Every reminder is tested against the minute of the tick, and what is due is collected
    // before anything fires, so slow work for one reminder never makes another miss its minute.
    const store::Alarms& alarms = m_alarms();
    const int count = alarms.Count();
    m_rules.resize(static_cast<size_t>(count));
    const DueRule::Minute tested(minute);
    std::vector<DueReminder> due;
    int i = 0;
    for (const store::AlarmPtr& alarm : alarms) {
        ++i;
        if (!m_rules.ruleFor(static_cast<size_t>(i - 1), alarm).isDue(tested))
            continue;
        if (alreadyFired(store::reminderKey(alarm->AlarmName()).toCaseFolded(), minute))
            continue;
        due.push_back({i, *alarm});
    }

    // Once a day, forget firings far from now.
    const qint64 current = wallMinute(minute);
    if (std::abs(current - m_lastForgotten) >= 1440) {
        m_lastForgotten = current;
        for (auto it = m_fired.begin(); it != m_fired.end();) {
            it->removeIf([current](qint64 m) { return std::abs(m - current) > kFiredMemoryMinutes; });
            it = it->isEmpty() ? m_fired.erase(it) : std::next(it);
        }
    }

    for (const DueReminder& reminder : due) {
        if (m_fire)
            m_fire(reminder.index, reminder.snapshot);
    }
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
