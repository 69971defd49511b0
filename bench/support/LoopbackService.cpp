/*
 * Wires a test SOAP server on loopback into the program's remote settings, using freshly made
 * certificates.
 */
#include "bench/support/LoopbackService.h"

#include "app/remote/ServiceSettings.h"
#include "tests/support/TestCertificates.h"

#include <QList>
#include <QSslCertificate>

namespace bench {

bool startLoopbackService(testsupport::SoapTestServerThread& service, const QString& folder, QString* error)
{
    const auto certificates = testsupport::TestCertificates::make(folder, error);
    if (!certificates)
        return false;
    service.server().setIdentity(certificates->server.certificate, certificates->server.key);
    if (!service.start()) {
        if (error)
            *error = QStringLiteral("the service could not listen on 127.0.0.1");
        return false;
    }
    // The web host and trusted authority are set only after the service listens, so a failed start
    // leaves the settings untouched.
    remote::setWebHost(service.server().host());
    remote::setTrustedAuthorities(certificates->authority.toPem());
    return true;
}

} // namespace bench
