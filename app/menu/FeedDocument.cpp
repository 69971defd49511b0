#include "app/menu/FeedDocument.h"

#include "app/remote/XmlNames.h"

#include <cstring>
#include <optional>
#include <pugixml.hpp>

namespace menu {
namespace {

// The text of an element as a document reader gives it: all the character data inside it, in
// document order, without the white space around it. Walked without recursion, so that a feed
// nested a million levels deep costs time, not the stack.
QString elementText(const pugi::xml_node& element)
{
    QByteArray text;
    pugi::xml_node node = element.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != element && !node.next_sibling())
            node = node.parent();
        if (!node || node == element)
            break;
        node = node.next_sibling();
    }
    return QString::fromUtf8(text).trimmed();
}

std::optional<QString> childText(const pugi::xml_node& element, const char* name)
{
    const pugi::xml_node child = element.child(name);
    if (!child)
        return std::nullopt;
    return elementText(child);
}

} // namespace

std::optional<QString> readFeedDocument(const QByteArray& document, const QString& appName,
                                        const QString& versionText)
{
    if (document.size() > kMaxFeedBytes)
        return std::nullopt;
    pugi::xml_document feed;
    if (!remote::xml::parseStrict(feed, document))
        return std::nullopt;
    const pugi::xml_node updates = feed.document_element();
    if (std::strcmp(updates.name(), "Updates") != 0)
        return std::nullopt;
    const pugi::xml_node apps = updates.child("Apps");
    QString answer;
    for (pugi::xml_node application : apps.children()) {
        if (application.type() != pugi::node_element)
            continue;
        const std::optional<QString> name = childText(application, "AppName");
        const std::optional<QString> version = childText(application, "AppVersion");
        const std::optional<QString> download = childText(application, "AppDownload");
        if (!name || !version || !download)
            continue;
        if (*name == appName && *version != versionText)
            answer = *download;
    }
    return answer;
}

} // namespace menu
