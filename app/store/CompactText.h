#pragma once

#include <QString>
#include <QStringView>
#include <cstring>

// Texts kept compactly: one byte a character when every character of the text is in Latin-1 (as
// nearly every reminder's text is), two bytes a character otherwise. Nothing is lost either way.
namespace store::CompactText {

// A text in either form, read without copying.
struct TextRef
{
    const char* data = nullptr;
    qsizetype size = 0; // in characters (UTF-16 units)
    bool wide = false;  // UTF-16 units, else Latin-1 bytes

    static TextRef of(QStringView text)
    {
        return {reinterpret_cast<const char*>(text.utf16()), text.size(), true};
    }

    char16_t at(qsizetype i) const
    {
        if (!wide)
            return static_cast<unsigned char>(data[i]);
        char16_t unit;
        std::memcpy(&unit, data + i * 2, sizeof unit);
        return unit;
    }
    qsizetype bytes() const { return wide ? size * 2 : size; }
    QString toString() const;
};

// True when every character is in Latin-1, so the text can be kept one byte a character.
bool fitsLatin1(QStringView text);
bool fitsLatin1(TextRef text);
// Bytes the text takes in its compact form.
inline qsizetype compactBytes(QStringView text)
{
    return fitsLatin1(text) ? text.size() : text.size() * 2;
}
// Writes the compact form of the text at `out` (compactBytes(text) bytes) and returns a view of it.
TextRef writeCompact(QStringView text, bool wide, char* out);
// The same from a text in either form; `wide` false needs a text that fits Latin-1.
TextRef writeCompact(TextRef text, bool wide, char* out);

// Equal texts, character for character.
bool equal(TextRef a, TextRef b);
// Equal without regard to letter case: the same comparison as QString's case-insensitive one
// (simple case folding of each character).
bool equalIgnoringCase(TextRef a, TextRef b);
// A hash that is the same for texts equal without regard to letter case.
quint64 hashIgnoringCase(TextRef text);

} // namespace store::CompactText
