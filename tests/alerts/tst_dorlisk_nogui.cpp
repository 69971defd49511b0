#include "dorlisk/AlertMsg.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

using namespace platform::com;

class TestDorliskWithoutWindows : public QObject
{
    Q_OBJECT

private slots:
    void showAlertFailsWithErrorInformation()
    {
        HResult hr = result::Fail;
        ComPtr<dorlisk::_AlertMsg> alert = dorlisk::createAlertMsg(&hr);
        QCOMPARE(hr, result::Ok);
        QVERIFY(alert);
        QCOMPARE(dorlisk::showAlert(alert.get(), QStringLiteral("Name"), QStringLiteral("Message"), true),
                 result::Unexpected);
        const auto info = takeErrorInfo();
        QVERIFY(info.has_value());
        QCOMPARE(info->number, result::Unexpected);
        QCOMPARE(info->source, QStringLiteral("Dorlisk"));
        QVERIFY(info->description.contains(QStringLiteral("user interface")));
        // A later successful step leaves no stale error behind.
        QVERIFY(alert.query<dorlisk::_AlertMsg>(dorlisk::IID__AlertMsg));
        QVERIFY(!takeErrorInfo().has_value());
        alert.reset();
        QCOMPARE(freeUnusedLibraries(), 1);
    }
};

KELDRO_TEST_GUILESS_MAIN(TestDorliskWithoutWindows)
#include "tst_dorlisk_nogui.moc"
