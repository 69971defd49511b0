/*
 * Turns a reminder's kind and time text into a DueRule once, then tests minutes against that rule
 * cheaply. On a tick, one DueRule::Minute is built and each candidate rule is asked isDue. A
 * MinuteSpan indexes many minutes by stamp and by clock minute, so dueIn looks them up instead of
 * scanning. DueRuleCache keeps one rule per record position, rebuilds it when the record's
 * revision changes, and files positions by clock minute with a counting sort, so candidates()
 * returns a slice.
 */
#include "app/scheduler/DueTest.h"

#include "app/store/TimeText.h"

namespace scheduler {

using store::CompactText::TextRef;

QString OrdinalSuffix(const QString& dayOfMonth)
{
    // 11, 12 and 13 take "th" despite their last digit, while "21" gives "st" and "22" gives "nd".
    if (dayOfMonth == QLatin1String("11") || dayOfMonth == QLatin1String("12") ||
        dayOfMonth == QLatin1String("13"))
        return QStringLiteral("th");
    if (dayOfMonth.endsWith(QLatin1Char('1')))
        return QStringLiteral("st");
    if (dayOfMonth.endsWith(QLatin1Char('2')))
        return QStringLiteral("nd");
    if (dayOfMonth.endsWith(QLatin1Char('3')))
        return QStringLiteral("rd");
    return QStringLiteral("th");
}

int clockMinuteOf(const QDateTime& time)
{
    const QTime clock = time.time();
    return clock.hour() * 60 + clock.minute();
}

DueRule::Minute::Minute(const QDateTime& minute)
    : stamp(store::TimeText::stamp(minute)), minuteOfDay(clockMinuteOf(minute)),
      dayOfWeek(minute.date().dayOfWeek()), dayOfMonth(minute.date().day())
{
}

DueRule::DueRule(const QString& alarmType, const QString& alarmTime)
    : DueRule(alarmType, TextRef::of(alarmTime))
{
}

DueRule::DueRule(const QString& alarmType, TextRef alarmTime)
{
    if (alarmType == store::AlarmTypes::OneTime) {
        m_kind = Kind::OneTime;
        m_stamp = alarmTime.toString();
        // Only the minute whose stamp is this text can find it due, and a stamp reads back as its
        // own clock minute; a text that cannot be read is no stamp at all.
        const auto time = store::TimeText::read(alarmTime);
        // Keeping the minute of day lets the cache file a one-time rule under its clock minute.
        m_minuteOfDay = time ? time->minuteOfDay : -1;
        if (!time)
            m_kind = Kind::Never;
        return;
    }
    Kind kind = Kind::Never;
    if (alarmType == store::AlarmTypes::Daily)
        kind = Kind::Daily;
    else if (alarmType == store::AlarmTypes::Weekly)
        kind = Kind::Weekly;
    else if (alarmType == store::AlarmTypes::Monthly)
        kind = Kind::Monthly;
    if (kind == Kind::Never)
        return;
    const auto time = store::TimeText::read(alarmTime);
    if (!time)
        return;
    // The kind is set only after a successful read, so an unreadable text leaves the rule Never.
    m_kind = kind;
    m_minuteOfDay = time->minuteOfDay;
    // The weekday and the day of the month come from the date in the time text, so a monthly rule
    // on the 31st is due only in months that have a 31st.
    m_dayOfWeek = time->date.dayOfWeek();
    m_dayOfMonth = time->date.day();
}

bool DueRule::isDue(const Minute& minute) const
{
    switch (m_kind) {
    case Kind::Never:
        return false;
    case Kind::OneTime:
        return m_stamp == minute.stamp;
    case Kind::Daily:
        return m_minuteOfDay == minute.minuteOfDay;
    case Kind::Weekly:
        return m_dayOfWeek == minute.dayOfWeek && m_minuteOfDay == minute.minuteOfDay;
    case Kind::Monthly:
        return m_dayOfMonth == minute.dayOfMonth && m_minuteOfDay == minute.minuteOfDay;
    }
    return false;
}

std::vector<int> DueRule::dueIn(const MinuteSpan& span) const
{
    switch (m_kind) {
    case Kind::Never:
        return {};
    case Kind::OneTime:
        // QHash::value gives an empty list for a stamp that no minute has.
        return span.m_byStamp.value(m_stamp);
    case Kind::Daily:
    case Kind::Weekly:
    case Kind::Monthly:
        break;
    }
    std::vector<int> due;
    // Only minutes that share the rule's clock minute are tested, and isDue then checks the
    // weekday or the day of the month; positions stay in span order.
    for (int position : span.m_byMinuteOfDay[static_cast<size_t>(m_minuteOfDay)]) {
        if (isDue(span.m_tested[static_cast<size_t>(position)]))
            due.push_back(position);
    }
    return due;
}

MinuteSpan::MinuteSpan(std::vector<QDateTime> minutes) : m_minutes(std::move(minutes)), m_byMinuteOfDay(1440)
{
    m_tested.reserve(m_minutes.size());
    for (const QDateTime& minute : m_minutes) {
        const int position = static_cast<int>(m_tested.size());
        m_tested.emplace_back(minute);
        m_byStamp[m_tested.back().stamp].push_back(position);
        m_byMinuteOfDay[static_cast<size_t>(m_tested.back().minuteOfDay)].push_back(position);
    }
}

bool isDue(const store::Alarm& alarm, const QDateTime& minute)
{
    return DueRule(alarm.AlarmType(), alarm.AlarmTime()).isDue(DueRule::Minute(minute));
}

void DueRuleCache::resize(size_t count)
{
    m_entries.resize(count);
}

const DueRule& DueRuleCache::ruleFor(size_t position, const store::AlarmPtr& alarm)
{
    if (position >= m_entries.size())
        m_entries.resize(position + 1);
    Entry& entry = m_entries[position];
    // A new entry's revision is the all-ones value, so the first look-up at a position always
    // builds the rule.
    if (entry.revision != alarm->revision()) {
        entry.revision = alarm->revision();
        entry.rule = DueRule(alarm->AlarmType(), alarm->timeRef());
    }
    return entry.rule;
}

void DueRuleCache::refresh(const store::Alarms& alarms)
{
    if (&alarms == m_alarms && alarms.Count() == m_count && store::Alarm::changeCount() == m_changeCount)
        return;
    const auto count = static_cast<size_t>(alarms.Count());
    resize(count);
    // Counting sort by clock minute: slot m+1 counts the rules at minute m. The prefix sums then
    // make slot m the start of minute m, and slot 1440 the total.
    std::vector<int> perMinute(1441, 0);
    size_t position = 0;
    for (const store::AlarmPtr& alarm : alarms) {
        const int minute = ruleFor(position++, alarm).minuteOfDay();
        if (minute >= 0)
            ++perMinute[static_cast<size_t>(minute) + 1];
    }
    for (size_t minute = 1; minute < perMinute.size(); ++minute)
        perMinute[minute] += perMinute[minute - 1];
    // Copied before the placing loop advances perMinute, so m_minuteStart keeps the starts.
    m_minuteStart = perMinute;
    m_byMinute.assign(static_cast<size_t>(perMinute.back()), 0);
    for (size_t i = 0; i < count; ++i) {
        const int minute = m_entries[i].rule.minuteOfDay();
        if (minute >= 0)
            m_byMinute[static_cast<size_t>(perMinute[static_cast<size_t>(minute)]++)] = static_cast<int>(i);
    }
    m_alarms = &alarms;
    m_count = alarms.Count();
    m_changeCount = store::Alarm::changeCount();
}

std::span<const int> DueRuleCache::candidates(int minuteOfDay) const
{
    // Before the first refresh, or for a minute out of range, there are no candidates.
    if (minuteOfDay < 0 || minuteOfDay >= 1440 || m_minuteStart.empty())
        return {};
    const auto begin = static_cast<size_t>(m_minuteStart[static_cast<size_t>(minuteOfDay)]);
    const auto end = static_cast<size_t>(m_minuteStart[static_cast<size_t>(minuteOfDay) + 1]);
    return std::span<const int>(m_byMinute).subspan(begin, end - begin);
}

} // namespace scheduler
