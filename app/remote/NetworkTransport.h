#pragma once

#include "app/remote/HttpsTransport.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <optional>

namespace remote {

// HTTPS requests over Qt Network: the peer verified against the given authorities (the system's
// when none are given), the user's proxy settings, no redirects, no cache and no cookies.
class NetworkTransport final : public HttpsTransport
{
public:
    explicit NetworkTransport(std::optional<QList<QSslCertificate>> trustedAuthorities = std::nullopt);

    HttpsAnswer run(const QUrl& url, const QByteArray* postBody, const HttpsHeaders& headers, qint64 maxBytes,
                    QDeadlineTimer deadline) override;

private:
    std::optional<QList<QSslCertificate>> m_trustedAuthorities;
    QNetworkAccessManager m_network;
};

} // namespace remote
