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

    // A sink can be given and taken back where no window can ever show (nothing to offer Snooze on).
    void eventsWithoutWindows()
    {
        ComPtr<dorlisk::_AlertMsg> alert = dorlisk::createAlertMsg();
        QVERIFY(alert);
        int heard = 0;
        ComPtr<dorlisk::AlertMsgEventSink> sink =
            dorlisk::AlertMsgEventSink::create([&heard](const QString&, const QString&, int) {
                ++heard;
                return result::Ok;
            });
        std::uint32_t cookie = 0;
        QCOMPARE(dorlisk::adviseEvents(alert.get(), sink.get(), &cookie), result::Ok);
        QVERIFY(cookie != 0);
        QCOMPARE(dorlisk::unadviseEvents(alert.get(), cookie), result::Ok);
        QCOMPARE(dorlisk::adviseEvents(alert.get(), sink.get(), &cookie), result::Ok);
        // Released with its sink still given: the object lets it go.
        alert.reset();
        sink->AddRef();
        QCOMPARE(sink->Release(), 1u);
        QCOMPARE(heard, 0);
        QCOMPARE(freeUnusedLibraries(), 1);
    }
};

KELDRO_TEST_GUILESS_MAIN(TestDorliskWithoutWindows)
#include "tst_dorlisk_nogui.moc"
