#pragma once

#include "tests/support/SoapTestServer.h"

#include <QString>

namespace bench {

// Makes a certificate authority and a server identity under `folder`, starts `service` on
// 127.0.0.1 with that identity, and points the program's web host at it, trusting that authority
// alone. Returns false, with the reason in `error`, when any of that fails.
bool startLoopbackService(testsupport::SoapTestServerThread& service, const QString& folder, QString* error);

} // namespace bench
