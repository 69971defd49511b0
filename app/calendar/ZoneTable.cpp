/*
 * Resolves TZIDs, trying the calendar's own VTIMEZONE first and then the library's built-in zones
 * by location. Every answer, nullptr too, is kept in `m_found`, so each name is checked and
 * charged for once. `usable` refuses definitions with parse errors, missing start or offsets, or
 * rules of other shapes. For the rest it counts the years of changes they would ask to work out,
 * against a per-zone limit and a running per-file total in `m_work`.
 */
#include "app/calendar/ZoneTable.h"

#include "app/calendar/IcalPtr.h"

#include <algorithm>

namespace calendar {
namespace {

// The last year the calendar library works a zone's changes out to.
constexpr int kLastExpandedYear = 2582;
// Years of rules one definition, and all the definitions of one file, may ask to work out.
constexpr qint64 kWorkPerZone = 20000;
constexpr qint64 kWorkPerFile = 400000;

int filled(const short* values, int size)
{
    int count = 0;
    while (count < size && values[count] != ICAL_RECURRENCE_ARRAY_MAX)
        ++count;
    return count;
}

// Looks for X-LIC-ERROR properties on the component and, recursively, on every component inside
// it.
bool hasErrors(icalcomponent* component)
{
    if (icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY))
        return true;
    for (icalcomponent* child : IcalWalk::children(component, ICAL_ANY_COMPONENT)) {
        if (hasErrors(child))
            return true;
    }
    return false;
}

// The system's zones by name, as the calendar library lists them.
const QHash<QByteArray, icaltimezone*>& systemZones()
{
    // Built once, on the first call. Zones without a location are left out; a later zone with the
    // same location replaces an earlier one.
    static const QHash<QByteArray, icaltimezone*> zones = [] {
        QHash<QByteArray, icaltimezone*> byName;
        icalarray* builtin = icaltimezone_get_builtin_timezones();
        for (size_t i = 0; builtin && i < builtin->num_elements; ++i) {
            auto* zone = static_cast<icaltimezone*>(icalarray_element_at(builtin, i));
            if (const char* location = icaltimezone_get_location(zone))
                byName.insert(QByteArray(location), zone);
        }
        return byName;
    }();
    return zones;
}

} // namespace

ZoneTable::ZoneTable(icalcomponent* calendar) : m_calendar(calendar) {}

icaltimezone* ZoneTable::utc()
{
    return icaltimezone_get_utc_timezone();
}

icaltimezone* ZoneTable::find(const char* tzid)
{
    // A null or empty name gives nullptr and is not cached.
    if (!tzid || !*tzid)
        return nullptr;
    const QByteArray name(tzid);
    const auto known = m_found.constFind(name);
    if (known != m_found.constEnd())
        return *known;
    // A definition in the file wins over a system zone of the same name; a definition `usable`
    // refuses falls back to the system list.
    icaltimezone* zone = fromFile(name);
    if (!zone)
        zone = fromSystem(name);
    // Caching misses as well means a refused definition is not checked, or charged for, again.
    m_found.insert(name, zone);
    return zone;
}

icaltimezone* ZoneTable::fromFile(const QByteArray& tzid)
{
    icaltimezone* zone = icalcomponent_get_timezone(m_calendar, tzid.constData());
    if (!zone)
        return nullptr;
    icalcomponent* definition = icaltimezone_get_component(zone);
    if (!definition || !usable(definition))
        return nullptr;
    return zone;
}

icaltimezone* ZoneTable::fromSystem(const QByteArray& tzid)
{
    // These names all give the library's UTC zone.
    if (tzid == "UTC" || tzid == "GMT" || tzid == "Etc/UTC" || tzid == "Z")
        return utc();
    const QHash<QByteArray, icaltimezone*>& zones = systemZones();
    if (icaltimezone* zone = zones.value(tzid))
        return zone;
    // Names made unique by a prefix, such as "/example.org/2024_1/Europe/Paris": the zone named by
    // the part after one of the slashes.
    if (tzid.startsWith('/')) {
        // For "/a/b/Europe/Paris" the tries are "a/b/Europe/Paris", "b/Europe/Paris", then
        // "Europe/Paris"; the first match from the left wins.
        for (qsizetype slash = tzid.indexOf('/'); slash >= 0; slash = tzid.indexOf('/', slash + 1)) {
            if (icaltimezone* zone = zones.value(tzid.mid(slash + 1)))
                return zone;
        }
    }
    return nullptr;
}

bool ZoneTable::usable(icalcomponent* vtimezone)
{
    if (hasErrors(vtimezone))
        return false;
    qint64 work = 0;
    int parts = 0;
    for (icalcomponent* part : IcalWalk::children(vtimezone, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(part);
        // Only STANDARD and DAYLIGHT parts are checked and counted; other components are passed
        // over.
        if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT)
            continue;
        ++parts;
        icalproperty* start = icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY);
        if (!start || !icalcomponent_get_first_property(part, ICAL_TZOFFSETFROM_PROPERTY) ||
            !icalcomponent_get_first_property(part, ICAL_TZOFFSETTO_PROPERTY))
            return false;
        const icaltimetype from = icalvalue_get_datetime(icalproperty_get_value(start));
        // A start that is null or outside years 1 to 9999 makes the definition unusable.
        if (icaltime_is_null_time(from) || from.year < 1 || from.year > 9999)
            return false;
        work += 1; // the part's own start
        work += qint64(IcalWalk::properties(part, ICAL_RDATE_PROPERTY).size());
        for (icalproperty* rule : IcalWalk::properties(part, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype recur = icalvalue_get_recur(icalproperty_get_value(rule));
            // A change of the clocks once a year on a given day: anything finer could ask for
            // millions of changes.
            if (recur.freq != ICAL_YEARLY_RECURRENCE || recur.rscale ||
                filled(recur.by_second, ICAL_BY_SECOND_SIZE) ||
                filled(recur.by_minute, ICAL_BY_MINUTE_SIZE) || filled(recur.by_hour, ICAL_BY_HOUR_SIZE) ||
                filled(recur.by_day, ICAL_BY_DAY_SIZE) > 1 ||
                filled(recur.by_month_day, ICAL_BY_MONTHDAY_SIZE) > 7 ||
                filled(recur.by_year_day, ICAL_BY_YEARDAY_SIZE) ||
                filled(recur.by_week_no, ICAL_BY_WEEKNO_SIZE) ||
                filled(recur.by_month, ICAL_BY_MONTH_SIZE) > 1 ||
                filled(recur.by_set_pos, ICAL_BY_SETPOS_SIZE))
                return false;
            // One unit per year from the part's start to kLastExpandedYear, at least 1: a rule
            // from 1970 costs 613.
            work += std::max(0, kLastExpandedYear - from.year) + 1;
        }
    }
    // A definition with no parts is refused. Only an accepted definition adds to the file's total,
    // so refused ones use up none of it.
    if (parts == 0 || work > kWorkPerZone || m_work + work > kWorkPerFile)
        return false;
    m_work += work;
    return true;
}

} // namespace calendar
