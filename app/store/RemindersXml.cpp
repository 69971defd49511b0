#include "app/store/RemindersXml.h"

#include "app/store/WrittenForm.h"
#include "app/store/XmlText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <pugixml.hpp>
#include <string>

namespace store::RemindersXml {
namespace {

using WrittenForm::kFieldElements;
using XmlText::isXmlChar;

// Makes room for `extra` more bytes, growing geometrically so that a large document is not copied
// over and over.
char* grow(QByteArray& out, qsizetype extra)
{
    const qsizetype size = out.size();
    if (out.capacity() < size + extra)
        out.reserve(std::max(out.capacity() * 2, size + extra));
    out.resize(size + extra);
    return out.data() + size;
}

char* writeReference(char* w, char32_t c)
{
    char digits[8];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + c % 10);
        c /= 10;
    } while (c);
    *w++ = '&';
    *w++ = '#';
    while (n)
        *w++ = digits[--n];
    *w++ = ';';
    return w;
}

// Escapes one text into ISO-8859-1: "&", "<", ">" and CR as references, characters beyond
// ISO-8859-1 as numeric references, characters XML cannot carry dropped.
void appendEscaped(QByteArray& out, const QString& text)
{
    const qsizetype size = text.size();
    // At most ten bytes ("&#1114111;") for each UTF-16 unit.
    char* const begin = grow(out, size * 10);
    char* w = begin;
    const auto* data = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = data[i];
        if (c < 0x80) {
            if (c >= 0x20 && c != '&' && c != '<' && c != '>') {
                *w++ = static_cast<char>(c);
                continue;
            }
            switch (c) {
            case '&':
                std::memcpy(w, "&amp;", 5);
                w += 5;
                continue;
            case '<':
                std::memcpy(w, "&lt;", 4);
                w += 4;
                continue;
            case '>':
                std::memcpy(w, "&gt;", 4);
                w += 4;
                continue;
            case '\r':
                std::memcpy(w, "&#13;", 5);
                w += 5;
                continue;
            case '\t':
            case '\n':
                *w++ = static_cast<char>(c);
                continue;
            default:
                continue; // other control characters cannot be carried
            }
        }
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
                c = QChar::surrogateToUcs4(static_cast<char16_t>(c), data[i + 1]);
                ++i;
            } else {
                continue; // an unpaired half of a pair is no character
            }
        } else if (QChar::isLowSurrogate(c)) {
            continue;
        }
        if (!isXmlChar(c))
            continue;
        if (c < 0x100)
            *w++ = static_cast<char>(c);
        else
            w = writeReference(w, c);
    }
    out.resize(out.size() - (size * 10 - (w - begin)));
}

void appendElement(QByteArray& out, std::string_view name, const QString& text)
{
    const auto length = static_cast<qsizetype>(name.size());
    char* w = grow(out, length + 2);
    *w++ = '<';
    std::memcpy(w, name.data(), static_cast<size_t>(length));
    w[length] = '>';
    appendEscaped(out, text);
    w = grow(out, length + 3);
    *w++ = '<';
    *w++ = '/';
    std::memcpy(w, name.data(), static_cast<size_t>(length));
    w[length] = '>';
}

// How the parsed bytes become text: a Latin-1 document is parsed as it stands (its bytes are
// never taken for anything but text) and read as Latin-1; any other document as UTF-8.
struct TextReader
{
    bool latin1 = false;

    QString raw(const char* value, size_t length) const
    {
        return latin1 ? QString::fromLatin1(value, qsizetype(length))
                      : QString::fromUtf8(value, qsizetype(length));
    }

    // The text a node carries itself: its character data, or for an element the first character
    // data the parser kept in its value.
    QString ownText(const pugi::xml_node& node) const
    {
        const char* value = node.value();
        if (!*value)
            return {};
        const size_t length = std::strlen(value);
        return node.type() == pugi::node_cdata ? raw(value, length) : XmlText::decoded(value, length, latin1);
    }

    // The text of an element, without a copy when it is Latin-1 character data that holds no
    // reference; otherwise made in `scratch`.
    CompactText::TextRef fieldText(const pugi::xml_node& element, QString& scratch, std::string& bytes) const
    {
        if (latin1 && !element.first_child()) {
            const char* value = element.value();
            const size_t length = std::strlen(value);
            const char* amp = static_cast<const char*>(std::memchr(value, '&', length));
            if (!amp)
                return {value, qsizetype(length), false};
            if (XmlText::decodedLatin1(value, length, amp, bytes))
                return {bytes.data(), qsizetype(bytes.size()), false};
        }
        scratch = elementText(element);
        return CompactText::TextRef::of(scratch);
    }

    // The text of an element: all text below it, in document order.
    QString elementText(const pugi::xml_node& element) const
    {
        const pugi::xml_node first = element.first_child();
        if (!first)
            return ownText(element);
        QString text = ownText(element);
        for (pugi::xml_node node = first; node;) {
            text += ownText(node);
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
            while (node && !node.next_sibling() && node != element)
                node = node.parent();
            if (!node || node == element)
                break;
            node = node.next_sibling();
        }
        return text;
    }
};

bool declaresLatin1(const char* data, size_t size)
{
    const QByteArray head = QByteArray(data, qsizetype(std::min<size_t>(size, 128))).toLower();
    if (!head.startsWith("<?xml"))
        return false;
    const qsizetype end = head.indexOf("?>");
    const QByteArray declaration = head.left(end < 0 ? head.size() : end);
    return declaration.contains("iso-8859-1") || declaration.contains("latin1") ||
           declaration.contains("latin-1");
}

inline void prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// A large document is read a record at a time long after it was parsed, when neither its nodes
// nor its text are in the cache any more. The parser lays out a record's nodes one after another,
// and its text follows the text before, so both are asked for a record or two ahead of their use.
// Either guess being wrong costs only the fetch.
constexpr size_t kRecordNodeBytes = 6 * 64;
constexpr size_t kRecordTextBytes = 8 * 64;

void prefetchNodes(const pugi::xml_node& node)
{
    const auto* at = reinterpret_cast<const char*>(node.internal_object());
    if (!at)
        return;
    for (size_t offset = 0; offset < kRecordNodeBytes; offset += 64)
        prefetch(at + offset);
}

void prefetchText(const char* at)
{
    for (size_t offset = 0; offset < kRecordTextBytes; offset += 64)
        prefetch(at + offset);
}

} // namespace

QByteArray write(const Alarms& alarms)
{
    QByteArray out;
    out.reserve(200 + qsizetype(alarms.Count()) * 200);
    out.append(WrittenForm::kDeclaration.data(), qsizetype(WrittenForm::kDeclaration.size()));
    out.append("<Keldro><Reminders>");
    for (const AlarmPtr& alarm : alarms) {
        out.append("<Reminder>");
        appendElement(out, kFieldElements[0], alarm->AlarmName());
        appendElement(out, kFieldElements[1], alarm->AlarmDescription());
        appendElement(out, kFieldElements[2], alarm->AlarmType());
        appendElement(out, kFieldElements[3], alarm->AlarmTime());
        appendElement(out, kFieldElements[4], alarm->AlarmNotify());
        out.append("</Reminder>");
    }
    out.append("</Reminders></Keldro>");
    return out;
}

ReadResult read(QByteArray bytes)
{
    return read(bytes.data(), size_t(bytes.size()));
}

ReadResult read(char* data, size_t size)
{
    ReadResult result;
    if (WrittenForm::read(data, size, *result.alarms)) {
        result.wellFormed = true;
        result.recognised = true;
        result.alarms->squeeze();
        return result;
    }
    return readTree(data, size);
}

ReadResult readTree(QByteArray bytes)
{
    return readTree(bytes.data(), size_t(bytes.size()));
}

ReadResult readTree(char* data, size_t size)
{
    ReadResult result;
    if (size == 0)
        return result;
    pugi::xml_document document;
    // References are decoded here rather than by the parser, so that a Latin-1 document can be
    // parsed in place without a converted copy; character data is kept in its element rather than
    // in a node of its own, which halves the parser's memory.
    const unsigned options = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single |
                             pugi::parse_embed_pcdata;
    TextReader reader;
    reader.latin1 = declaresLatin1(data, size);
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(
        data, size, options, reader.latin1 ? pugi::encoding_utf8 : pugi::encoding_auto);
    if (!parsed)
        return result;
    result.wellFormed = true;

    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "Keldro") != 0)
        return result;
    result.recognised = true;

    pugi::xml_node list = root.child("Reminders");
    if (!list)
        return result;

    Alarms& alarms = *result.alarms;
    qsizetype children = 0;
    for (pugi::xml_node reminder = list.first_child(); reminder; reminder = reminder.next_sibling())
        ++children;
    alarms.reserve(children);
    std::array<QString, 5> scratch;
    std::array<std::string, 5> scratchBytes;
    std::array<CompactText::TextRef, 5> fields;
    const auto take = [&](const pugi::xml_node& reminder) {
        if (reminder.type() != pugi::node_element)
            return;
        // The fields are written in order, so each is looked for first where the one before it
        // ended; once that fails, by name from the start, which finds the first of that name.
        pugi::xml_node next = reminder.first_child();
        KeyIndex::PreparedKey key;
        for (size_t i = 0; i < kFieldElements.size(); ++i) {
            pugi::xml_node field;
            if (next && std::strcmp(next.name(), kFieldElements[i].data()) == 0) {
                field = next;
                next = next.next_sibling();
            } else {
                next = pugi::xml_node();
                field = reminder.child(kFieldElements[i].data());
                if (!field)
                    return;
            }
            fields[i] = reader.fieldText(field, scratch[i], scratchBytes[i]);
            if (i == 0)
                key = alarms.prepareNameKey(fields[0]);
        }
        alarms.AddUnderNameKey(Alarm(fields), key);
    };
    for (pugi::xml_node reminder = list.first_child(); reminder;) {
        const pugi::xml_node next = reminder.next_sibling();
        if (next) {
            prefetchNodes(next.next_sibling());
            prefetchText(next.first_child().name());
        }
        take(reminder);
        // A reminder's nodes are given back once it is read, so that the records take the memory
        // the parsed document frees rather than adding to it.
        list.remove_child(reminder);
        reminder = next;
    }
    alarms.squeeze();
    return result;
}

} // namespace store::RemindersXml
