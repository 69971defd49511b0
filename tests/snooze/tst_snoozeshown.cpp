// Snooze as the user meets it: the real alert window of the alert library, snoozed with the keys;
// the main window's tree and details pane saying so; the alert back, snoozed again; wired as the
// program wires it.
#include "app/dialogs/Artwork.h"
#include "app/remote/RemoteSender.h"
#include "app/remote/ServiceSettings.h"
#include "app/scheduler/DorliskAlertPresenter.h"
#include "app/scheduler/ReminderFiring.h"
#include "app/scheduler/SoundSlot.h"
#include "app/scheduler/WallClock.h"
#include "app/shell/SnoozeWiring.h"
#include "app/shell/frmReminders.h"
#include "app/snooze/SnoozeFile.h"
#include "app/snooze/SnoozeKeeper.h"
#include "app/store/DataLocation.h"
#include "app/store/ReminderBook.h"
#include "app/views/DetailsPane.h"
#include "app/views/ReminderNodes.h"
#include "app/views/ReminderTree.h"
#include "app/views/ReminderTreeModel.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

using shell::frmReminders;

namespace {

class FakeClock : public scheduler::WallClock
{
public:
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
};

class SilentSound : public scheduler::SoundSlot
{
public:
    bool play(const QString& entry) override
    {
        played << entry;
        return true;
    }
    bool isPlaying() const override { return false; }
    void release() override {}
    QStringList played;
};

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QWidget* shownAlert()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("frmAlert") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// "name / message" of the alert on screen; empty when none is.
QString alertOnScreen()
{
    QWidget* alert = shownAlert();
    if (!alert)
        return QString();
    const auto text = [alert](const char* name) {
        return alert->findChild<QWidget*>(QLatin1String(name))->property("text").toString();
    };
    return text("lblReminderName") + QStringLiteral(" / ") + text("lblReminderMsg");
}

// The keys a user presses: the Snooze button's access key (Alt+S), Down so many times, Enter.
void snoozeWithKeys(int downs)
{
    QWidget* alert = shownAlert();
    QVERIFY(alert);
    alert->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(alert));
    QTest::keyClick(alert, Qt::Key_S, Qt::AltModifier);
    QMenu* choice = nullptr;
    QTRY_VERIFY((choice = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(choice, Qt::Key_Down);
    QTest::keyClick(choice, Qt::Key_Return);
    flushDeletes();
}

const QDateTime kDue(QDate(2026, 3, 4), QTime(9, 30));

} // namespace

class TestSnoozeShown : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_runtime;
    FakeClock m_clock;

    int rowOf(frmReminders& main, const QString& name)
    {
        return main.reminderNodes()->findNode(store::reminderKey(name));
    }
    // The node's text, and "+ snoozed picture" when it shows the picture of a snoozed reminder.
    QString nodeShown(frmReminders& main, const QString& name)
    {
        views::ReminderTreeModel* model = main.reminderNodes()->model();
        const QModelIndex node = model->index(rowOf(main, name));
        const QImage picture = model->data(node, Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
        const QImage snoozed =
            dialogs::Artwork::icon(views::ReminderTree::kSnoozedPicture).pixmap(16).toImage();
        const QString shown = model->data(node, Qt::DisplayRole).toString();
        return picture == snoozed ? shown + QStringLiteral(" + snoozed picture") : shown;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        remote::setWebHost(QStringLiteral("127.0.0.1:9"));
    }

    void snoozedFromTheAlertShownInTheWindowAndBack()
    {
        const QString path = store::DataLocation::remindersFilePath();
        {
            store::ReminderBook book(path);
            book.reload();
            QCOMPARE(book.add(store::Alarm(QStringLiteral("Dentist"), QStringLiteral("Call first"), "1",
                                           "03-4-2026 9:30 AM", QStringLiteral("/sounds/bell.mp3;"))),
                     store::ReminderBook::Result::Saved);
            QCOMPARE(book.add(store::Alarm(QStringLiteral("Gym"), QStringLiteral("Shoes"), "2",
                                           "03-1-2026 7:00 PM", QString())),
                     store::ReminderBook::Result::Saved);
        }
        m_clock.set(kDue.addSecs(-20));
        scheduler::DorliskAlertPresenter alert;
        remote::RemoteSender sender;
        SilentSound sound;
        scheduler::ReminderFiring firing(alert, sender, sound);
        store::ReminderBook book(path);
        frmReminders main(book, m_clock);
        main.setBalloonsFactory([](QSystemTrayIcon*) { return nullptr; });
        main.setTerminate([] {});
        snooze::SnoozeKeeper snoozes(m_clock, book, snooze::SnoozeFile::pathBeside(path));
        shell::connectSnoozes(main, snoozes, firing, alert);
        main.Form_Load();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.reminderNodes()->selectNode(rowOf(main, QStringLiteral("Dentist")));

        // Due: the alert offers Snooze, and the keys put it off for 15 minutes.
        m_clock.set(kDue);
        main.clockTimer()->wake();
        QTRY_COMPARE(alertOnScreen(), QStringLiteral("Dentist / Call first"));
        QCOMPARE(sound.played, QStringList{"/sounds/bell.mp3"});
        m_clock.set(kDue.addSecs(10));
        snoozeWithKeys(2); // 5, 10, 15 minutes
        QCOMPARE(alertOnScreen(), QString());
        QCOMPARE(snoozes.snoozedUntil(book.idOfName(QStringLiteral("Dentist"))), kDue.addSecs(10 + 15 * 60));

        // The tree and the details pane say so, and follow a rename.
        QCOMPARE(nodeShown(main, QStringLiteral("Dentist")),
                 QStringLiteral("Dentist (Snoozed until 9:45 AM) + snoozed picture"));
        QVERIFY(main.reminderNodes()
                    ->model()
                    ->data(main.reminderNodes()->model()->index(rowOf(main, "Dentist")), Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("Dentist\nSnoozed until 9:45 AM")));
        QCOMPARE(nodeShown(main, QStringLiteral("Gym")), QStringLiteral("Gym"));
        QVERIFY2(main.detailsPane()->text().contains(QStringLiteral("\r\nSnoozed until 9:45 AM\r\n")),
                 qPrintable(main.detailsPane()->text()));
        const store::ReminderId dentist = book.idOfName(QStringLiteral("Dentist"));
        QCOMPARE(book.rename(dentist, QStringLiteral("Dr Lee")), store::ReminderBook::Result::Saved);
        QCOMPARE(nodeShown(main, QStringLiteral("Dr Lee")),
                 QStringLiteral("Dr Lee (Snoozed until 9:45 AM) + snoozed picture"));
        QVERIFY(main.detailsPane()->text().startsWith(QStringLiteral("Dr Lee\r\n")));
        QVERIFY(main.detailsPane()->text().contains(QStringLiteral("Snoozed until 9:45 AM")));

        // Back at its time, under its name now, with its sound; the notes go.
        QTimer* timer = snoozes.findChild<QTimer*>(QStringLiteral("tmrSnooze"));
        QVERIFY(timer->isActive());
        m_clock.set(kDue.addSecs(10 + 15 * 60));
        QMetaObject::invokeMethod(timer, "timeout");
        QTRY_COMPARE(alertOnScreen(), QStringLiteral("Dr Lee / Snoozed from 9:30 AM\nCall first"));
        QCOMPARE(sound.played.size(), 2);
        QCOMPARE(nodeShown(main, QStringLiteral("Dr Lee")), QStringLiteral("Dr Lee"));
        QVERIFY(!main.detailsPane()->text().contains(QStringLiteral("Snoozed")));

        // Snoozed again: the last length chosen comes first.
        snoozeWithKeys(0);
        QCOMPARE(alertOnScreen(), QString());
        QCOMPARE(snoozes.snoozedUntil(dentist), kDue.addSecs(10 + 30 * 60));
        QCOMPARE(nodeShown(main, QStringLiteral("Dr Lee")),
                 QStringLiteral("Dr Lee (Snoozed until 10:00 AM) + snoozed picture"));

        // An alert the keeper did not hand over cannot be kept: it stays on screen.
        QVERIFY(alert.showAlert(QStringLiteral("Stranger"), QStringLiteral("not ours"), false));
        QTRY_COMPARE(alertOnScreen(), QStringLiteral("Stranger / not ours"));
        snoozeWithKeys(0);
        QCOMPARE(alertOnScreen(), QStringLiteral("Stranger / not ours"));
        shownAlert()->close();
        flushDeletes();

        // Deleted: its snooze and its note go.
        QCOMPARE(book.remove(dentist), store::ReminderBook::Result::Saved);
        QVERIFY(snoozes.pending().empty());
        QVERIFY(!timer->isActive());
        main.exitSequence();
    }
};

KELDRO_TEST_MAIN(TestSnoozeShown)
#include "tst_snoozeshown.moc"
