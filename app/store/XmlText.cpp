/*
 * Replaces XML character references in raw bytes with their characters. referencedCharacter() maps
 * the name between "&" and ";" to a character, 0 when not accepted; decoded() and decodedLatin1()
 * walk from one "&" to the next, copying the runs between and keeping an unrecognised "&" as it
 * stands.
 */
#include "app/store/XmlText.h"

#include <algorithm>
#include <cstring>

namespace store::XmlText {

namespace {

// The character of the reference that starts at `amp` and how far it reaches, or 0 when what
// follows the "&" is no reference that this reader knows.
char32_t referenceAt(const char* amp, const char* end, const char** after)
{
    // The ";" is sought within 12 bytes after the "&", so only a name of up to 11 characters is
    // recognised; a longer one stays text.
    const char* semicolon =
        static_cast<const char*>(std::memchr(amp + 1, ';', size_t(std::min<ptrdiff_t>(end - amp - 1, 12))));
    // On failure only the "&" is consumed, so "&foo;" comes out unchanged.
    const char32_t c = semicolon ? referencedCharacter(amp + 1, size_t(semicolon - amp - 1)) : 0;
    *after = c ? semicolon + 1 : amp + 1;
    return c;
}

} // namespace

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

char32_t referencedCharacter(const char* name, size_t length)
{
    const auto is = [&](const char* entity) {
        return length == std::strlen(entity) && !std::memcmp(name, entity, length);
    };
    if (is("lt"))
        return '<';
    if (is("gt"))
        return '>';
    if (is("amp"))
        return '&';
    if (is("quot"))
        return '"';
    if (is("apos"))
        return '\'';
    // Numeric: "#65" and "#x41" both give 0x41; "#" or "#x" with no digits gives 0.
    if (length < 2 || name[0] != '#')
        return 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    size_t i = hex ? 2 : 1;
    if (i == length)
        return 0;
    char32_t value = 0;
    for (; i < length; ++i) {
        const char c = name[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        // Checked at each digit, so a long run of digits stops before the value can wrap.
        if (value > 0x10FFFF)
            return 0;
    }
    // 0 doubles as "no reference" since NUL is not an XML character; surrogates such as "#xD800"
    // are refused too.
    return isXmlChar(value) ? value : 0;
}

QString decoded(const char* value, size_t length, bool latin1)
{
    const char* amp = static_cast<const char*>(std::memchr(value, '&', length));
    if (!amp) {
        return latin1 ? QString::fromLatin1(value, qsizetype(length))
                      : QString::fromUtf8(value, qsizetype(length));
    }
    const char* const end = value + length;
    QString out;
    // An upper bound: each reference is at least as long in bytes as the one or two units it
    // makes.
    out.reserve(qsizetype(length));
    const char* done = value;
    const auto appendRun = [&](const char* from, const char* to) {
        if (latin1)
            out.append(QLatin1String(from, to - from));
        else
            out += QString::fromUtf8(from, to - from);
    };
    while (amp) {
        appendRun(done, amp);
        const char32_t c = referenceAt(amp, end, &done);
        // Beyond the BMP a character takes a surrogate pair: "&#x1F600;" gives two units.
        if (c > 0xFFFF) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else if (c) {
            out += QChar(char16_t(c));
        } else {
            out += QLatin1Char('&');
        }
        amp = static_cast<const char*>(std::memchr(done, '&', size_t(end - done)));
    }
    appendRun(done, end);
    return out;
}

bool decodedLatin1(const char* value, size_t length, const char* amp, std::string& out)
{
    const char* const end = value + length;
    out.clear();
    const char* done = value;
    while (amp) {
        out.append(done, size_t(amp - done));
        const char32_t c = referenceAt(amp, end, &done);
        // `out` is left part-filled; WrittenForm then decodes again into two-byte text.
        if (c > 0xFF)
            return false;
        out.push_back(c ? char(c) : '&');
        amp = static_cast<const char*>(std::memchr(done, '&', size_t(end - done)));
    }
    out.append(done, size_t(end - done));
    return true;
}

} // namespace store::XmlText
