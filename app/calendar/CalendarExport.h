#pragma once

#include "app/store/Alarm.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

// Writing reminders as one iCalendar file that calendar programs import: one event (VEVENT) per
// reminder, at the reminder's time as a floating time (the wall clock wherever it is read, as the
// reminder itself goes off), with the matching RRULE, SUMMARY (the name), DESCRIPTION (the
// message), a display alarm at that time, and the sound and the e-mail destinations as AUDIO and
// EMAIL alarms. Each event's UID is the reminder's own, so that a calendar program importing a
// second export updates its events rather than doubling them. Reading the file back with
// importCalendar gives the same reminders.
namespace calendar {

struct ExportItem
{
    store::Alarm alarm;
    // The reminder's stable identity; when empty, one made from its name (uidForName).
    QString uid;
};

struct ExportResult
{
    QByteArray data;          // the whole file, UTF-8, lines ended by CR LF
    int exported = 0;         // reminders written
    int unreadableTimes = 0;  // reminders left out: a time text that cannot be read
    int unknownKinds = 0;     // reminders left out: a kind other than the four
    int beyondLastYear = 0;   // reminders left out: dated after the last year calendar files hold
    QStringList leftOutNames; // their names, in order

    // "Exported 3 reminders." with what was left out and why.
    QString summary() const;
};

// Writes `items` in order; `now` is the time the file is made (DTSTAMP).
ExportResult exportCalendar(const std::vector<ExportItem>& items, const QDateTime& now);

// A UID that stays the same for a name as the collection keys it (without regard to case).
QString uidForName(const QString& name);

} // namespace calendar
