#include "app/scheduler/DueTest.h"

namespace scheduler {
namespace {

using store::CompactText::TextRef;

// Reads 1..maxDigits digits (0-9 only) at `pos`; -1 when there are none or too many.
int readNumber(TextRef text, qsizetype& pos, int minDigits, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (pos < text.size && text.at(pos) >= u'0' && text.at(pos) <= u'9') {
        value = value * 10 + (text.at(pos) - u'0');
        ++pos;
        if (++digits > maxDigits)
            return -1;
    }
    return digits < minDigits ? -1 : value;
}

qsizetype skipSpaces(TextRef text, qsizetype pos)
{
    while (pos < text.size && text.at(pos) == u' ')
        ++pos;
    return pos;
}

// The letter in upper case when it is an ASCII letter; no other character folds to "A", "M" or
// "P" without regard to case.
char16_t upperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
}

} // namespace

QString OrdinalSuffix(const QString& dayOfMonth)
{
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

QString nowAsStamp(const QDateTime& now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    QString stamp;
    stamp.reserve(20);
    if (date.month() < 10)
        stamp += QLatin1Char('0');
    stamp += QString::number(date.month());
    stamp += QLatin1Char('-');
    stamp += QString::number(date.day());
    stamp += QLatin1Char('-');
    stamp += QString::number(date.year()).rightJustified(4, QLatin1Char('0')); // "YYYY": four digits
    stamp += QLatin1Char(' ');
    stamp += QString::number(hour12);
    stamp += QLatin1Char(':');
    if (time.minute() < 10)
        stamp += QLatin1Char('0');
    stamp += QString::number(time.minute());
    stamp += time.hour() < 12 ? QLatin1String(" AM") : QLatin1String(" PM");
    return stamp;
}

std::optional<ReadableTime> readAlarmTime(const QString& alarmTime)
{
    return readAlarmTime(TextRef::of(alarmTime));
}

std::optional<ReadableTime> readAlarmTime(TextRef text)
{
    qsizetype pos = skipSpaces(text, 0);

    const int month = readNumber(text, pos, 1, 2);
    if (month < 1 || pos >= text.size)
        return std::nullopt;
    const char16_t separator = text.at(pos);
    if (separator != u'-' && separator != u'/')
        return std::nullopt;
    ++pos;
    const int day = readNumber(text, pos, 1, 2);
    if (day < 1 || pos >= text.size || text.at(pos) != separator)
        return std::nullopt;
    ++pos;
    const int year = readNumber(text, pos, 4, 4);
    const QDate date(year, month, day);
    if (year < 0 || !date.isValid())
        return std::nullopt;

    const qsizetype afterDate = pos;
    pos = skipSpaces(text, pos);
    if (pos == afterDate)
        return std::nullopt;
    const int hour = readNumber(text, pos, 1, 2);
    if (hour < 1 || hour > 12 || pos >= text.size || text.at(pos) != u':')
        return std::nullopt;
    ++pos;
    const int minute = readNumber(text, pos, 2, 2);
    if (minute < 0 || minute > 59)
        return std::nullopt;
    if (pos < text.size && text.at(pos) == u':') {
        // Seconds: read and checked, then dropped, since reminders go off on the minute.
        ++pos;
        const int second = readNumber(text, pos, 2, 2);
        if (second < 0 || second > 59)
            return std::nullopt;
    }

    pos = skipSpaces(text, pos);
    if (pos + 2 > text.size || upperAscii(text.at(pos + 1)) != u'M')
        return std::nullopt;
    const char16_t half = upperAscii(text.at(pos));
    if (half != u'A' && half != u'P')
        return std::nullopt;
    const bool afternoon = half == u'P';
    if (skipSpaces(text, pos + 2) != text.size)
        return std::nullopt;

    const int hour24 = (hour % 12) + (afternoon ? 12 : 0);
    return ReadableTime{date, hour24 * 60 + minute};
}

int clockMinuteOf(const QDateTime& time)
{
    const QTime clock = time.time();
    return clock.hour() * 60 + clock.minute();
}

DueRule::Minute::Minute(const QDateTime& minute)
    : stamp(nowAsStamp(minute)), minuteOfDay(clockMinuteOf(minute)), dayOfWeek(minute.date().dayOfWeek()),
      dayOfMonth(minute.date().day())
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
        const auto time = readAlarmTime(alarmTime);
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
    const auto time = readAlarmTime(alarmTime);
    if (!time)
        return;
    m_kind = kind;
    m_minuteOfDay = time->minuteOfDay;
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
        return span.m_byStamp.value(m_stamp);
    case Kind::Daily:
    case Kind::Weekly:
    case Kind::Monthly:
        break;
    }
    std::vector<int> due;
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
    std::vector<int> perMinute(1441, 0);
    size_t position = 0;
    for (const store::AlarmPtr& alarm : alarms) {
        const int minute = ruleFor(position++, alarm).minuteOfDay();
        if (minute >= 0)
            ++perMinute[static_cast<size_t>(minute) + 1];
    }
    for (size_t minute = 1; minute < perMinute.size(); ++minute)
        perMinute[minute] += perMinute[minute - 1];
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
    if (minuteOfDay < 0 || minuteOfDay >= 1440 || m_minuteStart.empty())
        return {};
    const auto begin = static_cast<size_t>(m_minuteStart[static_cast<size_t>(minuteOfDay)]);
    const auto end = static_cast<size_t>(m_minuteStart[static_cast<size_t>(minuteOfDay) + 1]);
    return std::span<const int>(m_byMinute).subspan(begin, end - begin);
}

} // namespace scheduler
