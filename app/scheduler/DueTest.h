#pragma once

#include "app/store/Alarms.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <span>
#include <vector>

// When a reminder is due. A one-time reminder ("1") is due in the minute whose stamp
// (store::TimeText::stamp, "MM-D-YYYY h:mm AM") equals its time text character for character. The
// other kinds read the time text (store::TimeText::read) and use only the time of day ("2" every
// day), with the weekday ("3" every week) or with the day of the month ("4" every month). Any other
// kind, and a time text that cannot be read, is never due.
namespace scheduler {

// "st", "nd", "rd" or "th" for the day of the month given as text ("d" form).
QString OrdinalSuffix(const QString& dayOfMonth);

// The clock minute of a time, 0..1439.
int clockMinuteOf(const QDateTime& time);

class MinuteSpan;

// The due rule of one reminder, worked out once from its kind and time text.
class DueRule
{
public:
    DueRule() = default;
    DueRule(const QString& alarmType, const QString& alarmTime);
    // The same from the time text as a record keeps it, without a copy of it unless it is kept.
    DueRule(const QString& alarmType, store::CompactText::TextRef alarmTime);

    // The minute being tested, worked out once per tick.
    struct Minute
    {
        QString stamp;       // store::TimeText::stamp
        int minuteOfDay = 0; // 0..1439
        int dayOfWeek = 0;   // 1 (Monday) .. 7
        int dayOfMonth = 0;  // 1..31
        explicit Minute(const QDateTime& minute);
    };

    bool isDue(const Minute& minute) const;
    // The clock minute (0..1439) of every minute the rule can be due in, or -1 when it is never due.
    int minuteOfDay() const { return m_kind == Kind::Never ? -1 : m_minuteOfDay; }
    // The positions of the minutes of a span in which the rule is due, in the span's order.
    std::vector<int> dueIn(const MinuteSpan& span) const;

private:
    enum class Kind
    {
        Never,
        OneTime,
        Daily,
        Weekly,
        Monthly
    };
    Kind m_kind = Kind::Never;
    QString m_stamp;
    int m_minuteOfDay = -1;
    int m_dayOfWeek = 0;
    int m_dayOfMonth = 0;
};

bool isDue(const store::Alarm& alarm, const QDateTime& minute);

// A run of minutes tested together, such as the minutes a sleeping computer skipped. The minutes
// are indexed by their stamp and their clock minute, so finding the minutes in which one rule is
// due costs a look-up or two rather than a test of every minute.
class MinuteSpan
{
public:
    explicit MinuteSpan(std::vector<QDateTime> minutes);

    int size() const { return static_cast<int>(m_minutes.size()); }
    const QDateTime& at(int position) const { return m_minutes[static_cast<size_t>(position)]; }

private:
    friend class DueRule;
    std::vector<QDateTime> m_minutes;
    std::vector<DueRule::Minute> m_tested;
    QHash<QString, std::vector<int>> m_byStamp;
    std::vector<std::vector<int>> m_byMinuteOfDay; // 1440 lists
};

// Due rules of a collection kept from tick to tick: a rule is worked out again only when its
// record's texts changed (its revision), so a tick does not re-read unchanged time texts, and
// no copy of the texts is kept. The rules are also filed by the clock minute they can be due in,
// so that a tick tests only the few that can be due then, and the records are not visited at
// all while none has changed since the last tick.
class DueRuleCache
{
public:
    // The rule for the record at a position (from 0), refreshed when needed.
    const DueRule& ruleFor(size_t position, const store::AlarmPtr& alarm);
    void resize(size_t count);

    // Brings every rule up to date with the collection, unless no record anywhere was made or
    // changed, and the collection lost none, since the last time.
    void refresh(const store::Alarms& alarms);
    // After refresh(): the rule at a position, and the positions (rising) whose rules can be due
    // in a clock minute (0..1439).
    const DueRule& rule(size_t position) const { return m_entries[position].rule; }
    std::span<const int> candidates(int minuteOfDay) const;

private:
    struct Entry
    {
        quint64 revision = ~quint64(0); // no record has it
        DueRule rule;
    };
    std::vector<Entry> m_entries;
    std::vector<int> m_minuteStart; // 1441 offsets into m_byMinute
    std::vector<int> m_byMinute;    // positions, by clock minute, rising within one
    const store::Alarms* m_alarms = nullptr;
    qsizetype m_count = -1;
    quint64 m_changeCount = 0;
};

} // namespace scheduler
