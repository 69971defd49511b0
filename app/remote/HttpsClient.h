#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <optional>
#include <utility>

// Blocking HTTPS requests for the send thread: each call waits on a local event loop of the calling
// thread until the answer is complete, the deadline passes or the answer grows past its limit.
// Peers are always verified; only https addresses are requested and redirects are not followed.
// Calls made on the application's main (user-interface) thread fail at once without a request,
// so that no waiting ever runs inside the user-interface thread.
namespace remote {

struct HttpsAnswer
{
    enum class Outcome
    {
        Complete,       // an HTTP answer arrived whole (any status)
        NotHttps,       // the address was not an absolute https address
        WrongThread,    // called on the user-interface thread
        TransportError, // connection, TLS or protocol failure, including a refused certificate
        TimedOut,
        TooLarge,
        Interrupted, // the thread was told to stop
    };
    Outcome outcome = Outcome::TransportError;
    int status = 0;
    QByteArray body;
    QString error;

    bool complete() const { return outcome == Outcome::Complete; }
};

class HttpsClient
{
public:
    // Trusts the given authorities only, or the system's when there are none given.
    explicit HttpsClient(std::optional<QList<QSslCertificate>> trustedAuthorities = std::nullopt);
    HttpsClient(const HttpsClient&) = delete;
    HttpsClient& operator=(const HttpsClient&) = delete;

    HttpsAnswer get(const QUrl& url, qint64 maxBytes, QDeadlineTimer deadline);
    HttpsAnswer post(const QUrl& url, const QByteArray& body,
                     const QList<std::pair<QByteArray, QByteArray>>& headers, qint64 maxBytes,
                     QDeadlineTimer deadline);

    static bool onUserInterfaceThread();

private:
    HttpsAnswer run(const QUrl& url, const QByteArray* postBody,
                    const QList<std::pair<QByteArray, QByteArray>>& headers, qint64 maxBytes,
                    QDeadlineTimer deadline);

    std::optional<QList<QSslCertificate>> m_trustedAuthorities;
    QNetworkAccessManager m_network;
};

} // namespace remote
