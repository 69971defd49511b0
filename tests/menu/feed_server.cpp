// An update feed for the desktop test: HTTPS on 127.0.0.1 with certificates of the test's own.
//   feed_server <folder> <feed file> <seconds>
// Makes the certificates in <folder>, writes the authority to <folder>/authority.pem, serves the
// feed file as "/AppUpdates.xml", then writes "127.0.0.1:<port>" to <folder>/host (whole, written
// under another name first). Ends by itself after <seconds>.
#include "tests/support/SoapTestServer.h"
#include "tests/support/TestCertificates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <cstdio>

namespace {

bool writeWhole(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
        return false;
    return file.commit();
}

int fail(const QString& why)
{
    std::fprintf(stderr, "feed_server: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        return fail(QStringLiteral("usage: feed_server <folder> <feed file> <seconds>"));
    const QDir folder(arguments.at(1));
    bool numeric = false;
    const int seconds = arguments.at(3).toInt(&numeric);
    if (!numeric || seconds <= 0)
        return fail(QStringLiteral("the time to run is a number of seconds"));

    QFile feedFile(arguments.at(2));
    if (!feedFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + feedFile.fileName());
    const QByteArray feed = feedFile.readAll();

    QString error;
    const auto certificates =
        testsupport::TestCertificates::make(folder.filePath(QStringLiteral("tls")), &error);
    if (!certificates)
        return fail(error);
    if (!writeWhole(folder.filePath(QStringLiteral("authority.pem")), certificates->authority.toPem()))
        return fail(QStringLiteral("cannot write the authority"));

    testsupport::SoapTestServer server;
    server.setIdentity(certificates->server.certificate, certificates->server.key);
    server.setPage("/AppUpdates.xml", {200, feed, false});
    if (!server.listen())
        return fail(QStringLiteral("cannot listen on 127.0.0.1"));
    if (!writeWhole(folder.filePath(QStringLiteral("host")), server.host().toLatin1()))
        return fail(QStringLiteral("cannot write the host"));

    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
