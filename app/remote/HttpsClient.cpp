/*
 * Checks each request before touching the network, then hands it to a transport made from the
 * online library. get and post meet in run, which tests the thread, the address and the deadline
 * in that order, each failing without a request; the transport is made on first need and kept.
 */
#include "app/remote/HttpsClient.h"

#include "app/online/OnlineModule.h"

#include <QCoreApplication>
#include <QThread>

namespace remote {

HttpsClient::HttpsClient(std::optional<QByteArray> trustedAuthoritiesPem)
    : m_trustedAuthorities(std::move(trustedAuthoritiesPem))
{
}

HttpsClient::~HttpsClient() = default;

bool HttpsClient::onUserInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // With no application object no thread counts as the user-interface one, so the request goes
    // ahead.
    return app && QThread::currentThread() == app->thread();
}

HttpsAnswer HttpsClient::get(const QUrl& url, qint64 maxBytes, QDeadlineTimer deadline)
{
    return run(url, nullptr, {}, maxBytes, deadline);
}

HttpsAnswer HttpsClient::post(const QUrl& url, const QByteArray& body, const HttpsHeaders& headers,
                              qint64 maxBytes, QDeadlineTimer deadline)
{
    return run(url, &body, headers, maxBytes, deadline);
}

HttpsAnswer HttpsClient::run(const QUrl& url, const QByteArray* postBody, const HttpsHeaders& headers,
                             qint64 maxBytes, QDeadlineTimer deadline)
{
    HttpsAnswer answer;
    if (onUserInterfaceThread()) {
        answer.outcome = HttpsAnswer::Outcome::WrongThread;
        return answer;
    }
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        answer.outcome = HttpsAnswer::Outcome::NotHttps;
        return answer;
    }
    if (deadline.hasExpired()) {
        answer.outcome = HttpsAnswer::Outcome::TimedOut;
        return answer;
    }
    // A failed creation leaves this null, so each later call asks again; the library is not
    // retried in the run, so each such call fails with the same load error.
    if (!m_transport)
        m_transport = online::createHttpsTransport(m_trustedAuthorities);
    if (!m_transport) {
        answer.outcome = HttpsAnswer::Outcome::TransportError;
        answer.error = online::loadError();
        return answer;
    }
    return m_transport->run(url, postBody, headers, maxBytes, deadline);
}

} // namespace remote
