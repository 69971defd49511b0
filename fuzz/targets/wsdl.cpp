// The service description: any bytes read without harm, and a description that is accepted gives
// a binding whose requests are well-formed and carry the two texts intact.
#include "app/remote/ReminderNoticeWsdl.h"
#include "app/remote/SoapMessage.h"
#include "app/remote/XmlNames.h"
#include "fuzz/targets/FuzzCheck.h"

#include <pugixml.hpp>

using namespace remote;

namespace {

// The namespace passed to the description reader; it matches the one the service's elements use.
const QString kNamespace = QStringLiteral("https://127.0.0.1:0/Reminder");

// The text of an element's character data, references resolved by the parser.
QString textOf(const pugi::xml_node& element)
{
    QString text;
    // Only direct children are read, and text and CDATA pieces are joined in order, so a value
    // split across a CDATA section reads as one string. Comments and nested elements add nothing.
    for (pugi::xml_node node : element.children()) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += QString::fromUtf8(node.value());
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Descriptions the reader rejects yield nullopt and end the run.
    const std::optional<ReminderNoticeBinding> binding = readReminderNoticeWsdl(bytes, kNamespace);
    if (!binding)
        return 0;
    FUZZ_CHECK(binding->endpoint.isValid() && binding->endpoint.scheme() == QLatin1String("https") &&
                   !binding->endpoint.host().isEmpty(),
               "the endpoint is an absolute https address");
    for (const WireElement* element :
         {&binding->request, &binding->destination, &binding->message, &binding->response, &binding->result})
        FUZZ_CHECK(!element->name.isEmpty(), "every element has a name");

    // These texts hold &, <, >, quotes, "]]>" and CR LF. The request must escape each of them to
    // stay well formed and arrive intact; "]]>" would end a CDATA wrap, and a raw CR could come
    // back changed by XML line-end handling.
    const QString destination = QStringLiteral("a&b<c>@example.com");
    const QString message = QStringLiteral("Call \"Dr\" <now> & bring ]]> the notes\r\n");
    const QByteArray envelope = soap::requestEnvelope(*binding, destination, message);
    pugi::xml_document document;
    FUZZ_CHECK(xml::parseStrict(document, envelope), "the request is a well-formed document");
    const pugi::xml_node body = xml::child(document.document_element(), xml::kEnvelopeNs, "Body");
    FUZZ_CHECK(body, "the request has a body");
    pugi::xml_node wrapper = xml::firstElement(body);
    // next_sibling counts any node, so even white space text after the wrapper fails this check.
    FUZZ_CHECK(wrapper && !wrapper.next_sibling(), "the body holds the wrapper alone");
    FUZZ_CHECK(xml::nameOf(wrapper) == (xml::QName{binding->request.ns, binding->request.name}),
               "the wrapper is the element the description names");
    const pugi::xml_node first = xml::firstElement(wrapper);
    FUZZ_CHECK(first, "the wrapper holds the destination");
    // Non-element siblings such as white space text are skipped to reach the second element.
    // firstElement already did the same for the first.
    pugi::xml_node second = first.next_sibling();
    while (second && second.type() != pugi::node_element)
        second = second.next_sibling();
    FUZZ_CHECK(second, "the wrapper holds the message");
    FUZZ_CHECK(xml::nameOf(first) == (xml::QName{binding->destination.ns, binding->destination.name}),
               "the destination element is the one described");
    FUZZ_CHECK(xml::nameOf(second) == (xml::QName{binding->message.ns, binding->message.name}),
               "the message element is the one described");
    // The comparison is to the exact strings, so any lost or added character, including the CR,
    // fails.
    FUZZ_CHECK(textOf(first) == destination, "the destination arrives intact");
    FUZZ_CHECK(textOf(second) == message, "the message arrives intact");

    const QByteArray action = soap::soapActionHeader(*binding);
    // With no CR or LF and exactly two quotes, the header value cannot break into a further header
    // line.
    FUZZ_CHECK(!action.contains('\r') && !action.contains('\n') && action.count('"') == 2,
               "the action header is one quoted string");
    return 0;
}
