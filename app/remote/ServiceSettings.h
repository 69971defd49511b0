#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Where the send-reminder web service lives and how far a send may go. One copy is shared by the
// whole program; every send takes a snapshot of it when it starts, from whichever thread it runs on.
namespace remote {

struct ServiceSettings
{
    // The maker's web host ("www.example.com" or "127.0.0.1:8443"): the build setting, unless the
    // environment variable KELDRO_WEB_HOST or setWebHost() names another.
    QString webHost;
    // The certificate authorities that TLS trusts, as PEM text. None: the system's. Set only where a
    // test brings its own authority (in-process, or through the environment variable
    // KELDRO_TRUSTED_CA_FILE); the peer is verified in every case, and a text naming no authority
    // trusts none.
    std::optional<QByteArray> trustedAuthorities;
    // Time for one message: the description fetch and the call together.
    int timeBudgetMs = 30000;
    // Largest description and answer accepted; a longer body fails the send.
    qint64 maxDescriptionBytes = 1024 * 1024;
    qint64 maxAnswerBytes = 64 * 1024;

    // "https://" + host + "/Reminder/ReminderNotice.asmx?wsdl"
    QString wsdlLocation() const;
    // "https://" + host + "/Reminder"
    QString serviceNamespace() const;

    static ServiceSettings current();
};

// The host the program was built for.
QString builtInWebHost();
// The host in use: the override, else the environment's KELDRO_WEB_HOST, else the built-in one.
QString webHost();
// Points every later send at another host; an empty text goes back to the default.
void setWebHost(const QString& host);
// Trusts exactly the authorities of this PEM text from now on; nothing goes back to the system's.
void setTrustedAuthorities(std::optional<QByteArray> authoritiesPem);
// Time budget per message in milliseconds. 0 goes back to the default: the environment variable
// KELDRO_SEND_TIME_BUDGET_MS when it is set, else 30000.
void setTimeBudget(int milliseconds);

} // namespace remote
