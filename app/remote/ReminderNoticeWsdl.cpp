/*
 * Checks a WSDL document against the one shape this service publishes and extracts what a call
 * needs. readReminderNoticeWsdl walks from the service to its port and SOAP address, then to the
 * binding and its operation, then to the port type operation and its input and output messages.
 * From each message's single part it goes to a wrapper element in the embedded schemas, and from
 * there to the elements of that wrapper's sequence. Lookups are chained with few checks between
 * them, and a missing node surfaces at the next check. Any deviation yields nothing, never a
 * partial binding.
 */
#include "app/remote/ReminderNoticeWsdl.h"

#include "app/remote/XmlNames.h"

#include <pugixml.hpp>
#include <vector>

namespace remote {
namespace {

using xml::QName;

// pugixml gives an absent attribute the value "", so a missing attribute reads as an empty text
// rather than failing.
QString attr(const pugi::xml_node& node, const char* name)
{
    return xml::text(node.attribute(name).value());
}

// A top-level WSDL item (message, portType, binding) by its qualified name.
pugi::xml_node findDefinition(const pugi::xml_node& definitions, const QString& targetNs, const char* kind,
                              const std::optional<QName>& name)
{
    // Only names in the description's own target namespace can refer to its definitions; no name,
    // or a name in another namespace, finds nothing.
    if (!name || name->ns != targetNs)
        return {};
    return xml::child(definitions, xml::kWsdlNs, kind, name->local);
}

// The schema elements under wsdl:types, in document order; a schema is consulted only for names in
// its own targetNamespace.
struct Schemas
{
    std::vector<pugi::xml_node> schemas;

    pugi::xml_node top(const char* kind, const std::optional<QName>& name) const
    {
        if (!name)
            return {};
        for (const pugi::xml_node& schema : schemas) {
            if (attr(schema, "targetNamespace") != name->ns)
                continue;
            // The first schema of that namespace that holds the item wins; a later schema of the
            // same namespace is reached only when earlier ones lack it.
            if (pugi::xml_node found = xml::child(schema, xml::kSchemaNs, kind, name->local))
                return found;
        }
        return {};
    }
};

// Climbs to the enclosing xs:schema, whose target namespace and form default govern a complex
// type's elements; a null node when there is none.
pugi::xml_node schemaOf(pugi::xml_node node)
{
    while (node && !xml::is(node, xml::kSchemaNs, "schema"))
        node = node.parent();
    return node;
}

// The elements of a wrapper element's sequence, with the namespace each carries on the wire.
std::optional<std::vector<WireElement>> sequenceOf(const Schemas& schemas, const pugi::xml_node& element)
{
    // An inline complexType takes precedence; only without one is the type attribute resolved to a
    // top-level complexType, possibly in another schema.
    pugi::xml_node complexType = xml::child(element, xml::kSchemaNs, "complexType");
    if (!complexType) {
        const char* type = element.attribute("type").value();
        if (*type)
            complexType = schemas.top("complexType", xml::resolve(element, type));
    }
    if (!complexType)
        return std::nullopt;
    const pugi::xml_node sequence = xml::child(complexType, xml::kSchemaNs, "sequence");
    // The schema of the complexType, not of the element, so a named type from another schema uses
    // that schema's namespace and defaults.
    const pugi::xml_node schema = schemaOf(complexType);
    if (!sequence || !schema)
        return std::nullopt;
    const QString targetNs = attr(schema, "targetNamespace");
    // A missing elementFormDefault means unqualified in XML Schema, so only the literal text
    // "qualified" turns it on.
    const bool qualifiedByDefault = attr(schema, "elementFormDefault") == QLatin1String("qualified");

    std::vector<WireElement> result;
    for (pugi::xml_node item : sequence.children()) {
        if (item.type() != pugi::node_element)
            continue;
        if (!xml::is(item, xml::kSchemaNs, "element"))
            return std::nullopt; // choices, groups and references are not what such a service publishes
        const QString name = attr(item, "name");
        if (name.isEmpty())
            return std::nullopt;
        const QString form = attr(item, "form");
        // With elementFormDefault="qualified" and targetNamespace T, an element without form goes
        // on the wire in T, and one with form="unqualified" in no namespace (empty ns).
        const bool qualified = form.isEmpty() ? qualifiedByDefault : form == QLatin1String("qualified");
        result.push_back({name, qualified ? targetNs : QString()});
    }
    return result;
}

// The wrapper element named by the one part of a message.
std::optional<std::pair<WireElement, std::vector<WireElement>>> wrapperOf(const pugi::xml_node& definitions,
                                                                          const QString& targetNs,
                                                                          const Schemas& schemas,
                                                                          const pugi::xml_node& operationIo)
{
    const pugi::xml_node message =
        findDefinition(definitions, targetNs, "message",
                       xml::resolve(operationIo, operationIo.attribute("message").value()));
    if (!message)
        return std::nullopt;
    pugi::xml_node part;
    // Parts are counted so that a message with no parts or with several is refused rather than
    // read from its last part.
    int parts = 0;
    for (pugi::xml_node node : message.children()) {
        if (xml::is(node, xml::kWsdlNs, "part")) {
            part = node;
            ++parts;
        }
    }
    if (parts != 1)
        return std::nullopt;
    const std::optional<QName> elementName = xml::resolve(part, part.attribute("element").value());
    const pugi::xml_node element = schemas.top("element", elementName);
    if (!element)
        return std::nullopt;
    std::optional<std::vector<WireElement>> children = sequenceOf(schemas, element);
    if (!children)
        return std::nullopt;
    // elementName always has a value here, since schemas.top finds nothing for an absent name.
    return std::make_pair(WireElement{elementName->local, elementName->ns}, std::move(*children));
}

bool isLiteral(const pugi::xml_node& bindingIo)
{
    // Without soap:body the input or output is refused; a missing use attribute counts as literal.
    const pugi::xml_node body = xml::child(bindingIo, xml::kWsdlSoapNs, "body");
    if (!body)
        return false;
    const QString use = attr(body, "use");
    return use.isEmpty() || use == QLatin1String("literal");
}

} // namespace

std::optional<ReminderNoticeBinding> readReminderNoticeWsdl(const QByteArray& wsdl,
                                                            const QString& serviceNamespace)
{
    pugi::xml_document document;
    if (!xml::parseStrict(document, wsdl))
        return std::nullopt;
    const pugi::xml_node definitions = document.document_element();
    if (!xml::is(definitions, xml::kWsdlNs, "definitions"))
        return std::nullopt;
    const QString targetNs = attr(definitions, "targetNamespace");
    // The namespace must match exactly; the qualified names resolved below must lie in it as well.
    if (targetNs != serviceNamespace)
        return std::nullopt;

    // service -> port -> endpoint and binding
    const pugi::xml_node service =
        xml::child(definitions, xml::kWsdlNs, "service", QLatin1String(kServiceName));
    const pugi::xml_node port = xml::child(service, xml::kWsdlNs, "port", QLatin1String(kPortName));
    const pugi::xml_node address = xml::child(port, xml::kWsdlSoapNs, "address");
    if (!address)
        return std::nullopt;
    ReminderNoticeBinding result;
    // StrictMode refuses a malformed address instead of repairing it.
    result.endpoint = QUrl(attr(address, "location").trimmed(), QUrl::StrictMode);
    if (!result.endpoint.isValid() ||
        result.endpoint.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        result.endpoint.host().isEmpty())
        return std::nullopt;

    // binding: SOAP 1.1 over HTTP, document/literal
    const pugi::xml_node binding = findDefinition(definitions, targetNs, "binding",
                                                  xml::resolve(port, port.attribute("binding").value()));
    const pugi::xml_node soapBinding = xml::child(binding, xml::kWsdlSoapNs, "binding");
    if (!soapBinding || attr(soapBinding, "transport") != QLatin1String(xml::kSoapHttpTransport))
        return std::nullopt;
    const pugi::xml_node bindingOperation =
        xml::child(binding, xml::kWsdlNs, "operation", QLatin1String(kOperationName));
    const pugi::xml_node soapOperation = xml::child(bindingOperation, xml::kWsdlSoapNs, "operation");
    if (!soapOperation)
        return std::nullopt;
    // The operation's style overrides the binding's; when neither gives one, document is assumed,
    // as WSDL 1.1 does.
    QString style = attr(soapOperation, "style");
    if (style.isEmpty())
        style = attr(soapBinding, "style");
    if (!style.isEmpty() && style != QLatin1String("document"))
        return std::nullopt;
    if (!isLiteral(xml::child(bindingOperation, xml::kWsdlNs, "input")) ||
        !isLiteral(xml::child(bindingOperation, xml::kWsdlNs, "output")))
        return std::nullopt;
    result.soapAction = attr(soapOperation, "soapAction");

    // port type -> the request and answer messages -> their wrapper elements in the schema
    const pugi::xml_node portType = findDefinition(definitions, targetNs, "portType",
                                                   xml::resolve(binding, binding.attribute("type").value()));
    const pugi::xml_node operation =
        xml::child(portType, xml::kWsdlNs, "operation", QLatin1String(kOperationName));
    if (!operation)
        return std::nullopt;
    Schemas schemas;
    // Only schemas written directly under wsdl:types are searched.
    for (pugi::xml_node node : xml::child(definitions, xml::kWsdlNs, "types").children()) {
        if (xml::is(node, xml::kSchemaNs, "schema"))
            schemas.schemas.push_back(node);
    }
    const auto request =
        wrapperOf(definitions, targetNs, schemas, xml::child(operation, xml::kWsdlNs, "input"));
    const auto response =
        wrapperOf(definitions, targetNs, schemas, xml::child(operation, xml::kWsdlNs, "output"));
    // The request must have exactly two children, taken in sequence order as destination and
    // message. The answer needs at least one, and only its first becomes the result, so extra
    // answer elements are tolerated.
    if (!request || request->second.size() != 2 || !response || response->second.empty())
        return std::nullopt;
    result.request = request->first;
    result.destination = request->second[0];
    result.message = request->second[1];
    result.response = response->first;
    result.result = response->second[0];
    // The names go into every request as they stand: a name that is no XML name would break the
    // request, or slip markup into it.
    for (const WireElement* element :
         {&result.request, &result.destination, &result.message, &result.response, &result.result}) {
        // For example "a:b" and "x<y" fail here, while "destination" passes.
        if (!xml::isNcName(element->name))
            return std::nullopt;
    }
    return result;
}

} // namespace remote
