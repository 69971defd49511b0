/*
 * Creates throwaway TLS material in a given folder using the openssl command-line tool. It makes
 * two self-signed authorities, then three server identities signed by them, and loads each one
 * back into Qt certificate and key objects. The three identities each differ in one respect: the
 * correct local names under the main authority, a non-matching name under the main authority, and
 * the correct names under the unrelated authority. make() stops at the first failure and returns
 * nothing, putting the reason in error where the openssl step or key loading reported one.
 */
#include "tests/support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace testsupport {
namespace {

// Finds openssl on the search path and runs it in folder, so relative file names in the arguments
// resolve there. Output and errors are merged so a failure message carries whatever openssl
// printed. A run that takes over 60 seconds, crashes or exits non-zero counts as a failure.
bool openssl(const QString& folder, const QStringList& arguments, QString* error)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("openssl is not installed");
        return false;
    }
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("openssl %1 failed: %2")
                         .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

// Succeeds only when the file opens and every byte is written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An unreadable file yields an empty array, which later shows up as no certificate or a null key.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Arguments shared by every key request: a new P-256 elliptic-curve key, written without a
// passphrase so Qt can load it directly.
const QStringList kEcKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

// Writes name.key and a self-signed name.crt valid for two days, marked as a critical CA that may
// sign certificates and CRLs.
bool makeAuthority(const QString& folder, const QString& name, const QString& commonName, QString* error)
{
    return openssl(
        folder,
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + kEcKey +
            QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                        name + QStringLiteral(".crt"), QStringLiteral("-days"), QStringLiteral("2"),
                        QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName,
                        QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                        QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
        error);
}

// Writes an extension file with the given subjectAltName, creates a key and a signing request, and
// has the authority sign it for two days. It then loads name.crt and name.key into identity.
bool makeServer(const QString& folder, const QString& name, const QString& authority, const QString& altName,
                TestCertificates::Identity* identity, QString* error)
{
    const QString extensions = name + QStringLiteral(".ext");
    if (!writeFile(QDir(folder).filePath(extensions),
                   "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
                   "extendedKeyUsage=serverAuth\nsubjectAltName=" +
                       altName.toLatin1() + "\n"))
        return false;
    if (!openssl(folder,
                 QStringList{QStringLiteral("req")} + kEcKey +
                     QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                 QStringLiteral("-out"), name + QStringLiteral(".csr"),
                                 QStringLiteral("-subj"), QStringLiteral("/CN=Keldro test server")},
                 error))
        return false;
    if (!openssl(folder,
                 {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                  name + QStringLiteral(".csr"), QStringLiteral("-CA"), authority + QStringLiteral(".crt"),
                  QStringLiteral("-CAkey"), authority + QStringLiteral(".key"),
                  QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), name + QStringLiteral(".crt"),
                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), extensions},
                 error))
        return false;
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromData(readFile(QDir(folder).filePath(name + QStringLiteral(".crt"))), QSsl::Pem);
    // The key is read as an EC PEM key to match kEcKey. If either the key or the certificate is
    // missing, the identity fails.
    identity->key =
        QSslKey(readFile(QDir(folder).filePath(name + QStringLiteral(".key"))), QSsl::Ec, QSsl::Pem);
    if (certificates.isEmpty() || identity->key.isNull()) {
        if (error)
            *error = QStringLiteral("cannot read the certificate or key of ") + name;
        return false;
    }
    identity->certificate = certificates.first();
    return true;
}

} // namespace

std::optional<TestCertificates> TestCertificates::make(const QString& folder, QString* error)
{
    // The result of mkpath is not checked; a folder that cannot be made shows up later as an
    // openssl failure.
    QDir().mkpath(folder);
    TestCertificates result;
    if (!makeAuthority(folder, QStringLiteral("authority"), QStringLiteral("Keldro Test Authority"), error) ||
        !makeAuthority(folder, QStringLiteral("stranger-authority"), QStringLiteral("Stranger Authority"),
                       error))
        return std::nullopt;
    const QList<QSslCertificate> authority = QSslCertificate::fromData(
        readFile(QDir(folder).filePath(QStringLiteral("authority.crt"))), QSsl::Pem);
    if (authority.isEmpty())
        return std::nullopt;
    result.authority = authority.first();
    if (!makeServer(folder, QStringLiteral("server"), QStringLiteral("authority"),
                    QStringLiteral("IP:127.0.0.1,DNS:localhost"), &result.server, error) ||
        !makeServer(folder, QStringLiteral("wrong-name"), QStringLiteral("authority"),
                    QStringLiteral("DNS:elsewhere.invalid"), &result.wrongName, error) ||
        !makeServer(folder, QStringLiteral("stranger"), QStringLiteral("stranger-authority"),
                    QStringLiteral("IP:127.0.0.1,DNS:localhost"), &result.stranger, error))
        return std::nullopt;
    return result;
}

} // namespace testsupport
