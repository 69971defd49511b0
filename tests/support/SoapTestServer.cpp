/*
 * Serves a scripted SOAP service from one local TCP server, either plain or TLS, for use in tests.
 * listen() creates that server on the owning thread. onConnection takes each accepted socket,
 * onReadable collects one HTTP request from it, and respond records the request, reports it to the
 * event sink and picks a reply: a configured page, the generated WSDL, a 404, or an answer from
 * sendAnswer, possibly after a delay. Settings, recorded requests and counters sit behind m_mutex,
 * so other threads can set and read them, while m_buffers and the sockets are used only on the
 * server's thread. SoapTestServerThread hosts the server on a thread of its own and runs listen()
 * there.
 */
#include "tests/support/SoapTestServer.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>
#include <optional>

namespace testsupport {
namespace {

// Builds a complete HTTP/1.1 response. Every response says Connection: close because each
// connection carries exactly one request. With withLength false no Content-Length is sent, so the
// client can only find the end of the body when the connection closes. If the body is also empty,
// Content-Type is left out as well, as in the headers-only start of the Oversized answer.
QByteArray httpAnswer(int status, const char* reason, const QByteArray& body, bool withLength = true,
                      const QList<std::pair<QByteArray, QByteArray>>& headers = {})
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    if (!body.isEmpty() || withLength)
        head += "Content-Type: text/xml; charset=utf-8\r\n";
    if (withLength)
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head + body;
}

// Wraps a fragment in a SOAP 1.1 envelope and body, the same Envelope, Body and wrapper shape that
// readCall expects in calls.
QByteArray envelope(const QByteArray& content)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
           " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>" +
           content + "</soap:Body></soap:Envelope>";
}

} // namespace

SoapTestServer::SoapTestServer(QObject* parent) : QObject(parent) {}

SoapTestServer::~SoapTestServer() = default;

void SoapTestServer::setIdentity(const QSslCertificate& certificate, const QSslKey& key)
{
    m_certificate = certificate;
    m_key = key;
}

void SoapTestServer::setPlain(bool plain)
{
    m_plain = plain;
}

// Must run on the thread that owns this object, because the server and its sockets become its
// children and signal it there; SoapTestServerThread::start arranges that. setIdentity and
// setPlain only take effect if they are called before this.
bool SoapTestServer::listen()
{
    if (m_plain) {
        m_server = new QTcpServer(this);
    } else {
        auto* tls = new QSslServer(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(m_certificate);
        configuration.setPrivateKey(m_key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients bring no certificate
        tls->setSslConfiguration(configuration);
        // TLS connections are counted when their handshake starts, before QSslServer queues them.
        // A client that refuses the certificate never reaches nextPendingConnection but is still
        // counted.
        connect(tls, &QSslServer::startedEncryptionHandshake, this, [this] {
            QMutexLocker lock(&m_mutex);
            ++m_connections;
        });
        m_server = tls;
    }
    // Drains every queued connection on each signal. Plain sockets are counted here because they
    // have no handshake step.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            if (m_plain) {
                QMutexLocker lock(&m_mutex);
                ++m_connections;
            }
            onConnection(socket);
        }
    });
    // Port 0 lets the system pick a free port. The port is stored in m_port under the lock because
    // port() may be called from other threads.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    QMutexLocker lock(&m_mutex);
    m_port = m_server->serverPort();
    return true;
}

quint16 SoapTestServer::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_port;
}

QString SoapTestServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void SoapTestServer::setNames(const Names& names)
{
    QMutexLocker lock(&m_mutex);
    m_names = names;
}

void SoapTestServer::setDescription(Description description)
{
    QMutexLocker lock(&m_mutex);
    m_description = description;
}

void SoapTestServer::setDefaultAnswer(Answer answer)
{
    QMutexLocker lock(&m_mutex);
    m_defaultAnswer = answer;
}

void SoapTestServer::setAnswerFor(const QString& destination, Answer answer)
{
    QMutexLocker lock(&m_mutex);
    m_answers.insert(destination, answer);
}

void SoapTestServer::setAnswerDelay(int milliseconds)
{
    QMutexLocker lock(&m_mutex);
    m_delayMs = milliseconds;
}

void SoapTestServer::setPage(const QByteArray& target, const Page& page)
{
    QMutexLocker lock(&m_mutex);
    m_pages.insert(target, page);
}

void SoapTestServer::setEventSink(std::function<void(const QString&)> sink)
{
    QMutexLocker lock(&m_mutex);
    m_sink = std::move(sink);
}

QList<SoapTestServer::Request> SoapTestServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

// Counts every GET, including requests for pages set with setPage and for unknown paths, not only
// fetches of the description.
int SoapTestServer::wsdlFetches() const
{
    int count = 0;
    for (const Request& request : requests())
        count += request.method == "GET" ? 1 : 0;
    return count;
}

// Counts every POST whatever its target, so a call to a wrong path that got a 404 counts too.
int SoapTestServer::calls() const
{
    int count = 0;
    for (const Request& request : requests())
        count += request.method == "POST" ? 1 : 0;
    return count;
}

int SoapTestServer::connections() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

// Names and description are copied under the lock, and the lock is released before host() runs,
// because host() takes the same non-recursive mutex through port().
QByteArray SoapTestServer::wsdl() const
{
    Names names;
    Description description;
    {
        QMutexLocker lock(&m_mutex);
        names = m_names;
        description = m_description;
    }
    const QByteArray base = "https://" + host().toLatin1() + "/Reminder";
    const QByteArray endpointScheme = description == Description::PlainEndpoint ? "http://" : "https://";
    const QByteArray endpoint = endpointScheme + host().toLatin1() + "/Reminder/ReminderNotice.asmx";
    // RpcStyle turns both bindings into rpc/encoded; every other description stays
    // document/literal.
    const QByteArray style = description == Description::RpcStyle ? "rpc" : "document";
    const QByteArray use = description == Description::RpcStyle ? "encoded" : "literal";
    QByteArray text;
    text += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    if (description == Description::WithDoctype)
        text += "<!DOCTYPE wsdl:definitions [<!ENTITY host \"elsewhere.invalid\">]>\r\n";
    text += "<wsdl:definitions xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\""
            " xmlns:tm=\"http://microsoft.com/wsdl/mime/textMatching/\""
            " xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\""
            " xmlns:mime=\"http://schemas.xmlsoap.org/wsdl/mime/\" xmlns:tns=\"" +
            base +
            "\" xmlns:s=\"http://www.w3.org/2001/XMLSchema\""
            " xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\""
            " xmlns:http=\"http://schemas.xmlsoap.org/wsdl/http/\" targetNamespace=\"" +
            base + "\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\">\r\n";
    // elementFormDefault follows names.qualified, which decides whether the parameter elements of
    // a call belong to the target namespace.
    text += "  <wsdl:types>\r\n    <s:schema elementFormDefault=\"" +
            QByteArray(names.qualified ? "qualified" : "unqualified") + "\" targetNamespace=\"" + base +
            "\">\r\n";
    text +=
        "      <s:element name=\"ReminderNotice\">\r\n        <s:complexType>\r\n          <s:sequence>\r\n"
        "            <s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"" +
        names.destination.toUtf8() +
        "\" type=\"s:string\" />\r\n"
        "            <s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"" +
        names.message.toUtf8() +
        "\" type=\"s:string\" />\r\n"
        "          </s:sequence>\r\n        </s:complexType>\r\n      </s:element>\r\n";
    text += "      <s:element name=\"ReminderNoticeResponse\">\r\n        <s:complexType>\r\n          "
            "<s:sequence>\r\n"
            "            <s:element minOccurs=\"1\" maxOccurs=\"1\" name=\"" +
            names.result.toUtf8() +
            "\" type=\"s:boolean\" />\r\n"
            "          </s:sequence>\r\n        </s:complexType>\r\n      </s:element>\r\n"
            "    </s:schema>\r\n  </wsdl:types>\r\n";
    text +=
        "  <wsdl:message name=\"ReminderNoticeSoapIn\">\r\n"
        "    <wsdl:part name=\"parameters\" element=\"tns:ReminderNotice\" />\r\n  </wsdl:message>\r\n"
        "  <wsdl:message name=\"ReminderNoticeSoapOut\">\r\n"
        "    <wsdl:part name=\"parameters\" element=\"tns:ReminderNoticeResponse\" />\r\n  "
        "</wsdl:message>\r\n"
        "  <wsdl:portType name=\"ReminderNoticeSoap\">\r\n    <wsdl:operation name=\"ReminderNotice\">\r\n"
        "      <wsdl:input message=\"tns:ReminderNoticeSoapIn\" />\r\n"
        "      <wsdl:output message=\"tns:ReminderNoticeSoapOut\" />\r\n"
        "    </wsdl:operation>\r\n  </wsdl:portType>\r\n";
    // Emits the same binding twice, once with the soap prefix and once with soap12. They are named
    // ReminderNoticeSoap and ReminderNoticeSoap12 to match the two service ports below.
    for (const char* version : {"soap", "soap12"}) {
        const QByteArray prefix = version;
        const QByteArray suffix = prefix == "soap" ? "" : "12";
        text += "  <wsdl:binding name=\"ReminderNoticeSoap" + suffix +
                "\" type=\"tns:ReminderNoticeSoap\">\r\n"
                "    <" +
                prefix +
                ":binding transport=\"http://schemas.xmlsoap.org/soap/http\" />\r\n"
                "    <wsdl:operation name=\"ReminderNotice\">\r\n"
                "      <" +
                prefix + ":operation soapAction=\"" + base + "/ReminderNotice\" style=\"" + style +
                "\" />\r\n"
                "      <wsdl:input>\r\n        <" +
                prefix + ":body use=\"" + use +
                "\" />\r\n      </wsdl:input>\r\n"
                "      <wsdl:output>\r\n        <" +
                prefix + ":body use=\"" + use +
                "\" />\r\n      </wsdl:output>\r\n"
                "    </wsdl:operation>\r\n  </wsdl:binding>\r\n";
    }
    text += "  <wsdl:service name=\"ReminderNotice\">\r\n"
            "    <wsdl:port name=\"ReminderNoticeSoap\" binding=\"tns:ReminderNoticeSoap\">\r\n"
            "      <soap:address location=\"" +
            endpoint +
            "\" />\r\n    </wsdl:port>\r\n"
            "    <wsdl:port name=\"ReminderNoticeSoap12\" binding=\"tns:ReminderNoticeSoap12\">\r\n"
            "      <soap12:address location=\"" +
            endpoint +
            "\" />\r\n    </wsdl:port>\r\n"
            "  </wsdl:service>\r\n</wsdl:definitions>";
    // Dropping the last 30 bytes cuts off the closing tags, so the served document is not well
    // formed.
    if (description == Description::Broken)
        text.chop(30);
    return text;
}

// Parents the socket to the server so it is destroyed with the server even if it never
// disconnects, which happens with silent pages and with Answer::Nothing. Bytes that arrived before
// the readyRead connection existed are read at once.
void SoapTestServer::onConnection(QTcpSocket* socket)
{
    socket->setParent(this);
    m_buffers.insert(socket, QByteArray());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
    // Removing the buffer is harmless when onReadable has already erased it after a full request.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
    if (socket->bytesAvailable() > 0)
        onReadable(socket);
}

// Accumulates bytes until the head and Content-Length bytes of body have arrived, reparsing the
// head on each read. A partial request simply waits for the next readyRead. A socket with no
// buffer entry has already delivered its request, so further data from it is ignored.
void SoapTestServer::onReadable(QTcpSocket* socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    QByteArray& buffer = it.value();
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    // Head lines are split on LF and trimmed, which also strips the CR of each CRLF. The request
    // line gives the method and target. Header names are lower-cased, and the last of any
    // duplicate wins.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // A missing or unreadable Content-Length counts as 0, so a GET completes as soon as its head
    // ends. Example: if the head ends at index 120 and the length is 50, the body starts at 124
    // and at least 174 bytes must be buffered.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.clear();
    m_buffers.erase(it); // one request per connection
    respond(socket, request);
}

// Records the request and snapshots the settings under one lock, then answers outside it.
// setAnswerFor entries keyed on the call's destination override the default answer.
void SoapTestServer::respond(QTcpSocket* socket, const Request& request)
{
    std::function<void(const QString&)> sink;
    Description description;
    Answer answer;
    int delay;
    std::optional<Page> page;
    QString destination;
    const bool isCall = request.method == "POST";
    if (isCall) {
        const ReadCall call = readCall(request.body);
        // The destination is the text of the first child of the wrapper, for example the
        // strDestination text when that element comes before strMessage. With no child elements
        // the destination is empty.
        destination = call.children.value(0).second;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        sink = m_sink;
        description = m_description;
        answer = m_answers.value(destination, m_defaultAnswer);
        delay = m_delayMs;
        if (request.method == "GET" && m_pages.contains(request.target))
            page = m_pages.value(request.target);
    }
    // The sink runs outside the lock, so it may call back into this server's locked getters and
    // setters without deadlocking.
    if (sink)
        sink(isCall ? QStringLiteral("call ") + destination : QStringLiteral("wsdl"));

    // A page set for a GET target takes priority over every other route, including the description
    // path.
    if (page) {
        if (page->silent)
            return; // the connection stays open and silent
        // Any status other than 200 is sent with the reason phrase Error.
        socket->write(
            httpAnswer(page->status, page->status == 200 ? "OK" : "Error", page->body, true, page->headers));
        socket->disconnectFromHost();
        return;
    }
    // Only this exact target, query included, serves the description. Missing turns it into a 404,
    // but the fetch is still recorded and counted.
    if (request.method == "GET" && request.target == "/Reminder/ReminderNotice.asmx?wsdl") {
        if (description == Description::Missing)
            socket->write(httpAnswer(404, "Not Found", QByteArray()));
        else
            socket->write(httpAnswer(200, "OK", wsdl()));
        socket->disconnectFromHost();
        return;
    }
    // GETs for other paths and POSTs to any other path get an empty 404.
    if (!isCall || request.target != "/Reminder/ReminderNotice.asmx") {
        socket->write(httpAnswer(404, "Not Found", QByteArray()));
        socket->disconnectFromHost();
        return;
    }
    if (answer == Answer::Nothing)
        return; // the connection stays open and silent
    // The delayed answer holds the socket through a QPointer because the client may disconnect in
    // the meantime. In that case the disconnected handler deletes the socket and the answer is
    // dropped.
    if (delay > 0) {
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(delay, this, [this, guard, answer] {
            if (guard)
                sendAnswer(guard, answer);
        });
        return;
    }
    sendAnswer(socket, answer);
}

// Snapshots the result name and form under the lock before host(), which locks again. With
// qualified names the response wrapper declares a default namespace, so the result element
// inherits it. Otherwise the wrapper uses the m prefix and the result element stays in no
// namespace, matching elementFormDefault in the description.
void SoapTestServer::sendAnswer(QTcpSocket* socket, Answer answer)
{
    QString resultName;
    bool qualified;
    {
        QMutexLocker lock(&m_mutex);
        resultName = m_names.result;
        qualified = m_names.qualified;
    }
    const QByteArray ns = "https://" + host().toLatin1() + "/Reminder";
    const auto result = [&](const QByteArray& value) {
        const QByteArray name = resultName.toUtf8();
        if (qualified)
            return envelope("<ReminderNoticeResponse xmlns=\"" + ns + "\"><" + name + ">" + value + "</" +
                            name + "></ReminderNoticeResponse>");
        return envelope("<m:ReminderNoticeResponse xmlns:m=\"" + ns + "\"><" + name + ">" + value + "</" +
                        name + "></m:ReminderNoticeResponse>");
    };
    switch (answer) {
    case Answer::True:
        socket->write(httpAnswer(200, "OK", result("true")));
        break;
    case Answer::False:
        socket->write(httpAnswer(200, "OK", result("false")));
        break;
    case Answer::NotBoolean:
        socket->write(httpAnswer(200, "OK", result("maybe")));
        break;
    case Answer::Fault:
        socket->write(httpAnswer(500, "Internal Server Error",
                                 envelope("<soap:Fault><faultcode>soap:Server</faultcode>"
                                          "<faultstring>Server was unable to process request.</faultstring>"
                                          "<detail /></soap:Fault>")));
        break;
    case Answer::Garbage:
        socket->write(httpAnswer(200, "OK", "this is not what you asked for <<<"));
        break;
    // Sends headers without a length, then the envelope cut just after an opening comment marker,
    // then 32 blocks of 64 KiB, 2 MiB in all. The comment is never closed, so no complete document
    // ever arrives before the connection closes.
    case Answer::Oversized: {
        socket->write(httpAnswer(200, "OK", QByteArray(), false));
        const QByteArray open = envelope("<ReminderNoticeResponse xmlns=\"" + ns + "\"><!--");
        socket->write(open.left(open.indexOf("<!--") + 4));
        const QByteArray filler(64 * 1024, 'x');
        for (int i = 0; i < 32; ++i)
            socket->write(filler);
        break;
    }
    // The head comes from a response built around a 2 MiB body, so it declares Content-Length
    // 2097152. Only 64 KiB of body is written before the connection closes.
    case Answer::OversizedDeclared: {
        QByteArray head = httpAnswer(200, "OK", QByteArray(2 * 1024 * 1024, ' '));
        socket->write(head.left(head.indexOf("\r\n\r\n") + 4));
        socket->write(QByteArray(64 * 1024, ' '));
        break;
    }
    case Answer::HttpError:
        socket->write(httpAnswer(503, "Service Unavailable", QByteArray()));
        break;
    case Answer::Nothing:
        return;
    }
    // Every case except Nothing ends here, closing the connection once the written bytes have been
    // sent.
    socket->disconnectFromHost();
}

// Walks the XML by depth: Envelope is 1, Body 2, the wrapper 3 and its children 4. Each child is
// stored as its namespace URI, a bar and its local name, with its direct text gathered across
// Characters tokens; text inside deeper elements is left out. ok is false when the body is not
// well-formed XML, but children read before the error are kept.
SoapTestServer::ReadCall SoapTestServer::readCall(const QByteArray& body)
{
    ReadCall call;
    QXmlStreamReader reader(body);
    int depth = 0;
    QString currentChild;
    QString text;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 3) {
                call.wrapperNs = reader.namespaceUri().toString();
                call.wrapperName = reader.name().toString();
            } else if (depth == 4) {
                currentChild = reader.namespaceUri().toString() + QLatin1Char('|') + reader.name().toString();
                text.clear();
            }
        } else if (token == QXmlStreamReader::Characters && depth == 4) {
            text += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 4)
                call.children.append({currentChild, text});
            --depth;
        }
    }
    call.ok = !reader.hasError();
    return call;
}

} // namespace testsupport

namespace testsupport {

// The server is created without a parent so it can be moved to the new thread. deleteLater deletes
// it there once the thread's event loop finishes.
SoapTestServerThread::SoapTestServerThread() : m_thread(new QThread), m_server(new SoapTestServer)
{
    m_thread->setObjectName(QStringLiteral("SoapTestServer"));
    m_server->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_server, &QObject::deleteLater);
    m_thread->start();
}

// quit and wait stop the event loop first, so the finished signal deletes the server before the
// QThread object itself is deleted.
SoapTestServerThread::~SoapTestServerThread()
{
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

// Runs listen() on the server's thread and blocks until it returns, so the port is known when this
// returns. It must not be called from the server's own thread, where a blocking queued call would
// wait on itself.
bool SoapTestServerThread::start()
{
    bool listening = false;
    QMetaObject::invokeMethod(
        m_server, [&] { listening = m_server->listen(); }, Qt::BlockingQueuedConnection);
    return listening;
}

} // namespace testsupport
