/*
 * Keeps the last tested minute across runs. begin() takes the stored minute unless it lies too far
 * ahead, and fixes it as the earlier run's minute; after that, note() only moves the kept minute
 * forward. testedBefore() and guarding() compare against that earlier minute in real seconds, and
 * by wall-clock minute within kRepeatedSecs, so an hour repeated at the end of daylight saving is
 * covered too.
 */
#include "app/snooze/CheckedMinute.h"

namespace snooze {
namespace {

// A wall-clock minute as a number: the same for both passes through a repeated hour.
qint64 wallMinute(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    // For example, 09:30 local on Julian day J gives J*1440+570, whichever UTC offset the repeated
    // hour has at that pass.
    return local.date().toJulianDay() * 1440 + local.time().hour() * 60 + local.time().minute();
}

} // namespace

QDateTime CheckedMinute::minuteOf(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    const qint64 secs = time.toSecsSinceEpoch();
    // The double modulo keeps the remainder in 0..59 for times before the epoch, where % alone
    // would give a negative value.
    const qint64 rest = ((secs % 60) + 60) % 60;
    return QDateTime::fromSecsSinceEpoch(secs - rest);
}

void CheckedMinute::begin(const QDateTime& stored, const QDateTime& now)
{
    m_minute = {};
    m_before = {};
    if (!stored.isValid())
        return;
    if (stored.toSecsSinceEpoch() > now.toSecsSinceEpoch() + kTrustAheadSecs)
        return;
    m_minute = minuteOf(stored);
    m_before = m_minute;
}

QDateTime CheckedMinute::catchUpSince(const QDateTime& now) const
{
    if (!m_before.isValid() || minuteOf(now) <= m_before)
        return {};
    return m_before;
}

bool CheckedMinute::testedBefore(const QDateTime& dueMinute) const
{
    if (!m_before.isValid() || !dueMinute.isValid())
        return false;
    const qint64 after = dueMinute.toSecsSinceEpoch() - m_before.toSecsSinceEpoch();
    if (after <= 0)
        return true;
    return after <= kRepeatedSecs && wallMinute(dueMinute) <= wallMinute(m_before);
}

bool CheckedMinute::guarding(const QDateTime& now) const
{
    return m_before.isValid() && now.toSecsSinceEpoch() <= m_before.toSecsSinceEpoch() + kRepeatedSecs;
}

bool CheckedMinute::note(const QDateTime& minute)
{
    const QDateTime start = minuteOf(minute);
    if (!start.isValid() || (m_minute.isValid() && start <= m_minute))
        return false;
    m_minute = start;
    return true;
}

} // namespace snooze
