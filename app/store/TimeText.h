#pragma once

#include "app/store/CompactText.h"

#include <QDate>
#include <QDateTime>
#include <QLatin1String>
#include <QString>
#include <optional>

// A reminder's time as its record keeps it, "MM-D-YYYY h:mm AM", and the 12-hour clock text it is
// made of. Whatever writes a time text, reads one or shows a time on the 12-hour clock does it here.
//
// Written: the month in two digits, "-", the day without a leading zero, "-", the year in four
// digits, a space, the hour (1 to 12) without a leading zero, ":", the minutes in two digits, a
// space, "AM" or "PM" ("03-7-2026 7:05 PM"). The wizard writes a reminder's time so, and the clock
// stamps each minute so: a one-time reminder is due in the minute whose stamp equals its text
// character for character.
//
// Read ("month-day-year hour:minutes half-day"), for the other kinds, an edit and the calendar:
//   - month: 1 or 2 digits (1-12), day: 1 or 2 digits (1-31), year: 4 digits; separated by "-" or
//     "/" (the same separator twice); the date must exist (no 02-30-2026);
//   - one or more spaces, then the hour: 1 or 2 digits (1-12), ":", the minutes: 2 digits (00-59),
//     optionally ":" and the seconds: 2 digits (00-59), which are read but do not count, so
//     "9:30:15 AM" is 9:30;
//   - optional spaces, then "AM" or "PM" in any letter case; spaces around the whole are ignored.
// Anything else is unreadable. Dates and half-day markers never depend on the user's language.
namespace store::TimeText {

inline constexpr QLatin1String kAm("AM");
inline constexpr QLatin1String kPm("PM");

// The first and last date a time text can hold: a year of four digits.
inline QDate firstDate()
{
    return QDate(1, 1, 1);
}
inline QDate lastDate()
{
    return QDate(9999, 12, 31);
}

// "7:05": the hour 1 to 12 without a leading zero, ":", two-digit minutes; minuteOfDay 0..1439.
QString clock(int minuteOfDay);
// "AM" before noon, "PM" from noon on.
QLatin1String half(int minuteOfDay);
// "7:05 PM" with the given day halves (the user's language where it is shown, not stored).
QString clockWithHalf(int minuteOfDay, const QString& am, const QString& pm);

// "03-7-2026".
QString dateText(const QDate& date);
// The time text of a date and clock minute (0..1439): "03-7-2026 7:05 PM".
QString write(const QDate& date, int minuteOfDay);
// The time text of the minute a date and time falls in; a one-time reminder due then has it.
QString stamp(const QDateTime& minute);

struct Time
{
    QDate date;
    int minuteOfDay = -1; // 0..1439
};
// Reads a time text by the rule above; nothing when it is unreadable.
std::optional<Time> read(QStringView text);
std::optional<Time> read(CompactText::TextRef text);

// What an edit shows of a time text: its date, its clock text and its day half. A readable text
// gives what read() gives, in the written form. Of an unreadable one, what can be told: the date
// part when it is month-day-year at the start, the time as the text from its first space up to
// its last two characters, and "AM" when it ends in "AM" ("PM" otherwise).
struct Parts
{
    std::optional<QDate> date;
    std::optional<QString> clock;
    QString half;
};
Parts readParts(const QString& text);

} // namespace store::TimeText
