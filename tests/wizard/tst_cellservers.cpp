/*
 * Tests the provider collection CellServers and the reader of provider list files. The helpers
 * build a list document by hand, with no escaping, so each row can plant exact bytes. parse is fed
 * good lists, odd layouts, broken files and oversize input. Its result gives the listed names plus
 * a CellServers collection keyed by name. load is checked on missing and empty paths and on the
 * list shipped with the program.
 */
#include "app/remote/CellServers.h"
#include "app/remote/CellServicesFile.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

using remote::CellServers;
namespace CellServicesFile = remote::CellServicesFile;

namespace {

// The declared encoding is ISO-8859-1, so a raw byte such as \xe9 in a name reads as é.
QByteArray document(const QByteArray& servers)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Keldro><Servers>" + servers +
           "</Servers></Keldro>";
}

// Name and address go in unescaped, so a caller writes "AT&amp;T" where the XML needs it, and can
// plant stray whitespace or markup.
QByteArray provider(const QByteArray& name, const QByteArray& address)
{
    return "<Server><ServerName>" + name + "</ServerName><ServerAddress>" + address +
           "</ServerAddress></Server>";
}

} // namespace

class TestCellServers : public QObject
{
    Q_OBJECT

private slots:
    void collection()
    {
        CellServers servers;
        // The third argument is the key; a provider added without one cannot be found by name.
        QVERIFY(servers.Add("AT&T", "txt.att.net", "AT&T"));
        QVERIFY(servers.Add("Verizon", "vtext.com", "Verizon"));
        QVERIFY(servers.Add("Unkeyed", "u.example"));
        // A key differing only in letter case is the same key: nothing is added.
        QVERIFY(!servers.Add("VERIZON", "other.example", "VERIZON"));
        QCOMPARE(servers.Count(), 3);
        QCOMPARE(servers.Item("verizon")->ServerAddress(), QStringLiteral("vtext.com"));
        // Positions count from 1: with three providers, 1 to 3 are valid and 0 and 4 give null.
        QCOMPARE(servers.Item(3)->ServerName(), QStringLiteral("Unkeyed"));
        QVERIFY(!servers.Item(0));
        QVERIFY(!servers.Item(4));
        QVERIFY(!servers.Item("Unkeyed"));

        // Removing closes the gap, and the keys after it still find their providers.
        QVERIFY(servers.Remove("at&t"));
        QVERIFY(!servers.Remove("AT&T"));
        QCOMPARE(servers.Count(), 2);
        QCOMPARE(servers.Item(1)->ServerName(), QStringLiteral("Verizon"));
        // After AT&T goes, Verizon moves from position 2 to 1, and its key still finds that same
        // entry.
        QCOMPARE(servers.Item("VERIZON"), servers.Item(1));
        // Position 2 now holds Unkeyed; once it is gone, Count is 1 and position 2 no longer
        // exists.
        QVERIFY(servers.Remove(2));
        QVERIFY(!servers.Remove(2));
        QStringList names;
        for (const remote::CellServer& server : servers)
            names << server.ServerName();
        QCOMPARE(names, QStringList{"Verizon"});
        // A key freed by removal can be added again.
        QVERIFY(servers.Add("AT&T", "again.example", "AT&T"));
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("names");     // as listed
        QTest::addColumn<QStringList>("addresses"); // Item(name) for each listed name

        QTest::newRow("three in file order")
            << document(provider("Verizon", "vtext.com") + provider("AT&amp;T", "txt.att.net") +
                        provider("Ting", "message.ting.com"))
            << QStringList{"Verizon", "AT&T", "Ting"}
            << QStringList{"vtext.com", "txt.att.net", "message.ting.com"};
        // Both spellings are listed in names, but the collection keeps the first gateway under the
        // key, so both lookups give vtext.com.
        QTest::newRow("a name again in other letter case is listed but keeps the first gateway")
            << document(provider("Verizon", "vtext.com") + provider("VERIZON", "other.example"))
            << QStringList{"Verizon", "VERIZON"} << QStringList{"vtext.com", "vtext.com"};
        // A Server with only a name or only an address is dropped from both names and the
        // collection.
        QTest::newRow("a provider lacking a part contributes nothing")
            << document("<Server><ServerName>Half</ServerName></Server>" +
                        QByteArray("<Server><ServerAddress>x.example</ServerAddress></Server>") +
                        provider("Ting", "message.ting.com"))
            << QStringList{"Ting"} << QStringList{"message.ting.com"};
        // The child element's own name does not matter; ServerName and ServerAddress are found
        // among unknown siblings.
        QTest::newRow("extra elements and any element name")
            << document("<Carrier><Note>n</Note><ServerName>Ting</ServerName><Extra/>"
                        "<ServerAddress>message.ting.com</ServerAddress></Carrier>")
            << QStringList{"Ting"} << QStringList{"message.ting.com"};
        QTest::newRow("only the first Servers element")
            << QByteArray("<Keldro><Servers>" + provider("A", "a.example") + "</Servers><Servers>" +
                          provider("B", "b.example") + "</Servers></Keldro>")
            << QStringList{"A"} << QStringList{"a.example"};
        // The byte \xe9 is decoded per the ISO-8859-1 declaration into U+00E9.
        QTest::newRow("ISO-8859-1 names")
            << document(provider("T\xe9l\xe9 Mobile", "sms.example"))
            << QStringList{QStringLiteral("T\u00e9l\u00e9 Mobile")} << QStringList{"sms.example"};
        QTest::newRow("laid out over several lines")
            << document("\n    <Server>\n      <ServerName>\n        Verizon\n      </ServerName>\n"
                        "      <ServerAddress>\n        vtext.com\n      </ServerAddress>\n    </Server>\n")
            << QStringList{"Verizon"} << QStringList{"vtext.com"};
        // Runs of whitespace inside a name collapse to one space and the ends are trimmed: "Metro
        // by\n\t   T-Mobile " becomes "Metro by T-Mobile", and the address loses its leading space
        // and CRLF.
        QTest::newRow("a name over two lines is listed on one")
            << document(provider("Metro by\n\t   T-Mobile ", " mymetropcs.com\r\n"))
            << QStringList{"Metro by T-Mobile"} << QStringList{"mymetropcs.com"};
        // Addresses with ';', '@' or an inner space, a blank address and a blank name are all
        // rejected; only Ting remains.
        QTest::newRow("a provider whose address cannot follow @, or without a name, is left out")
            << document(provider("Two", "a.example;b.example") + provider("At", "x@y.example") +
                        provider("Spaced", "a b.example") + provider("Blank", " \n ") +
                        provider("  ", "nameless.example") + provider("Ting", "message.ting.com"))
            << QStringList{"Ting"} << QStringList{"message.ting.com"};
        QTest::newRow("no Servers element")
            << QByteArray("<Keldro><Other/></Keldro>") << QStringList{} << QStringList{};
        // The DOCTYPE's entity is never expanded, so the name stays the literal text "&x;".
        QTest::newRow("an entity of a document type is not expanded")
            << QByteArray(
                   "<?xml version=\"1.0\"?><!DOCTYPE Keldro [<!ENTITY x \"EXPANDED\">]><Keldro><Servers>" +
                   provider("&x;", "sms.example") + "</Servers></Keldro>")
            << QStringList{"&x;"} << QStringList{"sms.example"};
    }

    void parse()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, names);
        QFETCH(QStringList, addresses);
        const auto providers = CellServicesFile::parse(xml);
        QVERIFY(providers);
        QCOMPARE(providers->names, names);
        QStringList found;
        // Each address is looked up by its listed name, so these rows also check that the keys
        // match the names.
        for (const QString& name : names)
            found << providers->servers.Item(name)->ServerAddress();
        QCOMPARE(found, addresses);
    }

    void unreadable_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not closed") << QByteArray("<Keldro><Servers>") + provider("A", "a.example");
        QTest::newRow("not XML") << QByteArray("\x00\x01garbage", 9);
        // The spaces alone fill kMaxFileBytes, so the wrapped document is larger than the limit
        // and must be refused.
        QTest::newRow("larger than a provider list can be")
            << document(QByteArray(CellServicesFile::kMaxFileBytes, ' '));
    }

    void unreadable()
    {
        QFETCH(QByteArray, xml);
        QVERIFY(!CellServicesFile::parse(xml));
    }

    void hostileListIsBounded()
    {
        QByteArray many;
        // Each name is "P" plus its number plus 400 'x', so the first is 402 characters long.
        for (int i = 0; i < CellServicesFile::kMaxProviders + 50; ++i)
            many += provider("P" + QByteArray::number(i) + QByteArray(400, 'x'), "p.example");
        const auto providers = CellServicesFile::parse(document(many));
        QVERIFY(providers);
        // Only kMaxProviders providers are kept, and the first name is cut to kMaxTextLength.
        QCOMPARE(providers->names.size(), CellServicesFile::kMaxProviders);
        QCOMPARE(providers->names.first().size(), CellServicesFile::kMaxTextLength);
    }

    void files()
    {
        QTemporaryDir folder;
        // A missing file and an empty path both give nothing rather than an empty list.
        QVERIFY(!CellServicesFile::load(folder.filePath("missing.xml")));
        QVERIFY(!CellServicesFile::load(QString()));
        // The shipped list is readable and every provider has a gateway.
        const auto shipped = CellServicesFile::load(QStringLiteral(KELDRO_SHIPPED_SERVICES));
        QVERIFY(shipped);
        QVERIFY(shipped->names.size() >= 3);
        QCOMPARE(shipped->names.first(), QStringLiteral("AT&T"));
        for (const remote::CellServer& server : shipped->servers)
            QVERIFY2(server.ServerAddress().contains('.'), qPrintable(server.ServerName()));
    }
};

// No widgets are needed, so a QCoreApplication is enough, still with the folders isolated first.
KELDRO_TEST_GUILESS_MAIN(TestCellServers)
#include "tst_cellservers.moc"
