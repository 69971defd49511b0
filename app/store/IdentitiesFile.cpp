#include "app/store/IdentitiesFile.h"

#include "app/store/FreedMemory.h"
#include "app/store/KeyIndex.h"
#include "app/store/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <optional>

namespace store {

using CompactText::TextRef;

namespace {

inline void prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Identities given so far: open addressing over the identities' own bits, which are random.
class IdentitySet
{
public:
    explicit IdentitySet(size_t expected)
    {
        size_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        m_slots.assign(capacity, 0);
    }
    // False when the identity is null or already in the set.
    bool insert(ReminderId id)
    {
        if (id.isNull())
            return false;
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        quint64& slot = slotOf(id.value());
        if (slot == id.value())
            return false;
        slot = id.value();
        ++m_count;
        return true;
    }
    // Fetches the part of the table where the identity goes, ahead of its insert(): a long run of
    // inserts then waits for memory once rather than once each.
    void prepare(ReminderId id) const { prefetch(&m_slots[firstSlot(id.value())]); }

private:
    size_t firstSlot(quint64 value) const
    {
        // Identities written by hand need not be random: their bits are mixed first.
        return size_t((value * 0x9E3779B97F4A7C15ull) >> 20) & (m_slots.size() - 1);
    }
    quint64& slotOf(quint64 value)
    {
        const size_t mask = m_slots.size() - 1;
        size_t at = firstSlot(value);
        while (m_slots[at] != 0 && m_slots[at] != value)
            at = (at + 1) & mask;
        return m_slots[at];
    }
    void grow()
    {
        std::vector<quint64> old = std::move(m_slots);
        m_slots.assign(old.size() * 2, 0);
        for (quint64 value : old) {
            if (value != 0)
                slotOf(value) = value;
        }
    }

    std::vector<quint64> m_slots;
    size_t m_count = 0;
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One line of the file: an identity and its name as written (UTF-8, with escapes).
struct Line
{
    ReminderId id;
    const char* name = nullptr;
    const char* end = nullptr;
    // Only ASCII and no escape: the written bytes are the name's characters.
    bool plain() const
    {
        for (const char* p = name; p < end; ++p) {
            if (static_cast<unsigned char>(*p) >= 0x80 || *p == '\\')
                return false;
        }
        return true;
    }
};

// The lines of a document after its first line, one at a time.
class LineReader
{
public:
    LineReader(const char* begin, const char* end) : m_at(begin), m_end(end) {}
    bool atEnd() const { return m_at >= m_end; }
    // The next line; its identity is null when the line is not one the writer makes. A last line
    // without its line end is read as far as it goes.
    Line next()
    {
        const char* lineEnd = static_cast<const char*>(std::memchr(m_at, '\n', size_t(m_end - m_at)));
        if (!lineEnd)
            lineEnd = m_end;
        Line line;
        if (lineEnd - m_at >= 17 && m_at[16] == '\t') {
            quint64 value = 0;
            bool hex = true;
            for (int i = 0; i < 16 && hex; ++i) {
                const char c = m_at[i];
                hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                value = value << 4 | quint64(hex ? hexDigit(c) : 0);
            }
            if (hex)
                line = {ReminderId(value), m_at + 17, lineEnd};
        }
        m_at = lineEnd + 1;
        return line;
    }

private:
    const char* m_at;
    const char* m_end;
};

// Decodes a written name, handing each UTF-16 unit to `unit`, which may stop the walk by returning
// false. False when the walk was stopped or the name is not one the writer makes (a byte sequence
// that is not UTF-8, an escape of another kind).
template <typename Unit>
bool decodeName(const Line& line, Unit unit)
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.name);
    const auto* end = reinterpret_cast<const unsigned char*>(line.end);
    while (p < end) {
        const unsigned char c = *p;
        if (c == '\\') {
            if (end - p >= 2 && p[1] == '\\') {
                if (!unit(u'\\'))
                    return false;
                p += 2;
                continue;
            }
            if (end - p < 6 || p[1] != 'u')
                return false;
            int value = 0;
            for (int i = 2; i < 6; ++i) {
                const int digit = hexDigit(char(p[i]));
                if (digit < 0)
                    return false;
                value = value << 4 | digit;
            }
            if (!unit(char16_t(value)))
                return false;
            p += 6;
            continue;
        }
        if (c < 0x80) {
            if (!unit(char16_t(c)))
                return false;
            ++p;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and what lies beyond Unicode are not UTF-8.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (code >= 0x10000) {
            if (!unit(QChar::highSurrogate(code)) || !unit(QChar::lowSurrogate(code)))
                return false;
        } else if (!unit(char16_t(code))) {
            return false;
        }
        p += length;
    }
    return true;
}

// The line names the reminder of that name, character for character.
bool namesExactly(const Line& line, TextRef name)
{
    if (!name.wide && line.plain())
        return line.end - line.name == name.size &&
               (name.size == 0 || std::memcmp(line.name, name.data, size_t(name.size)) == 0);
    qsizetype at = 0;
    return decodeName(line, [&](char16_t unit) { return at < name.size && name.at(at++) == unit; }) &&
           at == name.size;
}

// The line's name as text; nothing when it is not one the writer makes.
std::optional<QString> nameOf(const Line& line)
{
    QString name;
    name.reserve(line.end - line.name);
    if (!decodeName(line, [&](char16_t unit) {
            name.append(QChar(unit));
            return true;
        }))
        return std::nullopt;
    return name;
}

void appendHex(QByteArray& out, quint64 value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    char digits[16];
    for (int i = 15; i >= 0; --i) {
        digits[i] = kDigits[value & 0xF];
        value >>= 4;
    }
    out.append(digits, 16);
}

void appendEscapedUnit(QByteArray& out, char16_t unit)
{
    out.append("\\u", 2);
    static constexpr char kDigits[] = "0123456789abcdef";
    const char digits[4] = {kDigits[(unit >> 12) & 0xF], kDigits[(unit >> 8) & 0xF],
                            kDigits[(unit >> 4) & 0xF], kDigits[unit & 0xF]};
    out.append(digits, 4);
}

// The name in UTF-8 with the escapes of the file.
void appendName(QByteArray& out, TextRef name)
{
    for (qsizetype i = 0; i < name.size; ++i) {
        const char16_t c = name.at(i);
        if (c == u'\\') {
            out.append("\\\\", 2);
        } else if (c < 0x20) {
            appendEscapedUnit(out, c);
        } else if (c < 0x80) {
            out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else if (QChar::isHighSurrogate(c) && i + 1 < name.size && QChar::isLowSurrogate(name.at(i + 1))) {
            const char32_t u = QChar::surrogateToUcs4(c, name.at(++i));
            out.append(char(0xF0 | (u >> 18)));
            out.append(char(0x80 | ((u >> 12) & 0x3F)));
            out.append(char(0x80 | ((u >> 6) & 0x3F)));
            out.append(char(0x80 | (u & 0x3F)));
        } else if (QChar::isSurrogate(c)) {
            appendEscapedUnit(out, c); // a lone half of a pair, which UTF-8 cannot carry
        } else {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
}

} // namespace

IdentitiesFile::IdentitiesFile(QString path) : m_path(std::move(path)) {}

QString IdentitiesFile::pathBeside(const QString& remindersPath)
{
    const QFileInfo info(remindersPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".ids"));
}

IdentitiesFile::Assignment IdentitiesFile::assign(const Alarms& alarms) const
{
    QByteArray bytes;
    QFile file(m_path);
    if (file.size() <= kMaxFileBytes && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.close();
    Assignment result = assign(std::move(bytes), alarms);
    // The file's text and the look-ups are gone; a long list leaves much freed memory.
    if (alarms.Count() >= kManyReminders)
        returnFreedMemory();
    return result;
}

IdentitiesFile::Assignment IdentitiesFile::assign(QByteArray document, const Alarms& alarms)
{
    Assignment result;
    result.ids.reserve(size_t(alarms.Count()));
    const bool ours = document.startsWith(kHeader);
    const char* const begin = document.constData() + (ours ? kHeader.size() : document.size());
    const char* const end = document.constData() + document.size();

    // Written by the program, the file lists the reminders in the order of the reminders file, so
    // each line is compared with the reminder in its place; the names are looked up only for the
    // reminders that are not.
    LineReader reader(begin, end);
    for (const AlarmPtr& alarm : alarms) {
        ReminderId id;
        if (!reader.atEnd()) {
            const Line line = reader.next();
            if (!line.id.isNull() && namesExactly(line, alarm->nameRef()))
                id = line.id;
        }
        result.ids.push_back(id);
    }
    result.inStep = reader.atEnd();

    // No two reminders get one identity: a line that gives one a second time gives none.
    IdentitySet given(result.ids.size());
    std::vector<qsizetype> notInPlace;
    constexpr size_t kAhead = 16;
    for (size_t position = 0; position < result.ids.size(); ++position) {
        if (position + kAhead < result.ids.size())
            given.prepare(result.ids[position + kAhead]);
        ReminderId& id = result.ids[position];
        if (!given.insert(id)) {
            id = ReminderId();
            notInPlace.push_back(qsizetype(position));
        }
    }
    result.inStep = result.inStep && notInPlace.empty();

    if (!notInPlace.empty() && ours) {
        // The lines by name (letter case not counting); a name listed twice keeps its first line.
        KeyIndex byName;
        std::vector<ReminderId> idOfLine;
        for (LineReader all(begin, end); !all.atEnd();) {
            const Line line = all.next();
            const std::optional<QString> name = line.id.isNull() ? std::nullopt : nameOf(line);
            if (name && byName.append(*name))
                idOfLine.push_back(line.id);
        }
        for (qsizetype at : notInPlace) {
            const qsizetype listed = byName.find(alarms.Item(at + 1)->AlarmName());
            if (listed >= 0 && given.insert(idOfLine[size_t(listed)]))
                result.ids[size_t(at)] = idOfLine[size_t(listed)];
        }
    }
    for (qsizetype at : notInPlace) {
        ReminderId& id = result.ids[size_t(at)];
        while (id.isNull()) {
            id = ReminderId::generate();
            if (!given.insert(id))
                id = ReminderId();
        }
    }
    return result;
}

QByteArray IdentitiesFile::document(const Alarms& alarms, const std::vector<ReminderId>& ids)
{
    qsizetype bytes = kHeader.size();
    for (const AlarmPtr& alarm : alarms)
        bytes += 18 + alarm->nameRef().size * 3 / 2; // most names are mostly ASCII
    QByteArray out;
    out.reserve(bytes);
    out.append(kHeader);
    size_t position = 0;
    for (const AlarmPtr& alarm : alarms) {
        if (position >= ids.size())
            break;
        const TextRef name = alarm->nameRef();
        appendHex(out, ids[position++].value());
        out.append('\t');
        appendName(out, name);
        out.append('\n');
    }
    return out;
}

bool IdentitiesFile::write(const Alarms& alarms, const std::vector<ReminderId>& ids)
{
    return write(document(alarms, ids));
}

bool IdentitiesFile::write(const QByteArray& document)
{
    if (!SafeSave::writeAtomically(m_path, document))
        return false;
    SafeSave::clearLeftoverTemporaries(m_path, kHeader);
    return true;
}

} // namespace store
