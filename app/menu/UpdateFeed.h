#pragma once

#include "app/menu/FeedDocument.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QThread;

namespace remote {
struct HttpsAnswer;
}

namespace menu {

// What the update check asks the feed for, and how far a fetch may go.
inline const QString kApplicationName = QStringLiteral("KeldroReminder");
inline const QString kConnectError = QStringLiteral("ConnectError");
constexpr int kFeedTimeLimitMs = 20000;

// "https://" + the maker's web host + "/AppUpdates.xml"
QString updateFeedAddress();

// The running program's version as the feed writes it: major, a point, minor ("3.0").
QString ownVersionText();

// The answer of a finished fetch: the download address of another version, the empty text when
// the feed was read and names none, else "ConnectError": no answer came (no connection, a refused
// certificate, the time limit passed) or the answer is no feed (an error page, a redirect, too
// large, not well formed, a document type, another document).
QString feedAnswer(const remote::HttpsAnswer& fetched, const QString& appName, const QString& versionText);

// ReadUpdateFeed: fetches the feed over HTTPS (the peer verified, through the user's proxy
// settings) on a thread of its own, so the program goes on while it waits, and answers through
// `answered` on this object's thread. The whole fetch is bounded in time and size.
class UpdateFeed : public QObject
{
    Q_OBJECT

public:
    explicit UpdateFeed(QObject* parent = nullptr);
    // A fetch in flight is stopped; its answer is not delivered.
    ~UpdateFeed() override;

    // Starts a read; false (and nothing started) while one is in flight.
    bool ReadUpdateFeed(const QString& feedAddress, const QString& appName, const QString& versionText);
    bool isReading() const { return m_thread != nullptr; }

    // The time limit of one fetch in milliseconds (kFeedTimeLimitMs unless changed).
    void setTimeLimit(int milliseconds);
    int timeLimit() const { return m_timeLimitMs; }

signals:
    // The download address, the empty text (the feed names no other version) or "ConnectError"
    // (no feed was read).
    void answered(const QString& answer);

private:
    void stop();

    QThread* m_thread = nullptr;
    int m_timeLimitMs = kFeedTimeLimitMs;
};

} // namespace menu
