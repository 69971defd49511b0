#pragma once

#include "app/remote/HttpsClient.h"
#include "app/remote/ReminderNoticeWsdl.h"
#include "app/remote/ServiceSettings.h"

#include <QDeadlineTimer>
#include <QString>
#include <optional>

namespace remote {

// The proxy of the send-reminder web service for one message. Construction fetches and reads the
// service description; wsm_SendReminder then posts the call. Both share one time budget (30 s
// unless the settings say otherwise). Blocking: made for the send thread (see RemoteSender); on
// the user-interface thread every call fails at once. Nothing here raises or shows anything.
class KeldroSendReminderWS
{
public:
    KeldroSendReminderWS();
    explicit KeldroSendReminderWS(const ServiceSettings& settings);
    ~KeldroSendReminderWS();
    KeldroSendReminderWS(const KeldroSendReminderWS&) = delete;
    KeldroSendReminderWS& operator=(const KeldroSendReminderWS&) = delete;

    // True when the description was fetched and read.
    bool isUsable() const { return m_binding.has_value(); }

    // True when the service accepted the message; false when it refused it or anything failed.
    bool wsm_SendReminder(const QString& str_Destination, const QString& str_Msg);

private:
    void HandleServiceError(const char* procedure);

    ServiceSettings m_settings;
    QDeadlineTimer m_deadline;
    HttpsClient m_client;
    std::optional<ReminderNoticeBinding> m_binding;
    QString m_faultCode; // the last failure, for a debugger's eyes only
};

} // namespace remote
