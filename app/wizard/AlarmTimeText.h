#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The wizard's side of a reminder's time text "MM-D-YYYY h:mm AM": building it from the calendar,
// the time text and the day half, and reading it back into those three for an edit.
namespace wizard::AlarmTimeText {

inline const QString kAm = QStringLiteral("AM");
inline const QString kPm = QStringLiteral("PM");

// "05-7-2007": two-digit month, day without a leading zero, four-digit year.
QString dateText(const QDate& date);

// The date, a space, the time, a space, the day half.
QString compose(const QDate& date, const QString& time, const QString& half);

// A clock time as the clock compares it: hours 1 to 12 without a leading zero, ":", two-digit
// minutes, and the day half.
struct ClockTime
{
    QString time; // "9:30"
    QString half; // "AM" or "PM"
    bool operator==(const ClockTime&) const = default;
};

// Reads a typed time together with the chosen day half. "9:30" stays as it is; "09:30" and "9.30"
// lose their leading zero or take ":"; a 24-hour time ("21:30", "0:15") brings its own day half;
// a day half typed after the time must agree with the chosen one. Anything that cannot be read
// unambiguously as hours and minutes gives nothing.
std::optional<ClockTime> normalise(const QString& typed, const QString& chosenHalf);

// The message when a time cannot be read.
inline const QString kUnreadableTime =
    QStringLiteral("You must enter the alarm time as hours and minutes, for example 9:30.");

// What an edit reads back from a stored time text.
struct Fields
{
    std::optional<QDate> date;   // the date part, month-day-year; nothing when unreadable
    std::optional<QString> time; // from the first space up to the last three characters, trimmed
    QString half;                // "AM" when the text ends in "AM", "PM" otherwise
};
Fields read(const QString& alarmTime);

} // namespace wizard::AlarmTimeText
