#pragma once

#include <QString>

// Texts that come from the reminders file, the settings store or the user, made ready for the
// places where Qt would take a text that looks like markup for rich text.
namespace dialogs::PlainText {

// A tool tip that shows the text as it is. Qt shows a tool tip that looks like markup as rich text
// (and fetches the pictures it names), so the text goes escaped into a paragraph of its own;
// spaces and line breaks stay as they are, and a text of up to 100 characters is not wrapped.
// The empty text gives no tool tip.
QString toolTip(const QString& text);

} // namespace dialogs::PlainText
