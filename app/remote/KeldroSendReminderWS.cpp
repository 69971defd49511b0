/*
 * Fetches the service description over HTTPS when constructed, reads it into a binding, and later
 * posts one SOAP call through that binding. The constructor and wsm_SendReminder use the one
 * deadline started in the constructor, so a slow fetch leaves less time for the call. Each failure
 * is recorded by HandleServiceError as the name of the step it came from, and the caller sees only
 * false. Without a binding, every later call fails at once.
 */
#include "app/remote/KeldroSendReminderWS.h"

#include "app/remote/SoapMessage.h"

namespace remote {

KeldroSendReminderWS::KeldroSendReminderWS() : KeldroSendReminderWS(ServiceSettings::current()) {}

KeldroSendReminderWS::KeldroSendReminderWS(const ServiceSettings& settings)
    : m_settings(settings), m_deadline(settings.timeBudgetMs, Qt::CoarseTimer),
      m_client(settings.trustedAuthorities)
{
    // StrictMode makes a malformed address from the settings fail the fetch instead of being
    // repaired.
    const HttpsAnswer answer = m_client.get(QUrl(m_settings.wsdlLocation(), QUrl::StrictMode),
                                            m_settings.maxDescriptionBytes, m_deadline);
    if (!answer.complete() || answer.status != 200) {
        HandleServiceError("Class_Initialize");
        return;
    }
    m_binding = readReminderNoticeWsdl(answer.body, m_settings.serviceNamespace());
    if (!m_binding)
        HandleServiceError("Class_Initialize");
}

KeldroSendReminderWS::~KeldroSendReminderWS() = default;

bool KeldroSendReminderWS::wsm_SendReminder(const QString& str_Destination, const QString& str_Msg)
{
    if (!m_binding) {
        HandleServiceError("wsm_SendReminder");
        return false;
    }
    const QList<std::pair<QByteArray, QByteArray>> headers = {
        {"Content-Type", "text/xml; charset=utf-8"},
        {"SOAPAction", soap::soapActionHeader(*m_binding)},
    };
    const HttpsAnswer answer =
        m_client.post(m_binding->endpoint, soap::requestEnvelope(*m_binding, str_Destination, str_Msg),
                      headers, m_settings.maxAnswerBytes, m_deadline);
    // A fault comes with status 500; anything but 200 or a fault is a failed call.
    if (!answer.complete() || (answer.status != 200 && answer.status != 500)) {
        HandleServiceError("wsm_SendReminder");
        return false;
    }
    const soap::Answer result = soap::readAnswer(*m_binding, answer.body);
    // A True read from a fault answer (status 500) is not an acceptance: it falls through and is
    // recorded as a failure.
    if (result == soap::Answer::True && answer.status == 200)
        return true;
    // False is the service's plain refusal and is not recorded; any other reading of the body is.
    if (result != soap::Answer::False)
        HandleServiceError("wsm_SendReminder");
    return false;
}

void KeldroSendReminderWS::HandleServiceError(const char* procedure)
{
    // Failures are absorbed: the caller only learns false.
    m_faultCode = QString::fromLatin1(procedure);
}

} // namespace remote
