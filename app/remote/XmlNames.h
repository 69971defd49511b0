#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <pugixml.hpp>

// Namespace-aware reading of pugixml documents, which see names only as written ("soap:Body").
namespace remote::xml {

inline constexpr const char* kWsdlNs = "http://schemas.xmlsoap.org/wsdl/";
inline constexpr const char* kWsdlSoapNs = "http://schemas.xmlsoap.org/wsdl/soap/";
inline constexpr const char* kSchemaNs = "http://www.w3.org/2001/XMLSchema";
inline constexpr const char* kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSoapHttpTransport = "http://schemas.xmlsoap.org/soap/http";

struct QName
{
    QString ns;
    QString local;
    bool operator==(const QName&) const = default;
};

// Parses a whole document without expanding entities. A document that declares a document type,
// is not well formed, or is empty gives nothing.
bool parseStrict(pugi::xml_document& document, const QByteArray& bytes);

// The part of a written name after its prefix.
QString localName(const pugi::xml_node& element);
// The namespace bound to a prefix ("" for the default namespace) in scope at an element.
std::optional<QString> namespaceOfPrefix(const pugi::xml_node& element, const QString& prefix);
// The element's own expanded name.
QName nameOf(const pugi::xml_node& element);
bool is(const pugi::xml_node& element, const char* ns, const char* local);
// A qualified name written in an attribute value ("tns:ReminderNotice"), resolved at an element.
// An unprefixed value takes the default namespace in scope.
std::optional<QName> resolve(const pugi::xml_node& element, const char* value);

// The first element child in a namespace with a local name, optionally with attribute name=`name`.
pugi::xml_node child(const pugi::xml_node& parent, const char* ns, const char* local,
                     const QString& name = {});
// The first element child of any name.
pugi::xml_node firstElement(const pugi::xml_node& parent);

QString text(const char* utf8);

// An XML name without a colon ("ReminderNotice", "str-Msg_2"), the form of an element's local name.
bool isNcName(const QString& name);

} // namespace remote::xml
