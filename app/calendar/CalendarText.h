#pragma once

#include <QString>

// Texts taken from a calendar file into a reminder. The reminders file is XML and carries only the
// characters XML allows; a name is one line in the tree and the alert's title.
namespace calendar::CalendarText {

// A text from the file as UTF-8; bytes that are no UTF-8 become the replacement character.
QString fromFile(const char* utf8);

// The text with every character the reminders file cannot carry left out, line breaks made "\n",
// and spaces and tabs at either end taken off (the calendar library drops them from values it
// reads, so they could not come back from a calendar file either).
QString message(const QString& text);

// One line: line breaks, tabs and other control characters become spaces, what the reminders
// file cannot carry is left out, and white space at either end is taken off.
QString name(const QString& text);

// True when the text is empty once spaces around it are removed.
bool isBlank(const QString& text);

} // namespace calendar::CalendarText
