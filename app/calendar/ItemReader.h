#pragma once

#include "app/calendar/CalendarImport.h"
#include "app/calendar/EventTime.h"
#include "app/calendar/RepeatRule.h"
#include "app/calendar/ZoneTable.h"

#include <QDateTime>
#include <libical/ical.h>
#include <optional>

namespace calendar {

// One item's times: the time every occurrence is counted from (the start), and the span from it to
// the reminder's time (the display alarm, or the item's own time).
struct ItemTimes
{
    WallTime base;
    TimeSpan offset;
};

// Reads the events and to-dos of one calendar of a file into reminders (see CalendarImport.h).
class ItemReader
{
public:
    // `now` is the local minute of the import, kept in a UTC QDateTime as wall times are.
    ItemReader(ZoneTable& zones, const QDateTime& now, const ImportOptions& options, ImportResult& result)
        : m_zones(zones), m_now(now), m_options(options), m_result(result)
    {
    }

    // Reads one event or to-do (`todo`) into the result: a reminder, or an item left out and why.
    void read(icalcomponent* item, bool todo);

private:
    // Reads a time property into `time` (`present` when there is one); a reason to leave the item
    // out when it cannot be used.
    std::optional<SkipReason> readTime(icalproperty* property, WallTime& time, bool& present);
    std::optional<SkipReason> times(icalcomponent* item, bool todo, ItemTimes& times);
    std::optional<SkipReason> alarmOffset(icalcomponent* alarm, icalcomponent* item, bool todo,
                                          const WallTime& base, std::optional<TimeSpan>& offset);
    std::optional<SkipReason> skippedDatesAhead(icalcomponent* item);
    std::optional<SkipReason> repeats(const RepeatRule& rule, const ItemTimes& times);
    bool untilAllows(const RepeatRule& rule, const WallTime& start);
    QString notifications(icalcomponent* item);

    ZoneTable& m_zones;
    QDateTime m_now; // the local minute, kept in a UTC QDateTime as the wall times are
    const ImportOptions& m_options;
    ImportResult& m_result;
};

} // namespace calendar
