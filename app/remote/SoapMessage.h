#pragma once

#include "app/remote/ReminderNoticeWsdl.h"

#include <QByteArray>
#include <QString>

// The SOAP 1.1 messages of the operation "ReminderNotice".
namespace remote::soap {

// Text as XML character data: "&", "<" and ">" escaped, carriage returns kept as "&#13;" (a parser
// would fold them into line feeds), and characters XML cannot carry at all (controls other than
// tab, line feed and carriage return, unpaired surrogates, U+FFFE and U+FFFF) left out.
QByteArray escapeText(const QString& text);

// The request envelope, UTF-8, with the destination then the message in the elements the
// description names.
QByteArray requestEnvelope(const ReminderNoticeBinding& binding, const QString& destination,
                           const QString& message);

// The SOAPAction header value: the action in double quotes.
QByteArray soapActionHeader(const ReminderNoticeBinding& binding);

enum class Answer
{
    True,
    False,
    Fault,      // a SOAP fault
    NotBoolean, // a well-formed answer whose result is not a boolean
    Malformed,  // not a SOAP 1.1 answer of this operation
};

// Reads an answer body. Only "true", "false", "1" and "0" (with spaces around) are booleans.
Answer readAnswer(const ReminderNoticeBinding& binding, const QByteArray& body);

} // namespace remote::soap
