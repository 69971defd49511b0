/*
 * Implements reading, converting, comparing and hashing of texts stored either as Latin-1 bytes or
 * as UTF-16 units; FoldedWalk is the one path by which both the case-free comparison and the hash
 * read characters, so texts that compare equal also hash equal.
 */
#include "app/store/CompactText.h"

namespace store::CompactText {
namespace {

constexpr quint64 kFnvOffset = 14695981039346656037ull;
constexpr quint64 kFnvPrime = 1099511628211ull;

// Walks a text by characters (a surrogate pair is one), each folded to its case-free form.
class FoldedWalk
{
public:
    explicit FoldedWalk(TextRef text) : m_text(text) {}
    bool done() const { return m_at >= m_text.size; }
    char32_t next()
    {
        char32_t c = m_text.at(m_at++);
        // ASCII is folded by hand; a high surrogate followed by a low one is joined into one code
        // point before folding, while a lone surrogate is folded as it stands.
        if (c < 0x80)
            return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
        if (QChar::isHighSurrogate(c) && m_at < m_text.size && QChar::isLowSurrogate(m_text.at(m_at)))
            c = QChar::surrogateToUcs4(char16_t(c), m_text.at(m_at++));
        return QChar::toCaseFolded(c);
    }

private:
    TextRef m_text;
    qsizetype m_at = 0;
};

} // namespace

QString TextRef::toString() const
{
    if (size == 0)
        return {};
    // Narrow text is widened by fromLatin1; wide text is copied as raw bytes, size times two.
    if (!wide)
        return QString::fromLatin1(data, size);
    QString text(size, Qt::Uninitialized);
    std::memcpy(text.data(), data, size_t(size) * 2);
    return text;
}

bool fitsLatin1(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

bool fitsLatin1(TextRef text)
{
    // A narrow text holds only Latin-1 by construction.
    if (!text.wide)
        return true;
    for (qsizetype i = 0; i < text.size; ++i) {
        if (text.at(i) > 0xFF)
            return false;
    }
    return true;
}

TextRef writeCompact(TextRef text, bool wide, char* out)
{
    if (text.size == 0)
        return {out, 0, wide};
    if (text.wide == wide) {
        std::memcpy(out, text.data, size_t(text.bytes()));
    } else if (wide) {
        for (qsizetype i = 0; i < text.size; ++i) {
            const char16_t unit = static_cast<unsigned char>(text.data[i]);
            std::memcpy(out + i * 2, &unit, sizeof unit);
        }
    } else {
        for (qsizetype i = 0; i < text.size; ++i)
            out[i] = static_cast<char>(text.at(i));
    }
    return {out, text.size, wide};
}

TextRef writeCompact(QStringView text, bool wide, char* out)
{
    if (text.isEmpty())
        return {out, 0, wide};
    if (wide) {
        std::memcpy(out, text.utf16(), size_t(text.size()) * 2);
    } else {
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = static_cast<char>(text[i].unicode());
    }
    return {out, text.size(), wide};
}

bool equal(TextRef a, TextRef b)
{
    if (a.size != b.size)
        return false;
    if (a.size == 0)
        return true;
    // The same form compares the bytes at once; mixed forms compare unit by unit, so a narrow and
    // a wide copy of one text are equal.
    if (a.wide == b.wide)
        return std::memcmp(a.data, b.data, size_t(a.bytes())) == 0;
    for (qsizetype i = 0; i < a.size; ++i) {
        if (a.at(i) != b.at(i))
            return false;
    }
    return true;
}

bool equalIgnoringCase(TextRef a, TextRef b)
{
    FoldedWalk left(a);
    FoldedWalk right(b);
    while (!left.done() && !right.done()) {
        if (left.next() != right.next())
            return false;
    }
    // Both walks must end together: a text that is a folded prefix of the other is not equal.
    return left.done() && right.done();
}

quint64 hashIgnoringCase(TextRef text)
{
    quint64 hash = kFnvOffset;
    for (FoldedWalk walk(text); !walk.done();)
        hash = (hash ^ walk.next()) * kFnvPrime;
    // Mixes the high bits down, since tables use the low ones.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

} // namespace store::CompactText
