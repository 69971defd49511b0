/*
 * Tests the SOAP client against descriptions and answers made by a test server class. It covers
 * reading a WSDL into a ReminderNoticeBinding, building the request envelope, quoting the
 * SOAPAction header, sorting a response into an Answer, and choosing the web host. Data-driven
 * slots pair a _data function that adds rows with a slot that takes them back through QFETCH. The
 * binding() helper builds by hand the binding a normal description yields, so the envelope and
 * answer tests do not depend on the WSDL reader. The host test changes a process environment
 * variable and unsets it again before it ends.
 */
#include "app/remote/ReminderNoticeWsdl.h"
#include "app/remote/ServiceSettings.h"
#include "app/remote/SoapMessage.h"
#include "tests/support/SoapTestServer.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

using remote::ReminderNoticeBinding;
using remote::WireElement;
using testsupport::SoapTestServer;
namespace soap = remote::soap;

// Registers Answer with the meta-type system so readsAnswer_data can use it as a column type.
Q_DECLARE_METATYPE(soap::Answer)

namespace {

// Matches the host that the non-listening test server writes into its description, so expected
// endpoint, action and namespace line up with the generated WSDL text.
const QString kNs = QStringLiteral("https://127.0.0.1:0/Reminder");

// Configures a SoapTestServer only to have it render a description; names defaults to an empty
// Names, and several refusal rows pass only one or two entries.
QByteArray aspNetWsdl(SoapTestServer::Description description, const SoapTestServer::Names& names = {})
{
    SoapTestServer server; // never listens: only its description is used, for host 127.0.0.1:0
    server.setDescription(description);
    server.setNames(names);
    return server.wsdl();
}

// With qualified false, only the three child elements lose their namespace; the request and
// response wrappers keep kNs. For example, binding(false).result is {ReminderNoticeResult, ""},
// while binding(false).response stays in kNs.
ReminderNoticeBinding binding(bool qualified = true)
{
    const QString childNs = qualified ? kNs : QString();
    return {QUrl(QStringLiteral("https://127.0.0.1:0/Reminder/ReminderNotice.asmx")),
            kNs + QStringLiteral("/ReminderNotice"),
            {QStringLiteral("ReminderNotice"), kNs},
            {QStringLiteral("strDestination"), childNs},
            {QStringLiteral("strMessage"), childNs},
            {QStringLiteral("ReminderNoticeResponse"), kNs},
            {QStringLiteral("ReminderNoticeResult"), childNs}};
}

} // namespace

class TestSoapMessage : public QObject
{
    Q_OBJECT

private slots:
    void readsAspNetDescription_data();
    void readsAspNetDescription();
    void refusesDescription_data();
    void refusesDescription();
    void readsDescriptionWithOtherPrefixes();
    void envelopeCarriesTextExactly_data();
    void envelopeCarriesTextExactly();
    void envelopeUsesDescriptionNames();
    void soapActionIsQuoted();
    void readsAnswer_data();
    void readsAnswer();
    void webHostSetting();
};

// The last row puts dashes, dots and letters beyond ASCII into names, including one character
// outside the Basic Multilingual Plane that QString holds as a surrogate pair.
void TestSoapMessage::readsAspNetDescription_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("qualified");
    QTest::newRow("usual names") << "strDestination"
                                 << "strMessage"
                                 << "ReminderNoticeResult" << true;
    QTest::newRow("other names") << "sTo"
                                 << "sBody"
                                 << "Accepted" << true;
    QTest::newRow("unqualified") << "dest"
                                 << "msg"
                                 << "ok" << false;
    QTest::newRow("dashes, dots and letters beyond ASCII")
        << "str-To.1" << QString::fromUtf8("_nachricht·ä") << QString::fromUtf8("Ergebnis日𐀀") << true;
}

void TestSoapMessage::readsAspNetDescription()
{
    QFETCH(QString, destination);
    QFETCH(QString, message);
    QFETCH(QString, result);
    QFETCH(bool, qualified);
    // The reader gets the raw WSDL bytes plus the namespace the service is expected to use; the
    // checks below show that wrapper names and the action stay fixed, while child names and their
    // qualification come from the description.
    const auto read = remote::readReminderNoticeWsdl(
        aspNetWsdl(SoapTestServer::Description::Normal, {destination, message, result, qualified}), kNs);
    // Checked first so that a refused description stops the test before any field of read is
    // dereferenced.
    QVERIFY(read);
    const QString childNs = qualified ? kNs : QString();
    QCOMPARE(read->endpoint, QUrl(QStringLiteral("https://127.0.0.1:0/Reminder/ReminderNotice.asmx")));
    QCOMPARE(read->soapAction, kNs + QStringLiteral("/ReminderNotice"));
    QCOMPARE(read->request, (WireElement{QStringLiteral("ReminderNotice"), kNs}));
    QCOMPARE(read->destination, (WireElement{destination, childNs}));
    QCOMPARE(read->message, (WireElement{message, childNs}));
    QCOMPARE(read->response, (WireElement{QStringLiteral("ReminderNoticeResponse"), kNs}));
    QCOMPARE(read->result, (WireElement{result, childNs}));
}

// Most rows edit a normal description with plain byte replacement, so each search string must
// match the server's output exactly, CRLF line ends and indentation included. If it does not
// match, the row checks the unchanged description, which is accepted, and the row fails.
void TestSoapMessage::refusesDescription_data()
{
    QTest::addColumn<QByteArray>("wsdl");
    QTest::addColumn<QString>("serviceNamespace");
    using D = SoapTestServer::Description;
    QTest::newRow("broken") << aspNetWsdl(D::Broken) << kNs;
    QTest::newRow("plain http endpoint") << aspNetWsdl(D::PlainEndpoint) << kNs;
    QTest::newRow("document type") << aspNetWsdl(D::WithDoctype) << kNs;
    QTest::newRow("rpc/encoded") << aspNetWsdl(D::RpcStyle) << kNs;
    // The description is unchanged; only the expected namespace differs, so acceptance depends on
    // the namespace argument matching the description.
    QTest::newRow("other namespace") << aspNetWsdl(D::Normal)
                                     << QStringLiteral("https://www.example.com/Reminder");
    // Renames the port so no port named ReminderNoticeSoap remains for the binding.
    QTest::newRow("no port ReminderNoticeSoap")
        << aspNetWsdl(D::Normal).replace("name=\"ReminderNoticeSoap\" binding", "name=\"Other\" binding")
        << kNs;
    QTest::newRow("no operation ReminderNotice")
        << aspNetWsdl(D::Normal).replace("<wsdl:operation name=\"ReminderNotice\">",
                                         "<wsdl:operation name=\"Other\">")
        << kNs;
    // Adds a third string element just before the request sequence closes, so the request element
    // no longer has exactly the two arguments the binding holds.
    QTest::newRow("three arguments")
        << aspNetWsdl(D::Normal).replace(
               "</s:sequence>\r\n        </s:complexType>\r\n      </s:element>\r\n      "
               "<s:element name=\"ReminderNoticeResponse\">",
               "<s:element name=\"third\" type=\"s:string\"/></s:sequence>\r\n        "
               "</s:complexType>\r\n      </s:element>\r\n      "
               "<s:element name=\"ReminderNoticeResponse\">")
        << kNs;
    // Drops scheme and host from the address, leaving a location with no host to send to.
    QTest::newRow("relative endpoint")
        << aspNetWsdl(D::Normal).replace("<soap:address location=\"https://127.0.0.1:0",
                                         "<soap:address location=\"")
        << kNs;
    // Found by fuzzing: names that are no XML names would break every request, or slip markup into it.
    QTest::newRow("argument name with spaces")
        << aspNetWsdl(D::Normal, {QStringLiteral("strDestination"), QStringLiteral("xml vers p:msg")}) << kNs;
    // The entities decode during parsing, so the name the reader sees holds literal angle
    // brackets.
    QTest::newRow("argument name carrying markup")
        << aspNetWsdl(D::Normal, {QStringLiteral("a&gt;&lt;evil/&gt;&lt;b")}) << kNs;
    QTest::newRow("result name with a prefix")
        << aspNetWsdl(D::Normal, {QStringLiteral("strDestination"), QStringLiteral("strMessage"),
                                  QStringLiteral("x:result")})
        << kNs;
    QTest::newRow("name starting with a digit")
        << aspNetWsdl(D::Normal, {QStringLiteral("1destination")}) << kNs;
    // Well-formed XML that is no WSDL at all must be refused as well.
    QTest::newRow("not a description") << QByteArray("<html><body>Down for maintenance</body></html>") << kNs;
    QTest::newRow("empty") << QByteArray() << kNs;
}

void TestSoapMessage::refusesDescription()
{
    QFETCH(QByteArray, wsdl);
    QFETCH(QString, serviceNamespace);
    // readReminderNoticeWsdl returns a value that tests false on refusal; each row must produce
    // that.
    QVERIFY(!remote::readReminderNoticeWsdl(wsdl, serviceNamespace));
}

void TestSoapMessage::readsDescriptionWithOtherPrefixes()
{
    // The same description with WSDL as the default namespace and other prefixes: names are read
    // by namespace, not by how they are written.
    QByteArray wsdl = aspNetWsdl(SoapTestServer::Description::Normal);
    // Order matters: the WSDL namespace becomes the default one, and then start and end tag
    // prefixes are stripped, leaving unprefixed WSDL elements.
    wsdl.replace("xmlns:wsdl=", "xmlns=").replace("<wsdl:", "<").replace("</wsdl:", "</");
    // Renames the target namespace prefix in its declaration and in attribute values that begin
    // with tns:, such as element and binding references.
    wsdl.replace("xmlns:tns=", "xmlns:svc=").replace("\"tns:", "\"svc:");
    // Renames the schema prefix in its declaration, in tags, and in type attribute values such as
    // s:string.
    wsdl.replace("xmlns:s=", "xmlns:xs=")
        .replace("<s:", "<xs:")
        .replace("</s:", "</xs:")
        .replace("\"s:", "\"xs:");
    const auto read = remote::readReminderNoticeWsdl(wsdl, kNs);
    QVERIFY(read);
    QCOMPARE(read->destination.name, QStringLiteral("strDestination"));
    QCOMPARE(read->result.name, QStringLiteral("ReminderNoticeResult"));

    // A prefix that is not declared leaves the reference unresolved.
    QByteArray undeclared = aspNetWsdl(SoapTestServer::Description::Normal);
    // Changes only the request element reference, so the single undeclared prefix is enough to
    // make reading fail.
    undeclared.replace("element=\"tns:ReminderNotice\"", "element=\"nope:ReminderNotice\"");
    QVERIFY(!remote::readReminderNoticeWsdl(undeclared, kNs));
}

// The arrives column is what the server must read back for the message; it differs from message
// only where XML 1.0 cannot hold a character.
void TestSoapMessage::envelopeCarriesTextExactly_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("arrives");
    QTest::newRow("plain") << "me@example.com"
                           << "Take the pills"
                           << "Take the pills";
    QTest::newRow("markup characters") << "a&b@example.com"
                                       << "Fish & <chips> > \"peas\" 'too'"
                                       << "Fish & <chips> > \"peas\" 'too'";
    QTest::newRow("non-ASCII") << QString::fromUtf8("jürgen@exämple.de")
                               << QString::fromUtf8("Grüße ☃ 日本語 🎉")
                               << QString::fromUtf8("Grüße ☃ 日本語 🎉");
    QTest::newRow("line ends kept") << "x@y.z"
                                    << "one\r\ntwo\nthree\rfour\tend"
                                    << "one\r\ntwo\nthree\rfour\tend";
    // Control characters U+0001 and U+001F and a lone surrogate U+D800 cannot appear in XML text,
    // so the expected reading is the remaining letters, abcd.
    QTest::newRow("characters XML cannot carry")
        << "x@y.z" << QString::fromUtf16(u"a\u0001b\u001Fc") + QChar(0xD800) + QStringLiteral("d") << "abcd";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // Text shaped like the closing tag must be escaped, so the server still sees exactly two
    // children and reads this back as text.
    QTest::newRow("looks like markup") << "x@y.z"
                                       << "</strMessage><strMessage>evil"
                                       << "</strMessage><strMessage>evil";
}

void TestSoapMessage::envelopeCarriesTextExactly()
{
    QFETCH(QString, destination);
    QFETCH(QString, message);
    QFETCH(QString, arrives);
    const QByteArray body = soap::requestEnvelope(binding(), destination, message);
    // readCall parses the envelope as the server would and reports each child as a namespace|name
    // key paired with its text.
    const SoapTestServer::ReadCall call = SoapTestServer::readCall(body);
    QVERIFY(call.ok);
    QCOMPARE(call.children.size(), 2);
    QCOMPARE(call.children[0].second, destination);
    QCOMPARE(call.children[1].second, arrives);
    // The markup characters must reach the bytes escaped, so the literal tag never appears in the
    // body.
    QVERIFY(!body.contains("<chips>"));
    // Decoding replaces bad UTF-8 sequences, so a body holding any would not survive the round
    // trip unchanged.
    QVERIFY(QString::fromUtf8(body).toUtf8() == body); // valid UTF-8 throughout
}

void TestSoapMessage::envelopeUsesDescriptionNames()
{
    // Runs once with children in kNs and once with children in no namespace.
    for (const bool qualified : {true, false}) {
        ReminderNoticeBinding b = binding(qualified);
        b.destination.name = QStringLiteral("sTo");
        b.message.name = QStringLiteral("sBody");
        const SoapTestServer::ReadCall call =
            SoapTestServer::readCall(soap::requestEnvelope(b, "to", "text"));
        QVERIFY(call.ok);
        QCOMPARE(call.wrapperNs, kNs);
        QCOMPARE(call.wrapperName, QStringLiteral("ReminderNotice"));
        const QString childNs = qualified ? kNs : QString();
        // value() yields an empty pair when a child is missing, so a short list fails the
        // comparison instead of indexing past the end; an unqualified child gives a key such as
        // |sTo.
        QCOMPARE(call.children.value(0), qMakePair(childNs + QStringLiteral("|sTo"), QStringLiteral("to")));
        QCOMPARE(call.children.value(1),
                 qMakePair(childNs + QStringLiteral("|sBody"), QStringLiteral("text")));
    }
    // The envelope is SOAP 1.1.
    QXmlStreamReader reader(soap::requestEnvelope(binding(), "to", "text"));
    // The first start element must be Envelope in the SOAP 1.1 envelope namespace.
    reader.readNextStartElement();
    QCOMPARE(reader.namespaceUri().toString(), QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"));
    QCOMPARE(reader.name().toString(), QStringLiteral("Envelope"));
    // The next start element must be Body, so no Header element comes first.
    reader.readNextStartElement();
    QCOMPARE(reader.name().toString(), QStringLiteral("Body"));
}

void TestSoapMessage::soapActionIsQuoted()
{
    // The action is wrapped in double quotes.
    QCOMPARE(soap::soapActionHeader(binding()),
             QByteArray("\"https://127.0.0.1:0/Reminder/ReminderNotice\""));
    ReminderNoticeBinding b = binding();
    // The action carries a quote, a CRLF and a header-like line. The result must keep only the two
    // wrapping quotes and no line break, so the value cannot end the header line and start
    // another.
    b.soapAction = QStringLiteral("urn:a\"b\r\nX-Injected: 1");
    const QByteArray header = soap::soapActionHeader(b);
    QVERIFY(!header.contains('\n'));
    QVERIFY(!header.contains('\r'));
    QCOMPARE(header.count('"'), 2);
}

// Rows separate the four outcomes. Fault is a soap:Fault, and Malformed covers unreadable XML or a
// wrong envelope, wrapper or namespace. NotBoolean means the wrapper matched but the result is not
// one of true, false, 1 or 0 after trimming whitespace.
void TestSoapMessage::readsAnswer_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("qualified");
    QTest::addColumn<soap::Answer>("expected");
    const QByteArray open = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                            "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
    const QByteArray close = "</soap:Body></soap:Envelope>";
    // The response uses a default namespace, which the result element inherits, so answer() always
    // produces a qualified result.
    const auto answer = [&](const QByteArray& value) {
        return open +
               "<ReminderNoticeResponse xmlns=\"https://127.0.0.1:0/Reminder\"><ReminderNoticeResult>" +
               value + "</ReminderNoticeResult></ReminderNoticeResponse>" + close;
    };
    QTest::newRow("true") << answer("true") << true << soap::Answer::True;
    QTest::newRow("false") << answer("false") << true << soap::Answer::False;
    QTest::newRow("1") << answer("1") << true << soap::Answer::True;
    QTest::newRow("0") << answer("0") << true << soap::Answer::False;
    QTest::newRow("spaces around") << answer("\n  true \t") << true << soap::Answer::True;
    QTest::newRow("capital True") << answer("True") << true << soap::Answer::NotBoolean;
    QTest::newRow("maybe") << answer("maybe") << true << soap::Answer::NotBoolean;
    QTest::newRow("empty result") << answer("") << true << soap::Answer::NotBoolean;
    QTest::newRow("element in result") << answer("<b>true</b>") << true << soap::Answer::NotBoolean;
    QTest::newRow("no result element")
        << open + "<ReminderNoticeResponse xmlns=\"https://127.0.0.1:0/Reminder\"/>" + close << true
        << soap::Answer::NotBoolean;
    // Only the wrapper carries the prefix, so the result element has no namespace, which is what
    // binding(false) expects.
    QTest::newRow("unqualified result")
        << open +
               "<m:ReminderNoticeResponse xmlns:m=\"https://127.0.0.1:0/Reminder\"><ReminderNoticeResult>true"
               "</ReminderNoticeResult></m:ReminderNoticeResponse>" +
               close
        << false << soap::Answer::True;
    // The wrapper still matches, so the misplaced result is judged NotBoolean rather than
    // Malformed.
    QTest::newRow("qualified result where unqualified is declared")
        << answer("true") << false << soap::Answer::NotBoolean;
    QTest::newRow("fault")
        << open +
               "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>no</faultstring>"
               "</soap:Fault>" +
               close
        << true << soap::Answer::Fault;
    // The right result inside a wrapper for another operation is Malformed, not NotBoolean.
    QTest::newRow("other operation")
        << open +
               "<OtherResponse xmlns=\"https://127.0.0.1:0/Reminder\"><ReminderNoticeResult>true"
               "</ReminderNoticeResult></OtherResponse>" +
               close
        << true << soap::Answer::Malformed;
    QTest::newRow("other namespace")
        << QByteArray(answer("true")).replace("https://127.0.0.1:0/Reminder", "urn:x") << true
        << soap::Answer::Malformed;
    // The same body under the SOAP 1.2 envelope namespace is refused as Malformed.
    QTest::newRow("SOAP 1.2 envelope") << QByteArray(answer("true"))
                                              .replace("http://schemas.xmlsoap.org/soap/envelope/",
                                                       "http://www.w3.org/2003/05/soap-envelope")
                                       << true << soap::Answer::Malformed;
    // Cuts the XML declaration off answer()'s output by its length and prepends one followed by a
    // document type that defines the entity; the reader must refuse the document type rather than
    // expand the entity into true.
    QTest::newRow("entity from a document type")
        << "<?xml version=\"1.0\"?><!DOCTYPE soap:Envelope [<!ENTITY t \"true\">]>" +
               answer("&t;").mid(QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>").size())
        << true << soap::Answer::Malformed;
    // The first 120 bytes stop inside the document, so the XML ends early.
    QTest::newRow("cut short") << answer("true").left(120) << true << soap::Answer::Malformed;
    QTest::newRow("garbage") << QByteArray("this is not what you asked for <<<") << true
                             << soap::Answer::Malformed;
    QTest::newRow("empty") << QByteArray() << true << soap::Answer::Malformed;
}

void TestSoapMessage::readsAnswer()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, qualified);
    QFETCH(soap::Answer, expected);
    // binding(qualified) decides whether the result element is expected in kNs or in no namespace.
    QCOMPARE(soap::readAnswer(binding(qualified), body), expected);
}

void TestSoapMessage::webHostSetting()
{
    // builtInWebHost returns the compile-time KELDRO_WEB_HOST, and with the environment variable
    // unset webHost falls back to it.
    QCOMPARE(remote::builtInWebHost(), QStringLiteral(KELDRO_WEB_HOST));
    qunsetenv("KELDRO_WEB_HOST");
    QCOMPARE(remote::webHost(), QStringLiteral(KELDRO_WEB_HOST));
    qputenv("KELDRO_WEB_HOST", "127.0.0.1:4443");
    // The environment variable overrides the built-in host, and ServiceSettings builds both the
    // WSDL location and the service namespace from it.
    QCOMPARE(remote::webHost(), QStringLiteral("127.0.0.1:4443"));
    QCOMPARE(remote::ServiceSettings::current().wsdlLocation(),
             QStringLiteral("https://127.0.0.1:4443/Reminder/ReminderNotice.asmx?wsdl"));
    QCOMPARE(remote::ServiceSettings::current().serviceNamespace(),
             QStringLiteral("https://127.0.0.1:4443/Reminder"));
    // setWebHost overrides the environment, and passing an empty string drops that override, so
    // webHost returns to the environment value.
    remote::setWebHost(QStringLiteral("10.0.0.1:99"));
    QCOMPARE(remote::webHost(), QStringLiteral("10.0.0.1:99"));
    remote::setWebHost(QString());
    QCOMPARE(remote::webHost(), QStringLiteral("127.0.0.1:4443"));
    // Unset again so later tests see the built-in host.
    qunsetenv("KELDRO_WEB_HOST");
    QCOMPARE(remote::ServiceSettings::current().timeBudgetMs, 30000);
}

KELDRO_TEST_GUILESS_MAIN(TestSoapMessage)
#include "tst_soapmessage.moc"
