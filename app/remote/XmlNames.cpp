/*
 * Gives pugixml nodes namespace-aware names. pugixml stores each name as written, so the prefix is
 * split off and looked up among the xmlns attributes of the element and its ancestors. nameOf, is,
 * child and resolve all go through namespaceOfPrefix, so the nearest declaration wins. parseStrict
 * checks a document before these helpers read it, and isNcName tests a local name against the
 * character classes of XML names.
 */
#include "app/remote/XmlNames.h"

#include <cstring>

namespace remote::xml {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

bool parseStrict(pugi::xml_document& document, const QByteArray& bytes)
{
    // parse_doctype keeps a document type declaration as a node so that it can be refused: a SOAP
    // message may not carry one, and nothing here expands the entities it could declare.
    const unsigned options = pugi::parse_default | pugi::parse_doctype;
    const pugi::xml_parse_result result = document.load_buffer(
        bytes.constData(), static_cast<size_t>(bytes.size()), options, pugi::encoding_auto);
    if (!result)
        return false;
    // The document must hold an element and no document type node, so an empty body, or one with
    // only comments, gives false.
    bool element = false;
    for (pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_doctype)
            return false;
        if (node.type() == pugi::node_element)
            element = true;
    }
    return element;
}

QString localName(const pugi::xml_node& element)
{
    const char* name = element.name();
    // Only the first colon splits the name; a name without a colon is all local.
    const char* colon = std::strchr(name, ':');
    return text(colon ? colon + 1 : name);
}

std::optional<QString> namespaceOfPrefix(const pugi::xml_node& element, const QString& prefix)
{
    const QByteArray attribute =
        prefix.isEmpty() ? QByteArray("xmlns") : QByteArray("xmlns:") + prefix.toUtf8();
    // Walks up from the element and stops at the document node, so the nearest declaration wins;
    // an xmlns="" found on the way gives an empty namespace.
    for (pugi::xml_node node = element; node && node.type() == pugi::node_element; node = node.parent()) {
        if (pugi::xml_attribute a = node.attribute(attribute.constData()))
            return text(a.value());
    }
    // The xml prefix is bound without any declaration.
    if (prefix == QLatin1String("xml"))
        return QStringLiteral("http://www.w3.org/XML/1998/namespace");
    // With no default namespace declared, an unprefixed name is in no namespace (the empty
    // string); an undeclared prefix gives nothing.
    if (prefix.isEmpty())
        return QString();
    return std::nullopt;
}

QName nameOf(const pugi::xml_node& element)
{
    const QString written = text(element.name());
    const qsizetype colon = written.indexOf(QLatin1Char(':'));
    const QString prefix = colon < 0 ? QString() : written.left(colon);
    // An unbound prefix gives an empty namespace here, unlike resolve. With no colon, mid(0) keeps
    // the whole name: "Body" stays "Body", while "soap:Body" gives the prefix "soap" and the local
    // name "Body".
    return {namespaceOfPrefix(element, prefix).value_or(QString()), written.mid(colon + 1)};
}

bool is(const pugi::xml_node& element, const char* ns, const char* local)
{
    if (element.type() != pugi::node_element)
        return false;
    const QName name = nameOf(element);
    return name.local == text(local) && name.ns == text(ns);
}

std::optional<QName> resolve(const pugi::xml_node& element, const char* value)
{
    // Spaces around an attribute value are ignored, and an empty value names nothing.
    const QString written = text(value).trimmed();
    if (written.isEmpty())
        return std::nullopt;
    const qsizetype colon = written.indexOf(QLatin1Char(':'));
    const QString prefix = colon < 0 ? QString() : written.left(colon);
    const std::optional<QString> ns = namespaceOfPrefix(element, prefix);
    if (!ns)
        return std::nullopt;
    return QName{*ns, written.mid(colon + 1)};
}

pugi::xml_node child(const pugi::xml_node& parent, const char* ns, const char* local, const QString& name)
{
    for (pugi::xml_node node : parent.children()) {
        if (!is(node, ns, local))
            continue;
        // A null name matches any element. pugixml gives "" for a missing attribute, so an empty
        // non-null name matches elements that lack the attribute.
        if (name.isNull() || text(node.attribute("name").value()) == name)
            return node;
    }
    return {};
}

pugi::xml_node firstElement(const pugi::xml_node& parent)
{
    for (pugi::xml_node node : parent.children()) {
        if (node.type() == pugi::node_element)
            return node;
    }
    return {};
}

namespace {

bool isNameStartChar(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    return isNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

} // namespace

bool isNcName(const QString& name)
{
    if (name.isEmpty())
        return false;
    bool first = true;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        // A surrogate pair is tested as one code point; a lone surrogate stays a code unit in
        // 0xD800..0xDFFF, which no range accepts.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i].unicode(), name[i + 1].unicode());
            ++i;
        }
        // Digits, '-', '.' and the combining ranges may follow but not start a name: "x2" passes,
        // "2x" fails.
        if (first ? !isNameStartChar(c) : !isNameChar(c))
            return false;
        first = false;
    }
    return true;
}

} // namespace remote::xml
