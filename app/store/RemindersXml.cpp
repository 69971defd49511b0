#include "app/store/RemindersXml.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <pugixml.hpp>

namespace store::RemindersXml {
namespace {

constexpr std::array<const char*, 5> kFieldElements = {"ReminderName", "ReminderMessage", "ReminderType",
                                                       "ReminderTime", "ReminderNotify"};

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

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

void appendElement(QByteArray& out, const char* name, const QString& text)
{
    const auto length = static_cast<qsizetype>(std::strlen(name));
    char* w = grow(out, length + 2);
    *w++ = '<';
    std::memcpy(w, name, static_cast<size_t>(length));
    w[length] = '>';
    appendEscaped(out, text);
    w = grow(out, length + 3);
    *w++ = '<';
    *w++ = '/';
    std::memcpy(w, name, static_cast<size_t>(length));
    w[length] = '>';
}

// Replaces the references of a text: the five predefined entities and character references.
// Anything else, a declared entity included, stays as written: entities are never expanded.
QString decodeReferences(const QString& text)
{
    qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype done = 0;
    while (amp >= 0) {
        out.append(QStringView(text).mid(done, amp - done));
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), amp + 1);
        const QStringView name = semicolon > amp && semicolon - amp <= 12
                                     ? QStringView(text).mid(amp + 1, semicolon - amp - 1)
                                     : QStringView();
        char32_t decoded = 0;
        if (name == u"lt")
            decoded = '<';
        else if (name == u"gt")
            decoded = '>';
        else if (name == u"amp")
            decoded = '&';
        else if (name == u"quot")
            decoded = '"';
        else if (name == u"apos")
            decoded = '\'';
        else if (name.size() > 1 && name[0] == u'#') {
            bool ok = false;
            const uint value = name.size() > 2 && (name[1] == u'x' || name[1] == u'X')
                                   ? name.mid(2).toUInt(&ok, 16)
                                   : name.mid(1).toUInt(&ok, 10);
            if (ok && isXmlChar(value))
                decoded = value;
        }
        if (decoded) {
            out.append(QString::fromUcs4(&decoded, 1));
            done = semicolon + 1;
        } else {
            out.append(QLatin1Char('&'));
            done = amp + 1;
        }
        amp = text.indexOf(QLatin1Char('&'), done);
    }
    out.append(QStringView(text).mid(done));
    return out;
}

// How the parsed bytes become text: a Latin-1 document is parsed as it stands (its bytes are
// never taken for anything but text) and read as Latin-1; any other document as UTF-8.
struct TextReader
{
    bool latin1 = false;

    QString raw(const char* value) const
    {
        return latin1 ? QString::fromLatin1(value) : QString::fromUtf8(value);
    }

    QString textOf(const pugi::xml_node& node) const
    {
        return node.type() == pugi::node_cdata ? raw(node.value()) : decodeReferences(raw(node.value()));
    }

    // The text of an element: all text below it, in document order.
    QString elementText(const pugi::xml_node& element) const
    {
        const pugi::xml_node first = element.first_child();
        if (!first)
            return {};
        const auto isText = [](const pugi::xml_node& node) {
            return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
        };
        if (isText(first) && !first.next_sibling())
            return textOf(first);
        QString text;
        for (pugi::xml_node node = first; node;) {
            if (isText(node))
                text += textOf(node);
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

bool declaresLatin1(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(128).toLower();
    if (!head.startsWith("<?xml"))
        return false;
    const qsizetype end = head.indexOf("?>");
    const QByteArray declaration = head.left(end < 0 ? head.size() : end);
    return declaration.contains("iso-8859-1") || declaration.contains("latin1") ||
           declaration.contains("latin-1");
}

} // namespace

QByteArray write(const Alarms& alarms)
{
    QByteArray out;
    out.reserve(200 + qsizetype(alarms.Count()) * 200);
    out.append(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)");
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
    ReadResult result;
    if (bytes.isEmpty())
        return result;
    pugi::xml_document document;
    // References are decoded here rather than by the parser, so that a Latin-1 document can be
    // parsed in place without a converted copy.
    const unsigned options = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single;
    TextReader reader;
    reader.latin1 = declaresLatin1(bytes);
    const pugi::xml_parse_result parsed =
        document.load_buffer_inplace(bytes.data(), static_cast<size_t>(bytes.size()), options,
                                     reader.latin1 ? pugi::encoding_utf8 : pugi::encoding_auto);
    if (!parsed)
        return result;
    result.wellFormed = true;

    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "Keldro") != 0)
        return result;
    result.recognised = true;

    const pugi::xml_node list = root.child("Reminders");
    if (!list)
        return result;

    Alarms& alarms = *result.alarms;
    qsizetype children = 0;
    for (pugi::xml_node reminder = list.first_child(); reminder; reminder = reminder.next_sibling())
        ++children;
    alarms.reserve(children);
    std::array<QString, 5> fields;
    for (pugi::xml_node reminder = list.first_child(); reminder; reminder = reminder.next_sibling()) {
        if (reminder.type() != pugi::node_element)
            continue;
        bool complete = true;
        for (size_t i = 0; i < kFieldElements.size() && complete; ++i) {
            const pugi::xml_node field = reminder.child(kFieldElements[i]);
            complete = bool(field);
            if (complete)
                fields[i] = reader.elementText(field);
        }
        if (!complete)
            continue;
        const QString key = reminderKey(fields[0]);
        alarms.Add(Alarm(std::move(fields[0]), std::move(fields[1]), std::move(fields[2]),
                         std::move(fields[3]), std::move(fields[4])),
                   key);
    }
    return result;
}

} // namespace store::RemindersXml
