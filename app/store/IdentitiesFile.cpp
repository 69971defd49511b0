#include "app/store/IdentitiesFile.h"

#include "app/store/KeyIndex.h"
#include "app/store/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace store {

using CompactText::TextRef;

namespace {

// One line of the file: an identity and where its name lies in the decoded text.
struct Entry
{
    ReminderId id;
    qsizetype begin = 0;
    qsizetype size = 0;
};

// Identities seen so far: open addressing over the identities' own bits, which are random.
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

private:
    quint64& slotOf(quint64 value)
    {
        const size_t mask = m_slots.size() - 1;
        // Identities written by hand need not be random: their bits are mixed first.
        size_t at = size_t((value * 0x9E3779B97F4A7C15ull) >> 20) & mask;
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

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads the escaped name from `from` to `end` over itself (a name never grows by unescaping) and
// returns its length; nothing when an escape is not one the writer makes.
std::optional<qsizetype> unescapeInPlace(QChar* from, const QChar* end)
{
    QChar* out = from;
    for (const QChar* in = from; in < end;) {
        if (*in != QLatin1Char('\\')) {
            *out++ = *in++;
            continue;
        }
        if (end - in >= 2 && in[1] == QLatin1Char('\\')) {
            *out++ = QLatin1Char('\\');
            in += 2;
            continue;
        }
        if (end - in < 6 || in[1] != QLatin1Char('u'))
            return std::nullopt;
        int unit = 0;
        for (int i = 2; i < 6; ++i) {
            const int digit = hexDigit(in[i].unicode());
            if (digit < 0)
                return std::nullopt;
            unit = unit << 4 | digit;
        }
        *out++ = QChar(char16_t(unit));
        in += 6;
    }
    return out - from;
}

// The lines of the file, their names decoded into `text`. None when the file is missing, too
// large or not of this kind.
std::vector<Entry> readEntries(const QString& path, QString& text)
{
    QFile file(path);
    if (file.size() > IdentitiesFile::kMaxFileBytes || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith(IdentitiesFile::kHeader))
        return {};
    text = QString::fromUtf8(QByteArrayView(bytes).sliced(IdentitiesFile::kHeader.size()));
    std::vector<Entry> entries;
    entries.reserve(size_t(bytes.count('\n')));
    QChar* const data = text.data();
    const qsizetype size = text.size();
    for (qsizetype line = 0; line < size;) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), line);
        if (end < 0)
            end = size; // the last line cut short: read as far as it goes
        const qsizetype next = end + 1;
        if (end - line >= 17 && data[line + 16] == QLatin1Char('\t')) {
            const ReminderId id = ReminderId::fromString(QStringView(data + line, 16));
            const std::optional<qsizetype> length = unescapeInPlace(data + line + 17, data + end);
            if (!id.isNull() && length)
                entries.push_back({id, line + 17, *length});
        }
        line = next;
    }
    return entries;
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
    const char digits[4] = {kDigits[(unit >> 12) & 0xF], kDigits[(unit >> 8) & 0xF], kDigits[(unit >> 4) & 0xF],
                            kDigits[unit & 0xF]};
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
    QString text;
    std::vector<Entry> entries = readEntries(m_path, text);
    const auto nameOf = [&](const Entry& entry) { return QStringView(text).sliced(entry.begin, entry.size); };

    // An identity listed twice names nothing: the later lines lose theirs.
    IdentitySet taken(entries.size());
    for (Entry& entry : entries) {
        if (!taken.insert(entry.id))
            entry.id = ReminderId();
    }

    Assignment result;
    result.inStep = entries.size() == size_t(alarms.Count());
    result.ids.reserve(size_t(alarms.Count()));
    // Written by the program, the file lists the reminders in the order of the reminders file, so
    // each line is first compared with the reminder in its place; the names are looked up only for
    // a reminder that is not there.
    std::optional<KeyIndex> byName;
    size_t position = 0;
    for (const AlarmPtr& alarm : alarms) {
        const TextRef name = alarm->nameRef();
        ReminderId id;
        if (position < entries.size() && CompactText::equal(name, TextRef::of(nameOf(entries[position]))))
            id = entries[position].id;
        if (id.isNull()) {
            result.inStep = false;
            if (!byName && !entries.empty()) {
                byName.emplace();
                byName->reserve(qsizetype(entries.size()));
                for (const Entry& entry : entries) {
                    // A name listed twice keeps the identity of its first line.
                    if (!byName->append(nameOf(entry)))
                        byName->appendUnkeyed();
                }
            }
            const qsizetype listed = byName ? byName->find(alarm->AlarmName()) : -1;
            if (listed >= 0)
                id = entries[size_t(listed)].id;
        }
        if (id.isNull()) {
            do
                id = ReminderId::generate();
            while (!taken.insert(id));
        }
        result.ids.push_back(id);
        ++position;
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
    if (!SafeSave::writeAtomically(m_path, document(alarms, ids)))
        return false;
    SafeSave::clearLeftoverTemporaries(m_path, kHeader);
    return true;
}

} // namespace store
