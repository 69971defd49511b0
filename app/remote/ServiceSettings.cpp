#include "app/remote/ServiceSettings.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace remote {
namespace {

struct Shared
{
    QMutex mutex;
    QString hostOverride;
    std::optional<QByteArray> trustedAuthorities;
    int timeBudgetMs = 30000;
    bool timeBudgetSet = false;
};

Shared& shared()
{
    static Shared instance;
    return instance;
}

} // namespace

QString ServiceSettings::wsdlLocation() const
{
    return QStringLiteral("https://") + webHost + QStringLiteral("/Reminder/ReminderNotice.asmx?wsdl");
}

QString ServiceSettings::serviceNamespace() const
{
    return QStringLiteral("https://") + webHost + QStringLiteral("/Reminder");
}

ServiceSettings ServiceSettings::current()
{
    ServiceSettings settings;
    settings.webHost = remote::webHost();
    Shared& s = shared();
    QMutexLocker lock(&s.mutex);
    settings.trustedAuthorities = s.trustedAuthorities;
    settings.timeBudgetMs = s.timeBudgetMs;
    const bool budgetSet = s.timeBudgetSet;
    lock.unlock();
    // A program whose clock runs faster than the world's (a soak under a sped-up clock) is given a
    // longer budget, as counted by its own clock, through KELDRO_SEND_TIME_BUDGET_MS.
    if (!budgetSet) {
        const int fromEnvironment = qEnvironmentVariableIntValue("KELDRO_SEND_TIME_BUDGET_MS");
        if (fromEnvironment > 0)
            settings.timeBudgetMs = fromEnvironment;
    }
    // A whole program pointed at a service of its own (a test service on this computer, a private
    // installation) can be told whose certificates to trust: KELDRO_TRUSTED_CA_FILE names a PEM
    // file of authorities, trusted in place of the system's. One that cannot be read trusts none.
    if (!settings.trustedAuthorities) {
        const QString caFile = qEnvironmentVariable("KELDRO_TRUSTED_CA_FILE");
        if (!caFile.isEmpty()) {
            QFile file(caFile);
            settings.trustedAuthorities = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
    }
    return settings;
}

QString builtInWebHost()
{
    return QStringLiteral(KELDRO_WEB_HOST);
}

QString webHost()
{
    {
        Shared& s = shared();
        QMutexLocker lock(&s.mutex);
        if (!s.hostOverride.isEmpty())
            return s.hostOverride;
    }
    const QString fromEnvironment = qEnvironmentVariable("KELDRO_WEB_HOST").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return builtInWebHost();
}

void setWebHost(const QString& host)
{
    Shared& s = shared();
    QMutexLocker lock(&s.mutex);
    s.hostOverride = host.trimmed();
}

void setTrustedAuthorities(std::optional<QByteArray> authoritiesPem)
{
    Shared& s = shared();
    QMutexLocker lock(&s.mutex);
    s.trustedAuthorities = std::move(authoritiesPem);
}

void setTimeBudget(int milliseconds)
{
    Shared& s = shared();
    QMutexLocker lock(&s.mutex);
    s.timeBudgetMs = milliseconds > 0 ? milliseconds : 30000;
    s.timeBudgetSet = milliseconds > 0;
}

} // namespace remote
