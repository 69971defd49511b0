#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <functional>
#include <utility>

class QSslServer;
class QTcpSocket;
class QThread;
class QTcpServer;

namespace testsupport {

// A send-reminder web service on 127.0.0.1 for tests and benchmarks: HTTPS with the test's own
// certificate, a description (WSDL) in the form an ASP.NET service publishes it at
// "/Reminder/ReminderNotice.asmx?wsdl", and the operation "ReminderNotice", whose answer is chosen
// per destination. It lives on the thread that owns it; everything else may be called from any
// thread. Requests are kept as they came over the wire.
class SoapTestServer : public QObject
{
    Q_OBJECT

public:
    enum class Answer
    {
        True,
        False,
        Fault,             // a SOAP fault with status 500
        NotBoolean,        // a well-formed answer whose result reads "maybe"
        Garbage,           // status 200 with a body that is not XML
        Oversized,         // status 200 with a body of 2 MiB and no length given
        OversizedDeclared, // status 200 announcing a body of 2 MiB
        Nothing,           // reads the call and never answers
        HttpError,         // status 503 without a body
    };
    enum class Description
    {
        Normal,
        Missing,       // 404
        Broken,        // not well formed
        PlainEndpoint, // the endpoint address is http://
        WithDoctype,   // declares a document type with an entity
        RpcStyle,      // rpc/encoded
    };

    struct Names
    {
        QString destination = QStringLiteral("strDestination");
        QString message = QStringLiteral("strMessage");
        QString result = QStringLiteral("ReminderNoticeResult");
        bool qualified = true; // elementFormDefault="qualified"
    };

    // A file served to GET requests for its path (besides the description).
    struct Page
    {
        int status = 200;
        QByteArray body;
        bool silent = false;                                   // reads the request and never answers
        QList<std::pair<QByteArray, QByteArray>> headers = {}; // sent besides the usual ones
    };

    struct Request
    {
        QByteArray method;
        QByteArray target;                     // path and query
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit SoapTestServer(QObject* parent = nullptr);
    ~SoapTestServer() override;

    void setIdentity(const QSslCertificate& certificate, const QSslKey& key);
    // Serves plain HTTP instead of HTTPS (for the test that a client never falls back to it).
    void setPlain(bool plain);
    // Listens on 127.0.0.1 on a free port. Call on the owning thread.
    bool listen();
    quint16 port() const;
    // "127.0.0.1:<port>"
    QString host() const;

    void setNames(const Names& names);
    void setDescription(Description description);
    void setDefaultAnswer(Answer answer);
    void setAnswerFor(const QString& destination, Answer answer);
    void setAnswerDelay(int milliseconds);
    void setPage(const QByteArray& target, const Page& page);
    // Called on the server's thread for each request as it arrives: "wsdl" or "call <destination>".
    void setEventSink(std::function<void(const QString&)> sink);

    QList<Request> requests() const;
    int wsdlFetches() const;
    int calls() const;
    // Connections accepted, whether a request came over them or not.
    int connections() const;

    // The wrapper element and its children, read from a request body with namespaces resolved.
    struct ReadCall
    {
        QString wrapperNs;
        QString wrapperName;
        QList<std::pair<QString, QString>> children; // "ns|name" -> text, in order
        bool ok = false;
    };
    static ReadCall readCall(const QByteArray& body);

    QByteArray wsdl() const;

private:
    void onConnection(QTcpSocket* socket);
    void onReadable(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Request& request);
    void sendAnswer(QTcpSocket* socket, Answer answer);

    QTcpServer* m_server = nullptr;
    bool m_plain = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QTcpSocket*, QByteArray> m_buffers;

    mutable QMutex m_mutex;
    Names m_names;
    Description m_description = Description::Normal;
    Answer m_defaultAnswer = Answer::True;
    QHash<QString, Answer> m_answers;
    QHash<QByteArray, Page> m_pages;
    int m_delayMs = 0;
    std::function<void(const QString&)> m_sink;
    QList<Request> m_requests;
    int m_connections = 0;
    quint16 m_port = 0;
};

} // namespace testsupport

namespace testsupport {

// Runs a SoapTestServer on a thread of its own, so that a caller may wait on it without serving events.
class SoapTestServerThread
{
public:
    SoapTestServerThread();
    ~SoapTestServerThread();
    SoapTestServer& server() { return *m_server; }
    // Listens (on the server's thread) and returns whether it could.
    bool start();

private:
    QThread* m_thread;
    SoapTestServer* m_server;
};

} // namespace testsupport
