/*
 * Drives DorliskAlertPresenter the way a user would: it shows alerts, finds the alert window among
 * top-level widgets by object name, and works its snooze button and menu from the keyboard. A
 * QSignalSpy on snoozed records each choice as title, message and minutes. cleanup closes whatever
 * alerts a test left behind, so each test starts with none on screen.
 */
#include "app/scheduler/DorliskAlertPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

namespace {

void flushDeletes()
{
    // Closed alerts are deleted later; sending DeferredDelete first removes them before the other
    // pending events run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QWidget* shownAlert()
{
    QWidget* shown = nullptr;
    // If several alert windows are visible, the last one in the top-level list wins.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("frmAlert") && widget->isVisible())
            shown = widget;
    }
    return shown;
}

QString shownName()
{
    QWidget* alert = shownAlert();
    // The name label is taken to exist on any alert that is found.
    return alert ? alert->findChild<QWidget*>(QStringLiteral("lblReminderName"))->property("text").toString()
                 : QString();
}

bool snoozeOffered()
{
    QWidget* alert = shownAlert();
    auto* button = alert ? alert->findChild<QAbstractButton*>(QStringLiteral("cmdSnooze")) : nullptr;
    // isVisibleTo asks about the button itself within the alert, whether or not the alert window
    // is on screen.
    return button && button->isVisibleTo(alert);
}

// Opens the choice on the alert on screen, moves down so many lengths and takes that one.
void snoozeOnScreen(int downs)
{
    QWidget* alert = shownAlert();
    QVERIFY(alert);
    auto* button = alert->findChild<QAbstractButton*>(QStringLiteral("cmdSnooze"));
    QVERIFY(button && button->isVisibleTo(alert));
    // Return on the focused button opens the snooze menu as a popup, which then becomes the active
    // popup widget.
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    auto* choice = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(choice);
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(choice, Qt::Key_Down);
    QTest::keyClick(choice, Qt::Key_Return);
    flushDeletes();
}

void closeEveryAlert()
{
    // The guard of 50 ends the loop even if closing never makes the alert invisible.
    for (int guard = 0; guard < 50 && shownAlert(); ++guard) {
        shownAlert()->close();
        flushDeletes();
    }
}

} // namespace

class TestAlertPresenter : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { closeEveryAlert(); }

    void snoozeArrivesAsASignal()
    {
        scheduler::DorliskAlertPresenter presenter;
        presenter.setOffersSnooze(true);
        QSignalSpy snoozed(&presenter, &scheduler::DorliskAlertPresenter::snoozed);
        // hearsSnoozes stays false until an alert object exists, even though snoozing was asked
        // for beforehand.
        QVERIFY(!presenter.hearsSnoozes()); // no alert object before the first alert
        QVERIFY(presenter.showAlert(QStringLiteral("Dentist"), QStringLiteral("Call first"), false));
        QVERIFY(presenter.showAlert(QStringLiteral("Gym"), QStringLiteral("Bring shoes"), true));
        QVERIFY(presenter.hearsSnoozes());
        QVERIFY(snoozeOffered());

        // The snooze applies to the alert on screen, Dentist, after which the waiting Gym alert
        // comes up.
        snoozeOnScreen(3); // 30 minutes
        QCOMPARE(snoozed.count(), 1);
        QCOMPARE(snoozed.at(0), (QVariantList{QStringLiteral("Dentist"), QStringLiteral("Call first"), 30}));
        QCOMPARE(shownName(), QStringLiteral("Gym"));

        snoozeOnScreen(0); // the last choice comes first
        QCOMPARE(snoozed.count(), 2);
        QCOMPARE(snoozed.at(1), (QVariantList{QStringLiteral("Gym"), QStringLiteral("Bring shoes"), 30}));
        // Gym was the last alert, so nothing remains on screen.
        QCOMPARE(shownName(), QString());
    }

    void snoozeOfferedOnlyWhenTheProgramAsks()
    {
        scheduler::DorliskAlertPresenter presenter;
        QSignalSpy snoozed(&presenter, &scheduler::DorliskAlertPresenter::snoozed);
        QVERIFY(presenter.showAlert(QStringLiteral("Alone"), QStringLiteral("no snooze yet"), false));
        QVERIFY(!presenter.offersSnooze());
        QVERIFY(!presenter.hearsSnoozes());
        QVERIFY(!snoozeOffered());

        presenter.setOffersSnooze(true);
        QVERIFY(presenter.hearsSnoozes());
        QVERIFY(snoozeOffered());
        presenter.setOffersSnooze(true); // twice is once
        QVERIFY(presenter.hearsSnoozes());

        // Turning snooze off hides the button on the alert already shown, without closing that
        // alert.
        presenter.setOffersSnooze(false);
        QVERIFY(!presenter.hearsSnoozes());
        QVERIFY(!snoozeOffered());
        QCOMPARE(shownName(), QStringLiteral("Alone"));

        presenter.setOffersSnooze(true);
        snoozeOnScreen(4);
        QCOMPARE(snoozed.count(), 1);
        // Four downs reach 60 minutes, the third value carried by the signal.
        QCOMPARE(snoozed.at(0).at(2).toInt(), 60);
    }

    void presenterGoneLeavesTheAlertsWithClose()
    {
        QStringList heard;
        {
            scheduler::DorliskAlertPresenter presenter;
            presenter.setOffersSnooze(true);
            // heard is captured by reference; the connection ends when the presenter is destroyed,
            // so nothing may be appended once the scope closes.
            connect(&presenter, &scheduler::DorliskAlertPresenter::snoozed, this,
                    [&](const QString& title, const QString&, int) { heard << title; });
            QVERIFY(presenter.showAlert(QStringLiteral("Outlives"), QStringLiteral("its presenter"), false));
            QVERIFY(snoozeOffered());
        }
        // The alert stays, and with no one to bring it back it offers Close only.
        QCOMPARE(shownName(), QStringLiteral("Outlives"));
        QVERIFY(!snoozeOffered());
        QVERIFY(heard.isEmpty());
    }
};

KELDRO_TEST_MAIN(TestAlertPresenter)
#include "tst_alertpresenter.moc"
