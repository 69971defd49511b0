#include "app/menu/UpdateFeed.h"

#include "app/remote/HttpsClient.h"
#include "app/remote/ServiceSettings.h"
#include "keldro/Version.h"

#include <QThread>
#include <memory>

namespace menu {

QString updateFeedAddress()
{
    return QStringLiteral("https://") + remote::webHost() + QStringLiteral("/AppUpdates.xml");
}

QString ownVersionText()
{
    return QStringLiteral("%1.%2").arg(keldro::version::Major).arg(keldro::version::Minor);
}

QString feedAnswer(const remote::HttpsAnswer& fetched, const QString& appName, const QString& versionText)
{
    using Outcome = remote::HttpsAnswer::Outcome;
    switch (fetched.outcome) {
    case Outcome::Complete:
        // Only a successful answer carries the feed: an error page carries none, and neither does
        // a redirect, which is not followed.
        if (fetched.status < 200 || fetched.status > 299)
            return kConnectError;
        return readFeedDocument(fetched.body, appName, versionText).value_or(kConnectError);
    case Outcome::TooLarge:
    case Outcome::NotHttps:
    case Outcome::WrongThread:
    case Outcome::TransportError:
    case Outcome::TimedOut:
    case Outcome::Interrupted:
        break;
    }
    return kConnectError;
}

UpdateFeed::UpdateFeed(QObject* parent) : QObject(parent) {}

UpdateFeed::~UpdateFeed()
{
    stop();
}

void UpdateFeed::setTimeLimit(int milliseconds)
{
    m_timeLimitMs = milliseconds > 0 ? milliseconds : kFeedTimeLimitMs;
}

bool UpdateFeed::ReadUpdateFeed(const QString& feedAddress, const QString& appName,
                                const QString& versionText)
{
    if (m_thread)
        return false;
    auto fetched = std::make_shared<remote::HttpsAnswer>();
    const QUrl url(feedAddress);
    const std::optional<QByteArray> authorities = remote::ServiceSettings::current().trustedAuthorities;
    // The limit counts from the command, for the whole fetch: name look-up, connection, answer.
    const QDeadlineTimer deadline(m_timeLimitMs, Qt::CoarseTimer);
    m_thread = QThread::create([fetched, url, authorities, deadline] {
        if (QThread::currentThread()->isInterruptionRequested())
            return;
        remote::HttpsClient client(authorities);
        *fetched = client.get(url, kMaxFeedBytes, deadline);
    });
    m_thread->setObjectName(QStringLiteral("KeldroUpdateFeed"));
    connect(m_thread, &QThread::finished, this, [this, fetched, appName, versionText] {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
        emit answered(feedAnswer(*fetched, appName, versionText));
    });
    m_thread->start();
    return true;
}

void UpdateFeed::stop()
{
    if (!m_thread)
        return;
    // Ends the fetch's wait on its thread; the answer that the thread then posts goes with this
    // object.
    disconnect(m_thread, nullptr, this, nullptr);
    m_thread->requestInterruption();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

} // namespace menu
