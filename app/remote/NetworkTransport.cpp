/*
 * Performs one blocking HTTPS GET or POST per call to run by spinning a local event loop. The loop
 * ends when the reply finishes, the body passes the limit, the deadline passes or the thread is
 * stopping. TLS, cache, cookie and redirect settings are set on each request, so calls share only
 * the network manager and the proxy setting made once per process. The outcome is settled after
 * the loop: a finished reply with an HTTP status is Complete unless it is oversize, and every
 * other outcome leaves an empty body.
 */
#include "app/remote/NetworkTransport.h"

#include <QEventLoop>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <mutex>

namespace remote {
namespace {

void useSystemProxySettings()
{
    // The user's proxy configuration, with automatic detection where the system provides it.
    static std::once_flag once;
    // call_once applies the setting once per process, however many transports are built and from
    // whichever thread.
    std::call_once(once, [] { QNetworkProxyFactory::setUseSystemConfiguration(true); });
}

} // namespace

NetworkTransport::NetworkTransport(std::optional<QList<QSslCertificate>> trustedAuthorities)
    : m_trustedAuthorities(std::move(trustedAuthorities))
{
    useSystemProxySettings();
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Replies are deleted by run itself after it has read them, not by the manager.
    m_network.setAutoDeleteReplies(false);
}

HttpsAnswer NetworkTransport::run(const QUrl& url, const QByteArray* postBody, const HttpsHeaders& headers,
                                  qint64 maxBytes, QDeadlineTimer deadline)
{
    HttpsAnswer answer;
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (m_trustedAuthorities)
        tls.setCaCertificates(*m_trustedAuthorities);
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);

    // A null postBody means GET. The read buffer allows maxBytes + 1 bytes, up to 64 KiB: for
    // maxBytes 1024 it is 1025, so one byte past the limit is already held; for 1 MiB it is capped
    // at 65 536.
    QNetworkReply* reply = postBody ? m_network.post(request, *postBody) : m_network.get(request);
    // Keep at most a little more than the limit in memory at any time.
    reply->setReadBufferSize(std::min<qint64>(maxBytes + 1, 64 * 1024));

    QEventLoop loop;
    bool finished = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        answer.body += reply->readAll();
        // Checked on every chunk, so a body sent without Content-Length is still cut off as soon
        // as it passes the limit.
        if (answer.body.size() > maxBytes) {
            answer.outcome = HttpsAnswer::Outcome::TooLarge;
            loop.quit();
        }
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared length over the limit ends the wait before the body is read.
        if (length.isValid() && length.toLongLong() > maxBytes) {
            answer.outcome = HttpsAnswer::Outcome::TooLarge;
            loop.quit();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        answer.outcome = HttpsAnswer::Outcome::TimedOut;
        loop.quit();
    });
    // A forever deadline starts no timer; a deadline already passed gives 0 ms, so the time-out
    // comes on the first turn of the loop.
    if (!deadline.isForever())
        timer.start(std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));

    // Set only now, after the handlers are connected and before the loop: each handler that ends
    // the loop overwrites it, so finding it unchanged afterwards means none of them did.
    answer.outcome = HttpsAnswer::Outcome::TransportError;
    loop.exec();

    if (finished) {
        // Picks up what arrived after the last readyRead.
        answer.body += reply->readAll();
        answer.error = reply->errorString();
        // An HTTP answer came when there is a status, an error status or not; the status decides.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Status 0 means no HTTP answer came, for instance when the connection or the TLS
        // handshake failed; that is a transport error, even though finished fired.
        answer.status = status.isValid() ? status.toInt() : 0;
        answer.outcome =
            answer.status > 0 ? HttpsAnswer::Outcome::Complete : HttpsAnswer::Outcome::TransportError;
        // Checked again because the final read above can push the body past the limit.
        if (answer.body.size() > maxBytes)
            answer.outcome = HttpsAnswer::Outcome::TooLarge;
    } else if (answer.outcome == HttpsAnswer::Outcome::TransportError) {
        // The loop ended without an answer, a time-out or an oversize: the thread is stopping.
        answer.outcome = HttpsAnswer::Outcome::Interrupted;
    }
    // Only a complete answer carries a body, so callers never see a partial one.
    if (!answer.complete())
        answer.body.clear();

    // Disconnecting first keeps the abort below from changing the answer through the handlers.
    QObject::disconnect(reply, nullptr, &loop, nullptr);
    if (!reply->isFinished())
        reply->abort();
    // Deleted here because the manager was told not to delete replies.
    delete reply;
    return answer;
}

} // namespace remote
