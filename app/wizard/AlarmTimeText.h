#pragma once

#include <QString>
#include <optional>

// The wizard's reading of a time typed into its time box; the time text stored from it is
// store::TimeText's.
namespace wizard::AlarmTimeText {

// Reads a typed time together with the chosen day half ("AM" or "PM") into a clock minute
// (0..1439). "9:30", "09:30" and "9.30" are hours and minutes of the chosen half; a 24-hour time
// ("21:30", "0:15") brings its own day half; a day half typed after the time must agree with the
// chosen one. Anything that cannot be read unambiguously as hours and minutes gives nothing.
std::optional<int> normalise(const QString& typed, const QString& chosenHalf);

// The message when a time cannot be read.
inline const QString kUnreadableTime =
    QStringLiteral("You must enter the alarm time as hours and minutes, for example 9:30.");

} // namespace wizard::AlarmTimeText
