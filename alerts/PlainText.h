#pragma once

#include <QString>

// Texts of the alert's caller (a reminder's name and message) are the user's own words: they are
// shown as written, never read as markup.
namespace dorlisk::plaintext {

// A tool tip that shows the text as written. Qt takes any tool tip that looks like markup for
// rich text (and would load the images it names); this one is rich text that holds the text
// escaped, with its spaces, tabs and line breaks kept. Empty for an empty text (no tool tip).
QString toolTip(const QString& text);

} // namespace dorlisk::plaintext
