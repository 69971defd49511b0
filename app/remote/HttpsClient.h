#pragma once

#include "app/remote/HttpsTransport.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

// Blocking HTTPS requests for the send thread: each call waits on a local event loop of the calling
// thread until the answer is complete, the deadline passes or the answer grows past its limit.
// Peers are always verified; only https addresses are requested and redirects are not followed.
// Calls made on the application's main (user-interface) thread fail at once without a request,
// so that no waiting ever runs inside the user-interface thread.
//
// The network itself is reached through the program's network part (Qt Network), which is loaded
// with the first request rather than when the program starts.
namespace remote {

class HttpsClient
{
public:
    // Trusts the authorities of the given PEM text only, or the system's when none is given.
    explicit HttpsClient(std::optional<QByteArray> trustedAuthoritiesPem = std::nullopt);
    ~HttpsClient();
    HttpsClient(const HttpsClient&) = delete;
    HttpsClient& operator=(const HttpsClient&) = delete;

    HttpsAnswer get(const QUrl& url, qint64 maxBytes, QDeadlineTimer deadline);
    HttpsAnswer post(const QUrl& url, const QByteArray& body, const HttpsHeaders& headers, qint64 maxBytes,
                     QDeadlineTimer deadline);

    static bool onUserInterfaceThread();

private:
    HttpsAnswer run(const QUrl& url, const QByteArray* postBody, const HttpsHeaders& headers, qint64 maxBytes,
                    QDeadlineTimer deadline);

    std::optional<QByteArray> m_trustedAuthorities;
    std::unique_ptr<HttpsTransport> m_transport; // made on the thread of the first request
};

} // namespace remote
