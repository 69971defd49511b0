// Without the network and sound library beside the program (this test is built into a folder of
// its own), a request fails with the reason, a send fails, and a sound does not start; nothing else
// is held up.
#include "app/online/OnlineModule.h"
#include "app/remote/HttpsClient.h"
#include "app/remote/RemoteSender.h"
#include "app/remote/ServiceSettings.h"
#include "app/scheduler/ProgramSound.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>
#include <QThread>
#include <memory>

class TestOnlineMissing : public QObject
{
    Q_OBJECT

private slots:
    // The path must name the module but point at no file, otherwise the other cases here would run
    // with the library present.
    void libraryIsNotBesideTheProgram()
    {
        QVERIFY(online::modulePath().contains(QLatin1String("KeldroOnline")));
        QVERIFY(!QFileInfo::exists(online::modulePath()));
    }

    void requestFailsWithTheReason()
    {
        remote::HttpsAnswer answer;
        // The request runs on a worker thread, because HttpsClient refuses the interface thread.
        // answer is captured by reference and read only after wait has returned.
        std::unique_ptr<QThread> thread(QThread::create([&answer] {
            remote::HttpsClient client;
            answer = client.get(QUrl(QStringLiteral("https://127.0.0.1:9/AppUpdates.xml")), 1024,
                                QDeadlineTimer(5000));
        }));
        thread->start();
        // The 20 s wait is a bound on the whole thread, well beyond the 5 s deadline passed to
        // get.
        QVERIFY(thread->wait(20000));
        QCOMPARE(answer.outcome, remote::HttpsAnswer::Outcome::TransportError);
        // The reason names the module and equals online::loadError(), which shows the failure came
        // from loading the library and not from the connection itself.
        QVERIFY2(answer.error.contains(QLatin1String("KeldroOnline")), qPrintable(answer.error));
        QCOMPARE(online::loadError(), answer.error);
    }

    void sendFails()
    {
        // Points the service at a local address. It is reset at the end so that later code sees
        // the default host.
        remote::setWebHost(QStringLiteral("127.0.0.1:9"));
        remote::RemoteSender sender;
        bool answered = false;
        // accepted starts as true, so the final check passes only if the callback really reported
        // false.
        bool accepted = true;
        sender.send(QStringLiteral("me@example.com"), QStringLiteral("Dentist at 9:30"), this,
                    [&](bool result) {
                        answered = true;
                        accepted = result;
                    });
        // QTRY processes events while it polls, which lets the callback given with this as context
        // run.
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
        QVERIFY(!accepted);
        remote::setWebHost(QString());
    }

    void soundDoesNotStart()
    {
        scheduler::SoundSlot& sound = scheduler::MediaPlayer();
        // play on a missing file with no sound library returns false. Neither play nor release
        // leaves the slot playing.
        QVERIFY(!sound.play(QStringLiteral("/nowhere/bell.mp3")));
        QVERIFY(!sound.isPlaying());
        sound.release();
        QVERIFY(!sound.isPlaying());
    }
};

KELDRO_TEST_GUILESS_MAIN(TestOnlineMissing)
#include "tst_onlinemissing.moc"
