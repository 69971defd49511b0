#include "app/calendar/CalendarImport.h"

#include "app/calendar/EventTime.h"
#include "app/calendar/IcalPtr.h"
#include "app/calendar/ItemReader.h"
#include "app/calendar/LenientDurations.h"
#include "app/calendar/ZoneTable.h"

namespace calendar {
namespace {

// Components nest three deep in a calendar (VCALENDAR, VEVENT, VALARM); a file nested far deeper
// is no calendar, and the library would walk it recursively.
constexpr int kMostNesting = 16;

// Lines "BEGIN:" and "END:" pair off, nest no deeper than kMostNesting, and the data holds no NUL byte.
bool plausible(const QByteArray& data)
{
    if (data.contains('\0'))
        return false;
    int depth = 0;
    qsizetype lineStart = 0;
    while (lineStart < data.size()) {
        // Lines end at a line feed or a carriage return, as the library reads them.
        qsizetype lineEnd = lineStart;
        while (lineEnd < data.size() && data[lineEnd] != '\n' && data[lineEnd] != '\r')
            ++lineEnd;
        const QByteArrayView line(data.constData() + lineStart, lineEnd - lineStart);
        if (line.size() >= 6 && qstrnicmp(line.data(), "BEGIN:", 6) == 0) {
            if (++depth > kMostNesting)
                return false;
        } else if (line.size() >= 4 && qstrnicmp(line.data(), "END:", 4) == 0) {
            // An end before its beginning: no calendar, and the library would say so on the
            // standard error output.
            if (--depth < 0)
                return false;
        }
        lineStart = lineEnd + 1;
    }
    return depth == 0;
}

} // namespace

ImportResult importCalendar(const QByteArray& data, const QDateTime& now, const ImportOptions& options)
{
    ImportResult result;
    if (data.size() > kMaxCalendarBytes) {
        result.error = ImportError::TooLarge;
        return result;
    }
    if (!plausible(data)) {
        result.error = ImportError::NotCalendar;
        return result;
    }
    icalerror_set_errors_are_fatal(0);
    const QByteArray text = LenientDurations::mended(data);
    const IcalComponentPtr root(icalparser_parse_string(text.constData()));
    std::vector<icalcomponent*> calendars;
    if (root && icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT)
        calendars.push_back(root.get());
    else if (root && icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT)
        calendars = IcalWalk::children(root.get(), ICAL_VCALENDAR_COMPONENT);
    if (calendars.empty()) {
        result.error = ImportError::NotCalendar;
        return result;
    }

    const QDateTime nowMinute = EventTime::localMinute(now);
    for (icalcomponent* calendar : calendars) {
        ZoneTable zones(calendar);
        ItemReader reader(zones, nowMinute, options, result);
        for (icalcomponent* item : IcalWalk::children(calendar, ICAL_ANY_COMPONENT)) {
            const icalcomponent_kind kind = icalcomponent_isa(item);
            if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT)
                reader.read(item, kind == ICAL_VTODO_COMPONENT);
        }
    }
    return result;
}

} // namespace calendar
