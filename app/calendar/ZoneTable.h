#pragma once

#include <QByteArray>
#include <QHash>
#include <libical/ical.h>

namespace calendar {

// The time zones a calendar file's times can name (TZID): the file's own definitions (VTIMEZONE)
// and, for a name the file does not define, a zone of the system's time zone list. A name is only
// ever looked up in that list, never used to reach a file: a TZID is text from outside.
//
// A definition of the file is used only when it is whole and its rules can be worked out in a
// bounded time (yearly rules of the usual shapes); the work all the definitions of one file may ask
// for is bounded too, so that a hostile file cannot keep the import busy for long.
class ZoneTable
{
public:
    // The zones of `calendar` (a VCALENDAR), which must outlive the table.
    explicit ZoneTable(icalcomponent* calendar);

    // The zone a TZID names, or nullptr when there is none that can be used.
    icaltimezone* find(const char* tzid);

    // The UTC zone.
    static icaltimezone* utc();

private:
    icaltimezone* fromFile(const QByteArray& tzid);
    static icaltimezone* fromSystem(const QByteArray& tzid);
    bool usable(icalcomponent* vtimezone);

    icalcomponent* m_calendar;
    QHash<QByteArray, icaltimezone*> m_found;
    qint64 m_work = 0; // years of rules the file's definitions in use ask to work out
};

} // namespace calendar
