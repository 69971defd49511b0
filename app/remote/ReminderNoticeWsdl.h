#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// What a send needs to know from the service description (WSDL) of the send-reminder service, as
// an ASP.NET-style service publishes it: document/literal, one wrapper element per message.
namespace remote {

// An element of the request or the answer: its local name and whether it is in the service's
// namespace (qualified) or in none.
struct WireElement
{
    QString name;
    QString ns; // empty: no namespace
    bool operator==(const WireElement&) const = default;
};

struct ReminderNoticeBinding
{
    QUrl endpoint;           // where the call is posted (https only)
    QString soapAction;      // the SOAPAction header value, unquoted
    WireElement request;     // the wrapper element of the call
    WireElement destination; // its first child: the destination
    WireElement message;     // its second child: the message text
    WireElement response;    // the wrapper element of the answer
    WireElement result;      // its child holding the boolean
};

// The fixed names of the service.
inline constexpr const char* kServiceName = "ReminderNotice";
inline constexpr const char* kPortName = "ReminderNoticeSoap";
inline constexpr const char* kOperationName = "ReminderNotice";

// Reads the description. Nothing when it is not well formed, declares a document type, has no
// service "ReminderNotice" in the given namespace with a SOAP 1.1 port "ReminderNoticeSoap", no
// document/literal operation "ReminderNotice" with a request of two elements and an answer of at
// least one, an element name that is not an XML name without a prefix, or an endpoint that is not
// an absolute https address.
std::optional<ReminderNoticeBinding> readReminderNoticeWsdl(const QByteArray& wsdl,
                                                            const QString& serviceNamespace);

} // namespace remote
