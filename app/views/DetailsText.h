#pragma once

#include "app/store/Alarm.h"

#include <QString>

// The text of the details pane for one reminder. Lines end in a carriage return and a line feed.
namespace views::DetailsText {

// What the pane reads while no reminder is chosen (spelled so).
inline const QString kNoSelection = QStringLiteral("Select a Reminder to view it's details.");

inline const QString kLineEnd = QStringLiteral("\r\n");

// Name; message; an empty line; the time as stored; an empty line; the note of the reminder's
// state and an empty line (only when there is one: "Snoozed until 9:45 AM"); the schedule kind and
// an empty line (only for the kinds "1" to "4"); "Sent to Screen and:"; then one line indented by
// four spaces per notification entry that is not blank, as stored.
QString build(const store::Alarm& alarm, const QString& note = QString());

// The words for a schedule kind: "One time reminder" ... "Monthly reminder"; empty for any other.
QString scheduleWords(const QString& alarmType);

} // namespace views::DetailsText
