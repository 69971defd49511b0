#include "app/store/RemindersXml.h"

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

void appendReference(QByteArray& out, char32_t c)
{
    char buffer[16];
    const int length = std::snprintf(buffer, sizeof buffer, "&#%u;", static_cast<unsigned>(c));
    out.append(buffer, length);
}

void appendEscaped(QByteArray& out, const QString& text)
{
    const qsizetype size = text.size();
    const QChar* data = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = data[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < size && data[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(data[i].unicode(), data[i + 1].unicode());
                ++i;
            } else {
                continue; // an unpaired half of a pair is no character
            }
        } else if (QChar::isLowSurrogate(c)) {
            continue;
        }
        switch (c) {
        case '&':
            out.append("&amp;", 5);
            continue;
        case '<':
            out.append("&lt;", 4);
            continue;
        case '>':
            out.append("&gt;", 4);
            continue;
        case '\r':
            out.append("&#13;", 5);
            continue;
        default:
            break;
        }
        if (!isXmlChar(c))
            continue;
        if (c < 0x100)
            out.append(static_cast<char>(c));
        else
            appendReference(out, c);
    }
}

void appendElement(QByteArray& out, const char* name, const QString& text)
{
    const size_t length = std::strlen(name);
    out.append('<').append(name, static_cast<qsizetype>(length)).append('>');
    appendEscaped(out, text);
    out.append("</", 2).append(name, static_cast<qsizetype>(length)).append('>');
}

// The text of an element: all text below it, in document order.
QString textOf(const pugi::xml_node& element)
{
    const pugi::xml_node first = element.first_child();
    if (!first)
        return {};
    if ((first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata) && !first.next_sibling())
        return QString::fromUtf8(first.value());
    QByteArray text;
    for (pugi::xml_node node = first; node;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text.append(node.value());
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
    return QString::fromUtf8(text);
}

pugi::xml_encoding encodingOf(const QByteArray& bytes)
{
    // pugixml reads UTF-8 and UTF-16/32 by their marks; a Latin-1 declaration must be named.
    const QByteArray head = bytes.left(128).toLower();
    if (head.startsWith("<?xml")) {
        const qsizetype end = head.indexOf("?>");
        const QByteArray declaration = head.left(end < 0 ? head.size() : end);
        if (declaration.contains("iso-8859-1") || declaration.contains("latin1") ||
            declaration.contains("latin-1"))
            return pugi::encoding_latin1;
    }
    return pugi::encoding_auto;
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
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(
        bytes.data(), static_cast<size_t>(bytes.size()), options, encodingOf(bytes));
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
    std::array<QString, 5> fields;
    for (pugi::xml_node reminder = list.first_child(); reminder; reminder = reminder.next_sibling()) {
        if (reminder.type() != pugi::node_element)
            continue;
        bool complete = true;
        for (size_t i = 0; i < kFieldElements.size() && complete; ++i) {
            const pugi::xml_node field = reminder.child(kFieldElements[i]);
            complete = bool(field);
            if (complete)
                fields[i] = textOf(field);
        }
        if (!complete)
            continue;
        alarms.Add(fields[0], fields[1], fields[2], fields[3], fields[4], reminderKey(fields[0]));
    }
    return result;
}

} // namespace store::RemindersXml
