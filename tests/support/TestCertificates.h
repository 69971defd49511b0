#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <optional>

namespace testsupport {

// A certificate authority of the test's own and server certificates, made with the openssl tool
// in a folder of the caller's when the test runs. Nothing here is ever trusted by the system.
struct TestCertificates
{
    struct Identity
    {
        QSslCertificate certificate;
        QSslKey key;
    };

    QSslCertificate authority; // "Keldro Test Authority"
    Identity server;           // for 127.0.0.1, issued by the authority
    Identity wrongName;        // issued by the authority for another host name
    Identity stranger;         // for 127.0.0.1, issued by an authority nobody trusts

    // Nothing, with the reason in `error`, when openssl is missing or fails.
    static std::optional<TestCertificates> make(const QString& folder, QString* error = nullptr);
};

} // namespace testsupport
