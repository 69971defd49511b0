/*
 * Checks the helpers that alerts rely on: finding the top visible ancestor of a widget, setting
 * window transparency and the top-most state, the error a failed top-most call raises, and the
 * registration entries that place the library in the registry. Each slot builds its own widgets on
 * the stack, so nothing carries over between tests. The data-driven slots take their start point,
 * shown state and expected result from rows.
 */
#include "alerts/RaisedError.h"
#include "alerts/Registration.h"
#include "alerts/modAPIs.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <memory>

using namespace dorlisk;
using platform::com::HResult;
namespace result = platform::com::result;

class TestAlertHelpers : public QObject
{
    Q_OBJECT

private slots:
    // A shown owner is the answer for any widget under it, whether a child, a grandchild or a
    // separate window it owns; with the owner hidden, the start itself comes back.
    void topVisibleAncestor_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("ownerShown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("window without owner") << "owner" << true << "owner";
        QTest::newRow("child of a shown window") << "child" << true << "owner";
        QTest::newRow("grandchild of a shown window") << "grandchild" << true << "owner";
        QTest::newRow("owned window, owner shown") << "owned" << true << "owner";
        QTest::newRow("owned window, owner hidden") << "owned" << false << "owned";
        QTest::newRow("child of a hidden window") << "child" << false << "child";
    }
    void topVisibleAncestor()
    {
        QFETCH(QString, start);
        QFETCH(bool, ownerShown);
        QFETCH(QString, expected);
        QWidget owner;
        owner.setObjectName(QStringLiteral("owner"));
        auto* child = new QWidget(&owner);
        child->setObjectName(QStringLiteral("child"));
        auto* grandchild = new QWidget(child);
        grandchild->setObjectName(QStringLiteral("grandchild"));
        auto* owned = new QWidget(&owner, Qt::Window);
        owned->setObjectName(QStringLiteral("owned"));
        if (ownerShown) {
            owner.show();
            QVERIFY(QTest::qWaitForWindowExposed(&owner));
        }
        // Every start but the owner is found by object name beneath it; the window created with
        // Qt::Window is still the owner's QObject child, so findChild reaches it.
        QWidget* from = start == QLatin1String("owner") ? &owner : owner.findChild<QWidget*>(start);
        QVERIFY(from);
        QWidget* found = modAPIs::FindTopVisibleAncestor(from);
        QVERIFY(found);
        QCOMPARE(found->objectName(), expected);
        // A null start must give null rather than crash.
        QCOMPARE(modAPIs::FindTopVisibleAncestor(nullptr), nullptr);
    }

    void transparency_data()
    {
        // Alpha is compared after scaling opacity back to 0–255 and rounding: 128 is stored as
        // about 0.502, and 0.502 × 255 rounds back to 128.
        QTest::addColumn<int>("alpha");
        QTest::newRow("opaque") << 255;
        QTest::newRow("the alert's level") << 220;
        QTest::newRow("half") << 128;
        QTest::newRow("invisible") << 0;
    }
    void transparency()
    {
        QFETCH(int, alpha);
        QWidget window;
        auto* child = new QWidget(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Asked for a child, the level goes to its window.
        QVERIFY(modAPIs::SetWindowTransparency(child, static_cast<quint8>(alpha)));
        // Both the widget's opacity and its native window's opacity are checked, so a level set on
        // only one of them fails.
        QCOMPARE(qRound(window.windowOpacity() * 255), alpha);
        QCOMPARE(qRound(window.windowHandle()->opacity() * 255), alpha);
    }

    void transparencyNeedsAWindow()
    {
        // Never shown, this window has no native window yet; the call must fail without touching
        // the widget's opacity.
        QWidget hidden;
        auto* child = new QWidget(&hidden);
        QVERIFY(!modAPIs::SetWindowTransparency(child, 200));
        QCOMPARE(hidden.windowOpacity(), 1.0);
        QVERIFY(!modAPIs::SetWindowTransparency(nullptr, 200));
    }

    void topMostResults()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Setting answers 1 and clearing answers 0, so the result reports the requested state
        // rather than success.
        QCOMPARE(modAPIs::SetTopMostWindow(&window, true), 1);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible()); // placed in place, not hidden and re-created
        // Clearing succeeds and still answers 0.
        QCOMPARE(modAPIs::SetTopMostWindow(&window, false), 0);
        // Clearing must remove the hint from both the widget flags and the native window's flags.
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());
    }

    void topMostOnAWindowNotYetShown()
    {
        QWidget window;
        // Set before show, the hint has to reach the native window that is created when the widget
        // is first shown.
        QCOMPARE(modAPIs::SetTopMostWindow(&window, true), 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void topMostFailureCarriesTheTrail_data()
    {
        // Both a null window and a child that is not top level must throw RaisedError; any other
        // exception type escapes the catch and fails the test.
        QTest::addColumn<bool>("useChild");
        QTest::addColumn<bool>("topMost");
        QTest::newRow("no window, making top-most") << false << true;
        QTest::newRow("no window, clearing") << false << false;
        QTest::newRow("not a top-level window") << true << true;
    }
    void topMostFailureCarriesTheTrail()
    {
        QFETCH(bool, useChild);
        QFETCH(bool, topMost);
        QWidget window;
        auto* child = new QWidget(&window);
        try {
            modAPIs::SetTopMostWindow(useChild ? child : nullptr, topMost);
            QFAIL("no error was raised");
        } catch (const RaisedError& error) {
            QCOMPARE(error.number, result::InvalidArgument);
            QCOMPARE(error.source, QStringLiteral("Dorlisk+modAPIStuff/SetTopMostWindow"));
            QVERIFY(!error.description.isEmpty());
        }
    }

    void registrationNamesTheLibrary()
    {
        const QString path = QStringLiteral("/opt/keldro/libDorlisk.so");
        const QList<registration::Entry> entries = registration::entries(path);
        const auto find = [&](const QString& keyEnd, const QString& name) -> QString {
            for (const auto& entry : entries) {
                if (entry.keyPath.endsWith(keyEnd, Qt::CaseInsensitive) && entry.valueName == name)
                    return entry.text;
            }
            return QStringLiteral("<none>");
        };
        QCOMPARE(find(QStringLiteral("{D402C7EF-9359-469B-9E01-C66643ABD378}\\InprocServer32"), QString()),
                 path);
        QCOMPARE(find(QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
                 QStringLiteral("Apartment"));
        QCOMPARE(find(QStringLiteral("Classes\\Dorlisk.AlertMsg\\CLSID"), QString()),
                 QStringLiteral("{D402C7EF-9359-469B-9E01-C66643ABD378}"));
        // The help directory is the folder of the library path, without the file name.
        QCOMPARE(find(QStringLiteral("{04E133A0-C544-4639-B3DF-CF8717A8400E}\\1.0\\HELPDIR"), QString()),
                 QStringLiteral("/opt/keldro"));
        // Every key written lies within a key that unregistration removes.
        const QStringList owned = registration::ownedKeys();
        // An owned key covers itself and anything below it; the added backslash keeps a key ending
        // in Foo from covering a sibling ending in FooBar.
        for (const auto& entry : entries) {
            bool covered = false;
            for (const QString& key : owned)
                covered =
                    covered || entry.keyPath == key || entry.keyPath.startsWith(key + QLatin1Char('\\'));
            QVERIFY2(covered, qPrintable(entry.keyPath));
        }
        // An empty library path makes registration fail with SelfRegClass.
        QCOMPARE(registration::registerServer(QString()), result::SelfRegClass);
    }
};

KELDRO_TEST_MAIN(TestAlertHelpers)
#include "tst_alerthelpers.moc"
