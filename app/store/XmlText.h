#pragma once

#include <QString>
#include <cstddef>
#include <string>

// Character data of the reminders document as this program reads it: references are replaced
// here rather than by the XML parser, and entities declared in a document type are never expanded.
namespace store::XmlText {

// True for a character an XML document can carry.
bool isXmlChar(char32_t c);

// The character a reference names ("lt", "#233", "#x1F600"), or 0 when it names none that this
// reader knows.
char32_t referencedCharacter(const char* name, size_t length);

// Character data as text, its references replaced; `latin1` reads the bytes as ISO-8859-1,
// otherwise as UTF-8. A reference this reader does not know stays as it was written.
QString decoded(const char* value, size_t length, bool latin1);

// The same for Latin-1 character data whose first "&" is at `amp`, made in `out` one byte a
// character; false when a reference names a character beyond Latin-1, which needs decoded().
bool decodedLatin1(const char* value, size_t length, const char* amp, std::string& out);

} // namespace store::XmlText
