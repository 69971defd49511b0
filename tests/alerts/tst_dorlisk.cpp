#include "dorlisk/AlertMsg.h"
#include "platform/Registry.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

using namespace platform::com;
using dorlisk::_AlertMsg;
using platform::Hive;

namespace {

const QString kClassKey = QStringLiteral("Software\\Classes\\CLSID\\{D402C7EF-9359-469B-9E01-C66643ABD378}");
const QString kProgIdKey = QStringLiteral("Software\\Classes\\Dorlisk.AlertMsg");
const QString kInterfaceKey =
    QStringLiteral("Software\\Classes\\Interface\\{7DF2A659-3859-413C-A1B8-A4B25AE94C4E}");
const QString kTypeLibKey =
    QStringLiteral("Software\\Classes\\TypeLib\\{04E133A0-C544-4639-B3DF-CF8717A8400E}");

// Every alert window alive (shown or not yet destroyed).
QList<QWidget*> alertWindows()
{
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("frmAlert"))
            found << widget;
    }
    return found;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QWidget* theAlert()
{
    const QList<QWidget*> windows = alertWindows();
    return windows.size() == 1 ? windows.first() : nullptr;
}

QString textOf(QWidget* window, const char* name)
{
    QWidget* child = window->findChild<QWidget*>(QLatin1String(name));
    return child ? child->property("text").toString() : QStringLiteral("<missing>");
}

bool shown(QWidget* window, const char* name)
{
    QWidget* child = window->findChild<QWidget*>(QLatin1String(name));
    return child && child->isVisibleTo(window) && window->isVisible();
}

QString registryText(const QString& key, const QString& name)
{
    const auto value = platform::Registry::queryValue(Hive::CurrentUser, key, name);
    if (!value)
        return QStringLiteral("<none>");
    QString text = value->data;
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

QPoint centredPosition()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {area.x() + (area.width() - 353) / 2, area.y() + (area.height() - 219) / 2};
}

} // namespace

class TestDorlisk : public QObject
{
    Q_OBJECT

private:
    ComPtr<_AlertMsg> m_alert;
    QString m_libraryPath;

    HResult show(const QString& title, const QString& message, bool error)
    {
        return dorlisk::showAlert(m_alert.get(), title, message, error);
    }

    HResult canUnloadNow()
    {
        QLibrary library(m_libraryPath);
        auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(library.resolve("DllCanUnloadNow"));
        return canUnload ? canUnload() : result::Unexpected;
    }

private slots:
    void initTestCase()
    {
        m_libraryPath =
            serverLibraryPath(dorlisk::CLSID_AlertMsg, QString::fromLatin1(dorlisk::kLibraryName));
        QVERIFY2(!m_libraryPath.isEmpty(), "Dorlisk is not beside the test executable");
        QCOMPARE(QFileInfo(m_libraryPath).absolutePath(), QCoreApplication::applicationDirPath());
        HResult hr = result::Fail;
        m_alert = dorlisk::createAlertMsg(&hr);
        QCOMPARE(hr, result::Ok);
        QVERIFY(m_alert);
    }

    void cleanup()
    {
        for (QWidget* window : alertWindows())
            window->close();
        flushDeletes();
        QVERIFY(alertWindows().isEmpty());
        clearErrorInfo();
    }

    void freshWindowShowsNoErrorMarks()
    {
        QCOMPARE(show(QStringLiteral("Dentist"), QStringLiteral("Call to move the appointment"), false),
                 result::Ok);
        // The call has returned and the window is up.
        QWidget* alert = theAlert();
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->size(), QSize(353, 219));
        QCOMPARE(alert->windowTitle(), QStringLiteral("Reminder Alert"));
        QVERIFY(alert->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(alert->windowFlags().testFlag(Qt::Tool)); // kept out of the task bar
        QCOMPARE(textOf(alert, "lblReminderName"), QStringLiteral("Dentist"));
        QCOMPARE(textOf(alert, "lblReminderMsg"), QStringLiteral("Call to move the appointment"));
        QCOMPARE(textOf(alert, "lblTitleBar"), QStringLiteral("Keldro Reminder"));
        QCOMPARE(textOf(alert, "lblErrorSendingMsg"), QStringLiteral("Unable to send message online."));
        QVERIFY(!shown(alert, "imgError"));
        QVERIFY(!shown(alert, "lblErrorSendingMsg"));
        QVERIFY(shown(alert, "cmbClose"));
        QVERIFY(shown(alert, "btnClose"));
        QVERIFY(shown(alert, "imgBell"));
        QVERIFY(!shown(alert, "cmdSnooze"));
        QVERIFY(alert->findChild<QAbstractButton*>(QStringLiteral("cmdSnooze")));
        QCOMPARE(alert->findChild<QAbstractButton*>(QStringLiteral("cmbClose"))->text(),
                 QStringLiteral("&Close"));
        QCOMPARE(alert->pos(), centredPosition());
    }

    void errorMarksAreOnlySwitchedOn()
    {
        QCOMPARE(show(QStringLiteral("First"), QStringLiteral("one"), true), result::Ok);
        QWidget* alert = theAlert();
        QVERIFY(alert);
        QVERIFY(shown(alert, "imgError"));
        QVERIFY(shown(alert, "lblErrorSendingMsg"));
        QCOMPARE(show(QStringLiteral("Second"), QStringLiteral("two"), false), result::Ok);
        // The same window, with the second texts and the marks still on.
        QCOMPARE(theAlert(), alert);
        QCOMPARE(textOf(alert, "lblReminderName"), QStringLiteral("Second"));
        QCOMPARE(textOf(alert, "lblReminderMsg"), QStringLiteral("two"));
        QVERIFY(shown(alert, "imgError"));
        QVERIFY(shown(alert, "lblErrorSendingMsg"));
    }

    void errorMarksComeOnWithALaterCall()
    {
        QCOMPARE(show(QStringLiteral("First"), QStringLiteral("one"), false), result::Ok);
        QWidget* alert = theAlert();
        QVERIFY(!shown(alert, "imgError"));
        QCOMPARE(show(QStringLiteral("Second"), QStringLiteral("two"), true), result::Ok);
        QCOMPARE(theAlert(), alert);
        QVERIFY(shown(alert, "imgError"));
        QVERIFY(shown(alert, "lblErrorSendingMsg"));
    }

    void closeThenShowGivesAFreshCentredWindow_data()
    {
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("Close button") << "cmbClose";
        QTest::newRow("close image") << "btnClose";
        QTest::newRow("access key Alt+C") << "Alt+C";
        QTest::newRow("hidden Snooze button") << "cmdSnooze";
    }
    void closeThenShowGivesAFreshCentredWindow()
    {
        QFETCH(QString, closeBy);
        QCOMPARE(show(QStringLiteral("Old"), QStringLiteral("old message"), true), result::Ok);
        QPointer<QWidget> alert = theAlert();
        QVERIFY(alert);
        alert->move(alert->pos() + QPoint(60, 40));
        if (closeBy == QLatin1String("Alt+C")) {
            alert->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(alert));
            QTest::keyClick(alert, Qt::Key_C, Qt::AltModifier);
        } else if (closeBy == QLatin1String("cmdSnooze")) {
            // Never shown, but its click closes exactly as Close does.
            auto* snooze = alert->findChild<QAbstractButton*>(closeBy);
            QVERIFY(snooze && !snooze->isVisible());
            snooze->click();
        } else {
            QWidget* control = alert->findChild<QWidget*>(closeBy);
            QVERIFY(control);
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5));
        }
        QVERIFY(!alert || !alert->isVisible());
        flushDeletes();
        QVERIFY(alert.isNull());
        QVERIFY(alertWindows().isEmpty());

        QCOMPARE(show(QStringLiteral("New"), QStringLiteral(""), false), result::Ok);
        QWidget* fresh = theAlert();
        QVERIFY(fresh);
        QVERIFY(!shown(fresh, "imgError"));
        QVERIFY(!shown(fresh, "lblErrorSendingMsg"));
        QCOMPARE(textOf(fresh, "lblReminderName"), QStringLiteral("New"));
        QCOMPARE(textOf(fresh, "lblReminderMsg"), QString());
        QCOMPARE(fresh->pos(), centredPosition());
    }

    void showingWhileAClosedWindowAwaitsDeletionMakesANewOne()
    {
        QCOMPARE(show(QStringLiteral("A"), QStringLiteral("a"), true), result::Ok);
        QPointer<QWidget> closing = theAlert();
        closing->close();
        // Not yet destroyed: the next call must not revive it.
        QVERIFY(closing);
        QCOMPARE(show(QStringLiteral("B"), QStringLiteral("b"), false), result::Ok);
        flushDeletes();
        QVERIFY(closing.isNull());
        QWidget* alert = theAlert();
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        QCOMPARE(textOf(alert, "lblReminderName"), QStringLiteral("B"));
        QVERIFY(!shown(alert, "imgError"));
    }

    void alertIsTopMostAndSeeThrough()
    {
        QCOMPARE(show(QStringLiteral("Top"), QStringLiteral("most"), false), result::Ok);
        QWidget* alert = theAlert();
        QVERIFY(alert->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(alert->windowHandle());
        QVERIFY(alert->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(qRound(alert->windowOpacity() * 255), 220);
        QCOMPARE(qRound(alert->windowHandle()->opacity() * 255), 220);
        QVERIFY(alert->isVisible());
    }

    void closingTheAlertDoesNotEndTheProgram()
    {
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        QCOMPARE(show(QStringLiteral("Quit?"), QStringLiteral("no"), false), result::Ok);
        theAlert()->findChild<QAbstractButton*>(QStringLiteral("cmbClose"))->click();
        flushDeletes();
        QCOMPARE(lastClosed.count(), 0);
    }

    void closeImageHighlightsUnderTheMouse()
    {
        QCOMPARE(show(QStringLiteral("Hover"), QStringLiteral("close image"), false), result::Ok);
        QWidget* alert = theAlert();
        auto* closeImage = alert->findChild<QLabel*>(QStringLiteral("btnClose"));
        auto* resting = alert->findChild<QLabel*>(QStringLiteral("imgClose"));
        auto* over = alert->findChild<QLabel*>(QStringLiteral("imgCloseOver"));
        QVERIFY(closeImage && resting && over);
        QVERIFY(!resting->isVisible() && !over->isVisible());
        QVERIFY(resting->pixmap().toImage() != over->pixmap().toImage());
        QCOMPARE(closeImage->pixmap().toImage(), resting->pixmap().toImage());
        QTest::mouseMove(closeImage, QPoint(8, 8));
        QTRY_COMPARE(closeImage->pixmap().toImage(), over->pixmap().toImage());
        QTest::mouseMove(alert, QPoint(150, 165)); // the free face
        QTRY_COMPARE(closeImage->pixmap().toImage(), resting->pixmap().toImage());
        QTest::mouseMove(closeImage, QPoint(8, 8));
        QTRY_COMPARE(closeImage->pixmap().toImage(), over->pixmap().toImage());
        QTest::mouseMove(alert->findChild<QWidget*>(QStringLiteral("imgBell")), QPoint(50, 50));
        QTRY_COMPARE(closeImage->pixmap().toImage(), resting->pixmap().toImage());
    }

    void closeButtonRestsOnTheFace()
    {
        QCOMPARE(show(QStringLiteral("Hover"), QStringLiteral("button"), false), result::Ok);
        QWidget* alert = theAlert();
        auto* button = alert->findChild<QAbstractButton*>(QStringLiteral("cmbClose"));
        QCOMPARE(button->property("look").toInt(), 0);
        QTest::mouseMove(button, QPoint(10, 10));
        QTRY_COMPARE(button->property("look").toInt(), 1);
        QTest::mouseMove(alert, QPoint(150, 165));
        QTRY_COMPARE(button->property("look").toInt(), 0);
    }

    void dragging_data()
    {
        QTest::addColumn<QString>("pressOn");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("moves");
        QTest::newRow("title strip label") << "lblTitleBar" << QPoint(20, 6) << true;
        QTest::newRow("free face") << "" << QPoint(150, 165) << true;
        QTest::newRow("button bar") << "" << QPoint(120, 200) << true;
        QTest::newRow("name label") << "lblReminderName" << QPoint(20, 8) << false;
        QTest::newRow("message label") << "lblReminderMsg" << QPoint(20, 8) << false;
    }
    void dragging()
    {
        QFETCH(QString, pressOn);
        QFETCH(QPoint, at);
        QFETCH(bool, moves);
        QCOMPARE(show(QStringLiteral("Drag"), QStringLiteral("me around"), false), result::Ok);
        QWidget* alert = theAlert();
        QWidget* target = pressOn.isEmpty() ? alert : alert->findChild<QWidget*>(pressOn);
        QVERIFY(target);
        if (!pressOn.isEmpty())
            QCOMPARE(alert->childAt(target->mapTo(alert, at)), target);
        else
            QCOMPARE(alert->childAt(at), nullptr);
        const QPoint start = alert->pos();
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseMove(target, at + QPoint(40, 25));
        QTest::mouseRelease(target, Qt::LeftButton, {}, at + QPoint(40, 25));
        QCOMPARE(alert->pos(), moves ? start + QPoint(40, 25) : start);
        QVERIFY(alert->isVisible());
    }

    void longTextsStayInsideTheirPlaces()
    {
        const QString longName =
            QStringLiteral("A reminder name far too long to fit on the heading of the alert");
        QString longMessage;
        for (int i = 0; i < 300; ++i)
            longMessage += QStringLiteral("word%1 ").arg(i);
        longMessage += QString(2000, QLatin1Char('x')); // one word longer than any line
        QCOMPARE(show(longName, longMessage, true), result::Ok);
        QWidget* alert = theAlert();
        QCOMPARE(alert->size(), QSize(353, 219));

        QWidget* name = alert->findChild<QWidget*>(QStringLiteral("lblReminderName"));
        QCOMPARE(name->property("text").toString(), longName);
        QVERIFY(name->property("elided").toBool());
        QCOMPARE(name->toolTip(), longName);

        auto* view = alert->findChild<QAbstractScrollArea*>(QStringLiteral("msgReminderMsg"));
        QWidget* message = alert->findChild<QWidget*>(QStringLiteral("lblReminderMsg"));
        QVERIFY(view && message);
        QCOMPARE(message->property("text").toString(), longMessage);
        // The area keeps its place left of the bell and above the button bar, and scrolls.
        const QRect area(view->mapTo(alert, QPoint(0, 0)), view->size());
        const QWidget* bell = alert->findChild<QWidget*>(QStringLiteral("imgBell"));
        QVERIFY(!area.intersects(bell->geometry()));
        QVERIFY(area.bottom() < alert->findChild<QWidget*>(QStringLiteral("cmbClose"))->geometry().top());
        QVERIFY(view->verticalScrollBar()->isVisible());
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        QVERIFY(message->width() <= view->viewport()->width());
        QVERIFY(message->height() > view->height());

        // A short text afterwards fits again: no scroll bar, no elision.
        QCOMPARE(show(QStringLiteral("Short"), QStringLiteral("Fits."), false), result::Ok);
        QVERIFY(!view->verticalScrollBar()->isVisible());
        QVERIFY(!name->property("elided").toBool());
        QCOMPARE(name->toolTip(), QString());
    }

    void markupIsShownAsText()
    {
        const QString message = QStringLiteral("<b>not bold</b> & <img src=x>");
        QCOMPARE(show(QStringLiteral("<i>name</i>"), message, false), result::Ok);
        QWidget* alert = theAlert();
        QCOMPARE(textOf(alert, "lblReminderMsg"), message);
        QCOMPARE(textOf(alert, "lblReminderName"), QStringLiteral("<i>name</i>"));
    }

    void argumentsAreNotChanged()
    {
        QString title = QStringLiteral("Title");
        QString message = QStringLiteral("Message");
        dorlisk::VariantBool error = dorlisk::VariantTrue;
        QCOMPARE(m_alert->ShowAlert(title, message, error), result::Ok);
        QCOMPARE(title, QStringLiteral("Title"));
        QCOMPARE(message, QStringLiteral("Message"));
        QCOMPARE(error, dorlisk::VariantTrue);
    }

    void lateBoundCallShowsTheAlert()
    {
        auto dispatch = m_alert.query<IDispatch>(IID_IDispatch);
        QVERIFY(dispatch);
        const QString name = QStringLiteral("showalert");
        DispId id = 0;
        QCOMPARE(dispatch->GetIDsOfNames(IID_IUnknown, &name, 1, 0, &id), result::Ok);
        QCOMPARE(id, dorlisk::DISPID_ShowAlert);
        QVariantList arguments{QStringLiteral("Late"), QStringLiteral("bound"), true};
        QCOMPARE(dispatch->Invoke(id, IID_IUnknown, 0, &arguments, nullptr), result::Ok);
        QWidget* alert = theAlert();
        QVERIFY(alert);
        QCOMPARE(textOf(alert, "lblReminderName"), QStringLiteral("Late"));
        QVERIFY(shown(alert, "imgError"));

        QVariantList tooFew{QStringLiteral("x")};
        QCOMPARE(dispatch->Invoke(id, IID_IUnknown, 0, &tooFew, nullptr), result::DispBadParamCount);
        QCOMPARE(dispatch->Invoke(0x1234, IID_IUnknown, 0, &arguments, nullptr), result::DispMemberNotFound);
        const QString unknown = QStringLiteral("HideAlert");
        QCOMPARE(dispatch->GetIDsOfNames(IID_IUnknown, &unknown, 1, 0, &id), result::DispUnknownName);
    }

    void interfacesOfTheObject()
    {
        QVERIFY(m_alert.query<IUnknown>(IID_IUnknown));
        QVERIFY(m_alert.query<_AlertMsg>(dorlisk::IID__AlertMsg));
        auto errors = m_alert.query<ISupportErrorInfo>(IID_ISupportErrorInfo);
        QVERIFY(errors);
        QCOMPARE(errors->InterfaceSupportsErrorInfo(dorlisk::IID__AlertMsg), result::Ok);
        QVERIFY(!m_alert.query<IClassFactory>(IID_IClassFactory));

        QLibrary library(m_libraryPath);
        auto entry = reinterpret_cast<DllGetClassObjectFunction>(library.resolve("DllGetClassObject"));
        QVERIFY(entry);
        void* object = reinterpret_cast<void*>(0x1);
        QCOMPARE(entry(IID_IUnknown, IID_IClassFactory, &object), result::ClassNotAvailable);
        QCOMPARE(object, nullptr);
        ComPtr<IClassFactory> factory;
        QCOMPARE(entry(dorlisk::CLSID_AlertMsg, IID_IClassFactory, factory.put()), result::Ok);
        ComPtr<IUnknown> outer = m_alert.query<IUnknown>(IID_IUnknown);
        QCOMPARE(factory->CreateInstance(outer.get(), IID_IUnknown, &object), result::NoAggregation);
        QCOMPARE(factory->CreateInstance(nullptr, IID_IClassFactory, &object), result::NoInterface);
        QCOMPARE(object, nullptr);
    }

    void callFromAnotherThreadFailsWithErrorInfo()
    {
        HResult hr = result::Ok;
        std::optional<ErrorInfo> info;
        _AlertMsg* alert = m_alert.get();
        QThread* other = QThread::create([&] {
            hr = dorlisk::showAlert(alert, QStringLiteral("x"), QStringLiteral("y"), false);
            info = takeErrorInfo();
        });
        other->start();
        QVERIFY(other->wait(60000));
        delete other;
        QCOMPARE(hr, result::WrongThread);
        QVERIFY(info.has_value());
        QCOMPARE(info->number, result::WrongThread);
        QCOMPARE(info->source, QStringLiteral("Dorlisk"));
        QVERIFY(!info->description.isEmpty());
        QVERIFY(alertWindows().isEmpty());
        // Nothing was left for the user-interface thread.
        QVERIFY(!takeErrorInfo().has_value());
    }

    void registrationIsWrittenAndRemoved()
    {
        // Something else of the user's that must survive.
        const QString otherKey =
            QStringLiteral("Software\\Classes\\CLSID\\{11111111-2222-3333-4444-555555555555}");
        QVERIFY(
            platform::Registry::setValue(Hive::CurrentUser, otherKey, QString(),
                                         {platform::RegistryType::Text, QStringLiteral("Other") + QChar(0)}));

        // A copy of the library elsewhere registers its own path.
        QTemporaryDir folder;
        const QString copy = folder.filePath(QFileInfo(m_libraryPath).fileName());
        QVERIFY(QFile::copy(m_libraryPath, copy));
        QLibrary library(copy);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        auto registerServer =
            reinterpret_cast<DllRegisterServerFunction>(library.resolve("DllRegisterServer"));
        auto unregisterServer =
            reinterpret_cast<DllUnregisterServerFunction>(library.resolve("DllUnregisterServer"));
        QVERIFY(registerServer && unregisterServer);

        QCOMPARE(registerServer(), result::Ok);
        const QString canonicalCopy = QFileInfo(copy).canonicalFilePath();
        QCOMPARE(registryText(kClassKey + QStringLiteral("\\InprocServer32"), QString()), canonicalCopy);
        QCOMPARE(
            registryText(kClassKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
            QStringLiteral("Apartment"));
        QCOMPARE(registryText(kClassKey + QStringLiteral("\\ProgID"), QString()),
                 QStringLiteral("Dorlisk.AlertMsg"));
        QCOMPARE(registryText(kClassKey + QStringLiteral("\\TypeLib"), QString()),
                 QStringLiteral("{04E133A0-C544-4639-B3DF-CF8717A8400E}"));
        QCOMPARE(registryText(kProgIdKey + QStringLiteral("\\CLSID"), QString()),
                 QStringLiteral("{D402C7EF-9359-469B-9E01-C66643ABD378}"));
        QCOMPARE(registryText(kTypeLibKey + QStringLiteral("\\1.0"), QString()), QStringLiteral("Dorlisk"));
        QCOMPARE(registryText(kInterfaceKey, QString()), QStringLiteral("_AlertMsg"));
        QCOMPARE(registryText(kInterfaceKey + QStringLiteral("\\TypeLib"), QStringLiteral("Version")),
                 QStringLiteral("1.0"));
        // The stored text carries its terminator, as the registry keeps text.
        QVERIFY(
            platform::Registry::queryValue(Hive::CurrentUser, kClassKey, QString())->data.endsWith(QChar(0)));

        // Activation now takes the registered library.
        QCOMPARE(serverLibraryPath(dorlisk::CLSID_AlertMsg, QString::fromLatin1(dorlisk::kLibraryName)),
                 canonicalCopy);

        QCOMPARE(unregisterServer(), result::Ok);
        for (const QString& key : {kClassKey, kProgIdKey, kInterfaceKey, kTypeLibKey})
            QVERIFY2(!platform::Registry::keyExists(Hive::CurrentUser, key), qPrintable(key));
        QCOMPARE(registryText(otherKey, QString()), QStringLiteral("Other"));
        // Unregistering twice is harmless.
        QCOMPARE(unregisterServer(), result::Ok);
        QCOMPARE(serverLibraryPath(dorlisk::CLSID_AlertMsg, QString::fromLatin1(dorlisk::kLibraryName)),
                 m_libraryPath);
        QVERIFY(library.unload());
    }

    // Last: releases the object and unloads the library.
    void libraryStaysWhileAnythingLives()
    {
        QCOMPARE(canUnloadNow(), result::False); // the object lives
        QCOMPARE(show(QStringLiteral("Last"), QStringLiteral("alert"), false), result::Ok);
        m_alert.reset();
        QCOMPARE(canUnloadNow(), result::False); // the window lives
        QCOMPARE(freeUnusedLibraries(), 0);
        QCOMPARE(loadedLibraryCount(), 1);
        theAlert()->close();
        QCOMPARE(canUnloadNow(), result::False); // closed, not yet destroyed
        flushDeletes();
        QCOMPARE(canUnloadNow(), result::Ok);

        // A lock holds it too.
        ComPtr<IClassFactory> factory;
        QCOMPARE(getClassObject(dorlisk::CLSID_AlertMsg, IID_IClassFactory, factory.put(),
                                QString::fromLatin1(dorlisk::kLibraryName)),
                 result::Ok);
        QCOMPARE(factory->LockServer(true), result::Ok);
        factory.reset();
        QCOMPARE(canUnloadNow(), result::False);
        QCOMPARE(getClassObject(dorlisk::CLSID_AlertMsg, IID_IClassFactory, factory.put(),
                                QString::fromLatin1(dorlisk::kLibraryName)),
                 result::Ok);
        QCOMPARE(factory->LockServer(false), result::Ok);
        factory.reset();
        QCOMPARE(canUnloadNow(), result::Ok);

        QCOMPARE(freeUnusedLibraries(), 1);
        QCOMPARE(loadedLibraryCount(), 0);

        // And it comes back when needed again.
        m_alert = dorlisk::createAlertMsg();
        QVERIFY(m_alert);
        QCOMPARE(show(QStringLiteral("Again"), QStringLiteral("reloaded"), false), result::Ok);
        QVERIFY(theAlert());
        theAlert()->close();
        flushDeletes();
        m_alert.reset();
        QCOMPARE(freeUnusedLibraries(), 1);
    }
};

KELDRO_TEST_MAIN(TestDorlisk)
#include "tst_dorlisk.moc"
