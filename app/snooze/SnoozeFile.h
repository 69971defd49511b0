#pragma once

#include "app/snooze/PendingSnooze.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The snoozes still to come back and the last minute the clock tested, kept beside the reminders
// file in a small file of their own ("Reminders.snoozes" beside "Reminders.xml"), so that the
// reminders file keeps its form. One item a line, in UTF-8:
//
//     Keldro reminder snoozes 1
//     checked <time>
//     snooze <identity: sixteen hexadecimal digits> <due minute: time> <comes back: time>
//
// where a time is written "2026-03-07T09:30:00-05:00": the local date and time to the second with
// its offset from UTC, so that it names one moment whatever the time zone does meanwhile. The file
// is written whole or not at all.
//
// Reading never fails: a file of another kind keeps nothing, a line that cannot be read is passed
// over and the rest is kept, and a file larger than kMaxFileBytes is not read.
namespace snooze::SnoozeFile {

inline constexpr QByteArrayView kHeader{"Keldro reminder snoozes 1\n"};
inline constexpr qint64 kMaxFileBytes = 1024 * 1024;
// A file keeps at most this many snoozes (many more than anyone puts off at once).
inline constexpr int kMaxSnoozes = 10000;

// The file that goes with the reminders file at `remindersPath`: its name with ".snoozes" in place
// of its extension, in the same folder.
QString pathBeside(const QString& remindersPath);

// The whole file for a state.
QByteArray document(const SnoozeState& state);

struct Reading
{
    SnoozeState state;
    bool damaged = false; // something in it could not be read, or it is of another kind
};
// What a file's content holds.
Reading read(QByteArrayView bytes);

// The file at `path`; nothing when there is none (the program's first start there).
std::optional<Reading> load(const QString& path);
// Writes the file; false when it could not be written (it is then as it was).
bool save(const QString& path, const SnoozeState& state);
// Clears what a save killed on its way left beside the file.
void clearLeftovers(const QString& path);

// A time as the file writes it, and read back; an invalid time for a text that is not one.
QByteArray timeText(const QDateTime& time);
QDateTime readTime(QByteArrayView text);

} // namespace snooze::SnoozeFile
