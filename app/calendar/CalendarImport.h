#pragma once

#include "app/store/Alarm.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

// Reading the events (VEVENT) and to-dos (VTODO) of an iCalendar file into reminder records.
//
// Each item that has a time becomes a reminder: the name from SUMMARY, the message from
// DESCRIPTION (or the name), the time from its first display alarm (VALARM with ACTION:DISPLAY,
// TRIGGER relative to the start or the end, or absolute) or, without one, from its start (DTSTART;
// a to-do's DUE first). An RRULE of every day, week or month (no interval, no list of days, no end
// or an end still to come) gives the daily, weekly or monthly kind, the time of the first
// occurrence standing for all; an item without one, whose time is still to come, the one-time kind.
// Times in a zone of the file or of the system, and in UTC, become the local wall-clock time the
// reminders keep; floating times are taken as they stand. An EMAIL alarm's attendees become e-mail
// destinations, the first AUDIO alarm naming an existing local MP3 file the sound.
//
// Everything else is left out, each item with its reason, and nothing is left out silently. The
// file is only read: no address in it is fetched, no file it names is opened (a sound file is only
// looked for), and a time zone name is never used to reach a file.
namespace calendar {

// Files larger than this are not read.
inline constexpr qint64 kMaxCalendarBytes = 10 * 1024 * 1024;

// Why nothing of a file could be imported.
enum class ImportError
{
    None,
    TooLarge,    // over kMaxCalendarBytes
    NotCalendar, // no iCalendar data (VCALENDAR) in it, or it is cut short
    Unreadable,  // the file could not be read (CalendarFile)
    NotAFile,    // the path names a folder, a device or nothing (CalendarFile)
};

// Why an event or a to-do was left out.
enum class SkipReason
{
    Yearly,           // a yearly repeat rule
    Interval,         // repeats less often than every day, week or month
    SeveralDays,      // repeats on a list of weekdays or days of the month
    OtherRule,        // a repeat rule (or a list of extra or skipped dates ahead) reminders cannot follow
    Ended,            // its repeats have ended
    Past,             // its time has gone
    NoTime,           // no time of day: no start, or an all-day item without an alarm
    UnknownZone,      // in a time zone neither the file nor the system defines
    SingleOccurrence, // a change to one occurrence of a repeating item
    Cancelled,        // an event called off
    Done,             // a to-do already done
    Damaged,          // properties the reader could not make sense of
    OutOfRange,       // a time beyond what a reminder can hold (the last reason)
};

struct SkippedItem
{
    QString summary; // the item's SUMMARY, as far as it has one
    SkipReason reason;
};

struct ImportedReminder
{
    store::Alarm alarm;
    QString uid; // the item's UID, empty when it has none
};

struct ImportResult
{
    ImportError error = ImportError::None;
    std::vector<ImportedReminder> reminders; // in the order of the file
    std::vector<SkippedItem> skipped;
    int soundsLeftOut = 0;    // AUDIO alarms whose file is no existing local MP3 file
    int addressesLeftOut = 0; // EMAIL alarm attendees that are no e-mail address a reminder can keep
};

struct ImportOptions
{
    // Whether a regular file is at an absolute path; looked at, never opened. By default the file
    // system is asked.
    std::function<bool(const QString& path)> fileExists;
};

// Reads `data`, the whole of a calendar file, at the moment `now`, in the local time zone. The
// names are the items' own; NameAllocator makes them unique against a collection.
ImportResult importCalendar(const QByteArray& data, const QDateTime& now, const ImportOptions& options = {});

} // namespace calendar
