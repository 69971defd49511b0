/*
 * Builds and reads the SOAP 1.1 messages of one operation, taking element names and namespaces
 * from a ReminderNoticeBinding. requestEnvelope writes the envelope as text and passes every value
 * through escapeText. soapActionHeader quotes the action for the HTTP header. readAnswer parses a
 * reply with the xml helpers, checks the envelope, the body and the response element by namespace
 * and local name, and reduces the result element's text to an Answer.
 */
#include "app/remote/SoapMessage.h"

#include "app/remote/XmlNames.h"

#include <pugixml.hpp>

namespace remote::soap {
namespace {

// True for the code points XML can carry: tab, line feed, carriage return, and U+0020 up to
// U+10FFFF except surrogates, U+FFFE and U+FFFF.
bool allowedInXml(char32_t c)
{
    if (c == 0x9 || c == 0xA || c == 0xD)
        return true;
    if (c < 0x20)
        return false;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    if (c == 0xFFFE || c == 0xFFFF)
        return false;
    return c <= 0x10FFFF;
}

// Leaves the tag unclosed so that the caller can add namespace declarations before '>'; an element
// with no namespace gets no prefix.
QByteArray openTag(const WireElement& element, const QByteArray& prefix)
{
    QByteArray tag = "<";
    if (!element.ns.isEmpty())
        tag += prefix + ':';
    tag += element.name.toUtf8();
    return tag;
}

QByteArray closeTag(const WireElement& element, const QByteArray& prefix)
{
    QByteArray tag = "</";
    if (!element.ns.isEmpty())
        tag += prefix + ':';
    return tag + element.name.toUtf8() + '>';
}

// A child element of the wrapper, written with the prefix of its own namespace.
QByteArray field(const WireElement& element, const QString& wrapperNs, const QString& value)
{
    // A child in the wrapper's namespace reuses the "m" declared on the wrapper. A child in
    // another namespace declares "f" on itself, so that binding reaches no further than that
    // element.
    QByteArray prefix = "m";
    QByteArray declaration;
    if (!element.ns.isEmpty() && element.ns != wrapperNs) {
        prefix = "f";
        // escapeText also turns '"' into &quot;, so a namespace cannot close the attribute early.
        declaration = " xmlns:f=\"" + escapeText(element.ns) + '"';
    }
    return openTag(element, prefix) + declaration + '>' + escapeText(value) + closeTag(element, prefix);
}

// Compares the expanded name, so a reply may use any prefix; text, comments and other non-element
// nodes never match.
bool sameName(const pugi::xml_node& node, const WireElement& expected)
{
    if (node.type() != pugi::node_element)
        return false;
    const xml::QName name = xml::nameOf(node);
    return name.local == expected.name && name.ns == expected.ns;
}

} // namespace

QByteArray escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid surrogate pair, such as the one for U+1F600, is judged as one code point and
        // kept or dropped whole; both code units are consumed.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t pair = QChar::surrogateToUcs4(c, text.at(i + 1));
            if (allowedInXml(pair)) {
                out += c;
                out += text.at(i + 1);
            }
            ++i;
            continue;
        }
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\r':
            out += QLatin1String("&#13;");
            break;
        default:
            if (allowedInXml(c.unicode())) // an unpaired surrogate is not
                out += c;
        }
    }
    // Example: "a<b\r" becomes "a&lt;b&#13;", and U+0001 is dropped.
    return out.toUtf8();
}

QByteArray requestEnvelope(const ReminderNoticeBinding& binding, const QString& destination,
                           const QString& message)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
                      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                      " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
                      "<soap:Body>";
    body += openTag(binding.request, "m");
    if (!binding.request.ns.isEmpty())
        body += " xmlns:m=\"" + escapeText(binding.request.ns) + '"';
    body += '>';
    body += field(binding.destination, binding.request.ns, destination);
    body += field(binding.message, binding.request.ns, message);
    body += closeTag(binding.request, "m");
    body += "</soap:Body></soap:Envelope>";
    return body;
}

QByteArray soapActionHeader(const ReminderNoticeBinding& binding)
{
    QByteArray action = binding.soapAction.toUtf8();
    // The line breaks are removed so that the value cannot end the header line.
    action.replace('"', "%22"); // the header is a quoted string
    action.replace('\r', "");
    action.replace('\n', "");
    return '"' + action + '"';
}

Answer readAnswer(const ReminderNoticeBinding& binding, const QByteArray& body)
{
    pugi::xml_document document;
    // A document type, a malformed body or a body with no root element all give Malformed.
    if (!xml::parseStrict(document, body))
        return Answer::Malformed;
    const pugi::xml_node envelope = document.document_element();
    if (!xml::is(envelope, xml::kEnvelopeNs, "Envelope"))
        return Answer::Malformed;
    const pugi::xml_node soapBody = xml::child(envelope, xml::kEnvelopeNs, "Body");
    // With no Body, soapBody is a null node and firstElement finds nothing, so the reply is
    // Malformed.
    const pugi::xml_node payload = xml::firstElement(soapBody);
    if (!payload)
        return Answer::Malformed;
    // A fault is told apart before the response name is checked, so any fault body counts as
    // Fault.
    if (xml::is(payload, xml::kEnvelopeNs, "Fault"))
        return Answer::Fault;
    if (!sameName(payload, binding.response))
        return Answer::Malformed;
    pugi::xml_node result;
    // Only the first child with the result's expanded name is read; a correct response without one
    // is NotBoolean, not Malformed.
    for (pugi::xml_node node : payload.children()) {
        if (sameName(node, binding.result)) {
            result = node;
            break;
        }
    }
    if (!result)
        return Answer::NotBoolean;
    QString value;
    // Text and CDATA pieces are joined and comments are skipped, so "<r>tr<!--x-->ue</r>" reads as
    // "true"; any child element makes the result not a boolean.
    for (pugi::xml_node node : result.children()) {
        if (node.type() == pugi::node_element)
            return Answer::NotBoolean;
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            value += xml::text(node.value());
    }
    value = value.trimmed();
    // The match is case-sensitive: " 1 " is True after trimming, but "True" is NotBoolean.
    if (value == QLatin1String("true") || value == QLatin1String("1"))
        return Answer::True;
    if (value == QLatin1String("false") || value == QLatin1String("0"))
        return Answer::False;
    return Answer::NotBoolean;
}

} // namespace remote::soap
