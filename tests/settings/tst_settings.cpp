/*
 * Tests GetSetting and SaveSetting over the registry emulation kept in store files. The cases
 * cover missing keys and values, text round trips, case-insensitive paths, raw stored data, error
 * reports and their message box, the read-only machine hive, recovery from a damaged store, and
 * concurrent writers. init runs before each function: it clears captured reports, routes reports
 * into m_reports and deletes the current user's Software tree, so every function starts from an
 * empty store. main doubles as a writer process when started with --write-values, which
 * concurrentWritersLoseNothing relies on.
 */
#include "app/settings/Settings.h"
#include "platform/RegistryFileStore.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

using namespace settings;
using platform::Hive;
using platform::Registry::queryValue;

class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Texts handed to the error reporter since the last init.
    QStringList m_reports;

private slots:
    void init()
    {
        m_reports.clear();
        // Captures reports instead of showing them; errorReportHoldsUpNoOtherWindow restores the
        // program's own reporter by passing nullptr.
        setErrorReporter([this](const QString& text) { m_reports << text; });
        // Removes everything earlier functions wrote under the current user, so no value carries
        // over.
        platform::Registry::deleteKeyTree(Hive::CurrentUser, QStringLiteral("Software"));
    }

    void missingReadsEmptyWithoutReport_data()
    {
        QTest::addColumn<QString>("keyPath");
        QTest::addColumn<QString>("valueName");
        QTest::newRow("missing key") << "Software\\Nobody\\Here"
                                     << "ShowInfo";
        QTest::newRow("missing value") << "Software\\Keldro\\Reminder"
                                       << "NoSuchValue";
    }
    void missingReadsEmptyWithoutReport()
    {
        QFETCH(QString, keyPath);
        QFETCH(QString, valueName);
        // Puts one unrelated value in the store, so both rows look up misses in a store that is
        // not empty.
        SaveSetting(Hive::CurrentUser, kReminderKey, QStringLiteral("Other"), QStringLiteral("x"));
        QCOMPARE(GetSetting(Hive::CurrentUser, keyPath, valueName), QString());
        // A miss must read as empty text without calling the reporter.
        QVERIFY(m_reports.isEmpty());
    }

    void textsRoundTrip_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("plain") << "False"
                               << "False";
        // An empty text does not round trip: saving "" reads back as a single space.
        QTest::newRow("empty is one space") << ""
                                            << " ";
        QTest::newRow("spaces kept") << "  a b  "
                                     << "  a b  ";
        QTest::newRow("line breaks and quotes") << "a\r\nb\"c\\d"
                                                << "a\r\nb\"c\\d";
        QTest::newRow("beyond Latin-1")
            << QString::fromUtf8("Zoë ⏰ 日本 😀") << QString::fromUtf8("Zoë ⏰ 日本 😀");
    }
    void textsRoundTrip()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        // The one-argument forms use the current user's kReminderKey, the same key that
        // storedDataIsReadAsThePlatformStoresIt writes to directly.
        QVERIFY(SaveSetting(QStringLiteral("LastEmails"), written));
        QCOMPARE(GetSetting(QStringLiteral("LastEmails")), read);
    }

    void writeCreatesPathAndNamesIgnoreCase()
    {
        const QString deep = QStringLiteral("Software\\Keldro\\Reminder\\Deeper\\Still");
        // init removed Software, so none of this path exists yet.
        QVERIFY(!platform::Registry::keyExists(Hive::CurrentUser, deep));
        QVERIFY(SaveSetting(Hive::CurrentUser, deep, QStringLiteral("Value"), QStringLiteral("1")));
        // Saving created every intermediate key, not just the last one.
        QVERIFY(platform::Registry::keyExists(Hive::CurrentUser, QStringLiteral("Software\\Keldro")));
        // Key path and value name are matched ignoring case.
        QCOMPARE(GetSetting(Hive::CurrentUser, deep.toUpper(), QStringLiteral("vALUE")), QStringLiteral("1"));
        // Writing under another spelling replaces the value rather than adding a second one.
        QVERIFY(SaveSetting(Hive::CurrentUser, deep.toLower(), QStringLiteral("VALUE"), QStringLiteral("2")));
        QCOMPARE(GetSetting(Hive::CurrentUser, deep, QStringLiteral("Value")), QStringLiteral("2"));
    }

    void storedDataIsReadAsThePlatformStoresIt_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("reported");
        // Rows: trailing NUL dropped, text without one kept whole, and zero-length data read as
        // empty with exactly one report.
        QTest::newRow("terminated text loses its terminator")
            << QStringLiteral("abc") + QChar(0) << "abc" << false;
        QTest::newRow("unterminated text is kept whole") << "abc"
                                                         << "abc" << false;
        QTest::newRow("zero bytes of data") << ""
                                            << "" << true;
    }
    void storedDataIsReadAsThePlatformStoresIt()
    {
        QFETCH(QString, data);
        QFETCH(QString, read);
        QFETCH(bool, reported);
        // Written through the platform layer, bypassing SaveSetting, so the store holds exactly
        // the row's data.
        platform::RegistryValue raw{platform::RegistryType::Text, data};
        QVERIFY(platform::Registry::setValue(Hive::CurrentUser, kReminderKey, QStringLiteral("Raw"), raw));
        QCOMPARE(GetSetting(QStringLiteral("Raw")), read);
        QCOMPARE(m_reports.size(), reported ? 1 : 0);
        if (reported) {
            // Reports are CRLF-separated lines naming the module, the error number and then the
            // description.
            QVERIFY(m_reports.first().startsWith(
                QStringLiteral("Error in module: GetSetting\r\nError Number: ")));
            QVERIFY(m_reports.first().contains(QStringLiteral("\r\nError Description: ")));
        }
    }

    void errorReportHoldsUpNoOtherWindow()
    {
        // The program's own report, not the test's.
        setErrorReporter(nullptr);
        // An empty Text value, which sends GetSetting down the report path as in the zero-bytes
        // row.
        platform::RegistryValue empty{platform::RegistryType::Text, QString()};
        QVERIFY(platform::Registry::setValue(Hive::CurrentUser, kReminderKey, QStringLiteral("Raw"), empty));

        // A reminder's alert on screen while the report is open: it can still be closed.
        QWidget alert;
        alert.setGeometry(400, 300, 200, 120);
        auto* close = new QPushButton(QStringLiteral("Close"), &alert);
        close->setGeometry(50, 40, 100, 30);
        int clicks = 0;
        connect(close, &QPushButton::clicked, &alert, [&clicks] { ++clicks; });
        alert.show();
        // The window must be exposed so the click below is delivered to it.
        QVERIFY(QTest::qWaitForWindowExposed(&alert));

        QString text;
        bool plain = false;
        // Starts as ApplicationModal so the check below fails if the callback never runs.
        Qt::WindowModality modality = Qt::ApplicationModal;
        // While the box is open, the callback records its text, format and modality, clicks the
        // alert's button, then presses Ok to close the box.
        const auto watch = testsupport::whenShown<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            plain = box->textFormat() == Qt::PlainText;
            modality = box->windowModality();
            // A click as the window system delivers it: a window the box held would get none.
            QTest::mouseClick(alert.windowHandle(), Qt::LeftButton, {}, close->geometry().center());
            box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(GetSetting(QStringLiteral("Raw")), QString());
        // One click means the alert took input while the report was open, which matches the
        // modality check that follows.
        QCOMPARE(clicks, 1);
        QVERIFY(modality != Qt::ApplicationModal);
        QVERIFY(text.startsWith(QStringLiteral("Error in module: GetSetting\r\nError Number: ")));
        // Plain text keeps the report's contents from being read as markup.
        QVERIFY(plain);
    }

    void machineHiveIsReadOnly()
    {
        // SaveSetting refuses to write to the machine hive and returns false.
        QVERIFY(!SaveSetting(Hive::LocalMachine, QStringLiteral("Software\\Classes\\http"), QString(), "x"));
        // A machine store put there by the system is read.
        const QString path =
            qEnvironmentVariable("XDG_CONFIG_DIRS") + QStringLiteral("/Keldro/registry.json");
        platform::RegistryFileStore system(path, true);
        QVERIFY(system.setValue(QStringLiteral("Software\\Classes\\http\\shell\\open\\command"), QString(),
                                {platform::RegistryType::Text, QStringLiteral("browser %1") + QChar(0)}));
        QCOMPARE(GetSetting(Hive::LocalMachine,
                            QStringLiteral("software\\classes\\HTTP\\shell\\open\\command"), QString()),
                 QStringLiteral("browser %1"));
        // Removed so later functions find no machine store.
        QFile::remove(path);
    }

    void damagedStoreReadsEmptyAndIsSetAside()
    {
        const QString path = platform::RegistryFileStore::forHive(Hive::CurrentUser).filePath();
        // Makes sure the store file exists before it is overwritten.
        QVERIFY(SaveSetting(QStringLiteral("ShowInfo"), QStringLiteral("False")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Truncated JSON that stops in the middle of an object.
        file.write("{\"Software\\\\Keldro\\\\Reminder\": {\"ShowInfo\": ");
        file.close();
        QCOMPARE(GetSetting(QStringLiteral("ShowInfo")), QString());
        // After the damage, a write must still succeed and read back, and the damaged file must be
        // kept beside the store with a .damaged suffix.
        QVERIFY(SaveSetting(QStringLiteral("LastCell"), QStringLiteral("5551234")));
        QCOMPARE(GetSetting(QStringLiteral("LastCell")), QStringLiteral("5551234"));
        QVERIFY(QFile::exists(path + QStringLiteral(".damaged")));
        QFile::remove(path + QStringLiteral(".damaged"));
    }

    void concurrentWritersLoseNothing()
    {
        // Four writers times 25 values each gives 100 distinct names, each stored with itself as
        // value, for example W2-7.
        constexpr int kProcesses = 4;
        constexpr int kValuesEach = 25;
        QList<QProcess*> writers;
        for (int p = 0; p < kProcesses; ++p) {
            // Each child reruns this test binary in writer mode; QProcess passes the parent's
            // environment on by default.
            auto* process = new QProcess(this);
            process->start(
                QCoreApplication::applicationFilePath(),
                {QStringLiteral("--write-values"), QString::number(p), QString::number(kValuesEach)});
            writers << process;
        }
        for (QProcess* process : writers) {
            // Exit code 0 means every SaveSetting in that writer succeeded.
            QVERIFY(process->waitForFinished(60000));
            QCOMPARE(process->exitCode(), 0);
        }
        for (int p = 0; p < kProcesses; ++p) {
            for (int v = 0; v < kValuesEach; ++v) {
                const QString name = QStringLiteral("W%1-%2").arg(p).arg(v);
                // Every name is read back, so any write lost to interleaving fails here.
                QCOMPARE(GetSetting(name), name);
            }
        }
    }
};

int main(int argc, char* argv[])
{
    // Writer mode takes the flag, a process index and a count, and runs before TestEnvironment is
    // built, so the child uses the environment it inherited unchanged.
    if (argc == 4 && qstrcmp(argv[1], "--write-values") == 0) {
        // A writer process of concurrentWritersLoseNothing, in the parent's environment.
        QCoreApplication app(argc, argv);
        // toInt gives 0 for text that is not a number, so a bad count writes nothing.
        const int process = QByteArray(argv[2]).toInt();
        const int count = QByteArray(argv[3]).toInt();
        for (int v = 0; v < count; ++v) {
            const QString name = QStringLiteral("W%1-%2").arg(process).arg(v);
            // Stops at the first failed save with exit code 1, which the parent's exitCode check
            // catches.
            if (!SaveSetting(name, name))
                return 1;
        }
        return 0;
    }
    testsupport::TestEnvironment environment;
    // QApplication rather than QCoreApplication, since errorReportHoldsUpNoOtherWindow shows
    // widgets.
    QApplication app(argc, argv);
    TestSettings tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_settings.moc"
