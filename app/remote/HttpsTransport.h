#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

namespace remote {

struct HttpsAnswer
{
    enum class Outcome
    {
        Complete,       // an HTTP answer arrived whole (any status)
        NotHttps,       // the address was not an absolute https address
        WrongThread,    // called on the user-interface thread
        TransportError, // connection, TLS or protocol failure, including a refused certificate
        TimedOut,
        TooLarge,
        Interrupted, // the thread was told to stop
    };

    Outcome outcome = Outcome::TransportError;
    int status = 0;
    QByteArray body;
    QString error;

    bool complete() const { return outcome == Outcome::Complete; }
};

using HttpsHeaders = QList<std::pair<QByteArray, QByteArray>>;

// What carries one HTTPS request over the network and waits for its answer on the calling thread.
// The implementation lives in the network part of the program, loaded at the first request; the
// caller has already checked the thread, the address and the deadline.
class HttpsTransport
{
public:
    virtual ~HttpsTransport() = default;
    // `postBody` null: a GET.
    virtual HttpsAnswer run(const QUrl& url, const QByteArray* postBody, const HttpsHeaders& headers,
                            qint64 maxBytes, QDeadlineTimer deadline) = 0;
};

} // namespace remote
