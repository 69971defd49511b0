// The service's answers: any body reads as one of the outcomes without harm, and a well-formed
// answer around any result text reads as exactly the boolean that text is.
#include "app/remote/ReminderNoticeWsdl.h"
#include "app/remote/SoapMessage.h"
#include "fuzz/targets/FuzzCheck.h"

using namespace remote;

namespace {

ReminderNoticeBinding bindingFor(bool qualified)
{
    const QString ns = QStringLiteral("https://127.0.0.1:0/Reminder");
    ReminderNoticeBinding b;
    b.endpoint = QUrl(QStringLiteral("https://127.0.0.1:0/Reminder/ReminderNotice.asmx"));
    b.soapAction = ns + QStringLiteral("/ReminderNotice");
    b.request = {QStringLiteral("ReminderNotice"), ns};
    b.destination = {QStringLiteral("strDestination"), qualified ? ns : QString()};
    b.message = {QStringLiteral("strMessage"), qualified ? ns : QString()};
    b.response = {QStringLiteral("ReminderNoticeResponse"), ns};
    b.result = {QStringLiteral("ReminderNoticeResult"), qualified ? ns : QString()};
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool qualified = data[0] & 1;
    const ReminderNoticeBinding binding = bindingFor(qualified);
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    if (!(data[0] & 2)) {
        // The whole body as it came over the wire.
        const soap::Answer answer = soap::readAnswer(binding, rest);
        FUZZ_CHECK(answer >= soap::Answer::True && answer <= soap::Answer::Malformed, "one of the outcomes");
        return 0;
    }

    // A proper answer whose result holds the rest as text.
    const QString value = QString::fromUtf8(rest);
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<ReminderNoticeResponse xmlns=\"https://127.0.0.1:0/Reminder\"><" +
        QByteArray(qualified ? "ReminderNoticeResult" : "ReminderNoticeResult xmlns=\"\"") + ">" +
        soap::escapeText(value) +
        "</ReminderNoticeResult></ReminderNoticeResponse></soap:Body></soap:Envelope>";
    // What the text is, by the rule: "true", "false", "1" or "0" with white space around.
    const QString trimmed = value.trimmed();
    soap::Answer expected = soap::Answer::NotBoolean;
    if (trimmed == QLatin1String("true") || trimmed == QLatin1String("1"))
        expected = soap::Answer::True;
    else if (trimmed == QLatin1String("false") || trimmed == QLatin1String("0"))
        expected = soap::Answer::False;
    const soap::Answer answer = soap::readAnswer(binding, body);
    if (!fuzz::carriable(value))
        FUZZ_CHECK(answer != soap::Answer::Malformed, "an escaped result keeps the answer well formed");
    else
        FUZZ_CHECK(answer == expected, "the result reads as the boolean it is");
    return 0;
}
