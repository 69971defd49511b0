/*
 * Cleans texts taken from a calendar file so that the XML reminders file can hold them. Both
 * cleaners walk the text by code point. They drop lone surrogates and characters outside the XML
 * 1.0 range, and rebuild surrogate pairs for what they keep. message keeps line breaks, made "\n",
 * and trims only spaces and tabs. name flattens control and line-separator characters to spaces
 * and trims all white space.
 */
#include "app/calendar/CalendarText.h"

namespace calendar::CalendarText {
namespace {

// XML 1.0 characters: tab, line feed, carriage return and everything from the space on, less the
// surrogates (taken in pairs) and the two non-characters U+FFFE and U+FFFF.
bool carriable(char32_t c)
{
    // For example, U+0001 and U+FFFE are refused, while U+1F600 (stored as a surrogate pair) is
    // accepted.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Walks the text by code points, lone surrogates being no character at all.
template <typename Visit>
void forEachCodePoint(const QString& text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A high surrogate followed by a low one is visited as one code point and both units are
        // consumed. A high surrogate on its own is skipped, and so is a low one that follows no
        // high surrogate.
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
                visit(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
                ++i;
            }
            continue;
        }
        if (QChar::isLowSurrogate(unit))
            continue;
        visit(char32_t(unit));
    }
}

void append(QString& out, char32_t c)
{
    // Code points above U+FFFF go back as two units; U+1F600, for example, becomes D83D DE00.
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

} // namespace

QString fromFile(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

QString message(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // A carriage return becomes "\n" and marks that a line feed directly after it is swallowed. So
    // "a\r\nb" and "a\rb" both give "a\nb", while "a\n\nb" keeps both line feeds.
    bool afterReturn = false;
    forEachCodePoint(text, [&](char32_t c) {
        if (c == 0xD) {
            out += QLatin1Char('\n');
            afterReturn = true;
            return;
        }
        const bool feedAfterReturn = afterReturn && c == 0xA;
        afterReturn = false;
        if (feedAfterReturn || !carriable(c))
            return;
        append(out, c);
    });
    // Only spaces and tabs are trimmed, unlike QString::trimmed, so line breaks at either end are
    // kept.
    qsizetype begin = 0;
    qsizetype end = out.size();
    const auto blank = [&](qsizetype at) {
        return out[at] == QLatin1Char(' ') || out[at] == QLatin1Char('\t');
    };
    while (begin < end && blank(begin))
        ++begin;
    while (end > begin && blank(end - 1))
        --end;
    return out.mid(begin, end - begin);
}

QString name(const QString& text)
{
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c) {
        if (!carriable(c))
            return;
        // Tab, line feed and carriage return are the only controls below 0x20 that pass carriable.
        // They, DEL, the C1 controls and the Unicode line and paragraph separators become spaces,
        // so "a\tb" gives "a b".
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029)
            c = U' ';
        append(out, c);
    });
    return out.trimmed();
}

bool isBlank(const QString& text)
{
    // Empty text counts as blank. QChar::isSpace also accepts Unicode spaces such as U+00A0.
    for (QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace calendar::CalendarText
