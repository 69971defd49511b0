#pragma once

#include <QString>

// Texts taken from a calendar file into a reminder. The reminders file is XML and carries only the
// characters XML allows; a name is one line in the tree and the alert's title.
namespace calendar::CalendarText {

// A text from the file as UTF-8; bytes that are no UTF-8 become the replacement character.
QString fromFile(const char* utf8);

// The text with every character the reminders file cannot carry left out, line breaks made "\n".
QString message(const QString& text);

// One line: line breaks, tabs and other control characters become spaces, and what the reminders
// file cannot carry is left out. Spaces around the name are kept, as the wizard keeps them.
QString name(const QString& text);

// True when the text is empty once spaces around it are removed.
bool isBlank(const QString& text);

} // namespace calendar::CalendarText
