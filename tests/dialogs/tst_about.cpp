/*
 * Checks the about window through its public accessors. A freshly built window is checked for its
 * fixed size, tool-window flags, version line, link label and three pictures. Shown instances are
 * then driven with simulated mouse and keyboard input. The link test counts linkClicked emissions
 * for each gesture in a table, and the closing test holds the window in a QPointer so its deletion
 * can be awaited. Tests that keep the window on the stack switch off deletion on close first.
 */
#include "app/dialogs/Artwork.h"
#include "app/dialogs/PictureLabel.h"
#include "app/dialogs/frmAbout.h"
#include "controls/HoverButton.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

using dialogs::frmAbout;

namespace {

// Passed to every window here; the link text, the stored address and the clicked signal's argument
// are all compared against it.
const QString kHomePage = QStringLiteral("https://www.example.com");

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void layoutAndTexts()
    {
        frmAbout about(kHomePage);
        QCOMPARE(about.windowTitle(), QStringLiteral("About Keldro Reminder"));
        // The window has an exact pixel size, so any layout change that resizes it fails here.
        QCOMPARE(about.size(), QSize(331, 286));
        QVERIFY(about.windowFlags().testFlag(Qt::Tool));
        QVERIFY(about.testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(about.windowModality(), Qt::NonModal);

        // Built from the running program's version numbers when the window loads.
        QCOMPARE(about.versionLabel()->text(), QStringLiteral("Version 3.0.0.293"));
        QVERIFY(about.versionLabel()->font().italic());
        // The version label must lie wholly inside the window and be wide enough that its text is
        // never clipped.
        QVERIFY(about.rect().contains(about.versionLabel()->geometry()));
        // Wide enough for the whole line.
        QVERIFY(about.versionLabel()->fontMetrics().horizontalAdvance(about.versionLabel()->text()) <=
                about.versionLabel()->width());

        QLabel* link = about.linkLabel();
        QCOMPARE(link->text(), kHomePage);
        QCOMPARE(about.linkAddress(), kHomePage);
        // The address is also kept in a dynamic "Tag" property on the label, apart from
        // linkAddress(), and both must agree.
        QCOMPARE(link->property("Tag").toString(), kHomePage);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(link->fontMetrics().horizontalAdvance(link->text()) <= link->width());

        QCOMPARE(about.closeButton()->caption(), QStringLiteral("&Close"));
        QCOMPARE(about.closeButton()->look(), controls::HoverButton::Look::Resting);

        const QList<dialogs::PictureLabel*> pictures = about.findChildren<dialogs::PictureLabel*>();
        // Exactly three pictures are expected, and each name must resolve through Artwork and
        // render non-null at its label's own size.
        QCOMPARE(pictures.size(), 3);
        for (dialogs::PictureLabel* picture : pictures) {
            QVERIFY2(dialogs::Artwork::exists(picture->picture()), qPrintable(picture->picture()));
            QVERIFY(!dialogs::Artwork::pixmap(picture->picture(), picture->size()).isNull());
        }
    }

    // Each row names a gesture and how many times linkClicked must fire; link() maps the gesture
    // string onto simulated input.
    void link_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("opens");
        QTest::newRow("click") << "click" << 1;
        // A press on the link released 40 pixels past its bottom-right corner must not count, so
        // the signal has to depend on where the button is let go.
        QTest::newRow("pressed on it, released elsewhere") << "drag-off" << 0;
        QTest::newRow("Enter with the keyboard focus") << "enter" << 1;
        // A click on the version line, outside the link, must not emit.
        QTest::newRow("click on the version line") << "version" << 0;
    }

    void link()
    {
        QFETCH(QString, gesture);
        QFETCH(int, opens);
        frmAbout about(kHomePage);
        // The window lives on the stack, so deletion on close is turned off so that no close can
        // delete a stack object.
        about.setAttribute(Qt::WA_DeleteOnClose, false);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // The spy is attached after the window is exposed, so only the gesture below is counted.
        QSignalSpy clicked(&about, &frmAbout::linkClicked);
        QLabel* link = about.linkLabel();
        if (gesture == QLatin1String("click")) {
            QTest::mouseClick(link, Qt::LeftButton);
        } else if (gesture == QLatin1String("drag-off")) {
            QTest::mousePress(link, Qt::LeftButton);
            QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 40, link->height() + 40));
        } else if (gesture == QLatin1String("enter")) {
            // keyClick sends to the widget it is given, so the label needs the focus for Return to
            // reach it as a real key press would.
            link->setFocus(Qt::TabFocusReason);
            QTest::keyClick(link, Qt::Key_Return);
        } else {
            QTest::mouseClick(&about, Qt::LeftButton, {}, about.versionLabel()->geometry().center());
        }
        QCOMPARE(clicked.size(), opens);
        if (opens)
            QCOMPARE(clicked.first().first().toString(), kHomePage);
    }

    void closingDestroys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close button") << "button";
        QTest::newRow("access letter") << "alt-c";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Enter on the focused Close button") << "enter";
        QTest::newRow("Space on the focused Close button") << "space";
        QTest::newRow("window closed") << "window";
    }

    void closingDestroys()
    {
        QFETCH(QString, how);
        // Held on the heap in a QPointer, which turns null once the window deletes itself on
        // close.
        QPointer<frmAbout> about = new frmAbout(kHomePage);
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.data()));
        if (how == QLatin1String("button"))
            QTest::mouseClick(about->closeButton(), Qt::LeftButton);
        else if (how == QLatin1String("alt-c"))
            QTest::keyClick(about.data(), Qt::Key_C, Qt::AltModifier);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(about.data(), Qt::Key_Escape);
        else if (how == QLatin1String("enter") || how == QLatin1String("space")) {
            // The window must be active before the focus check, or no widget holds the keyboard
            // focus.
            about->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(about.data()));
            // The window opens with the keyboard on its Close button.
            QCOMPARE(QApplication::focusWidget(), about->closeButton());
            QTest::keyClick(about->closeButton(),
                            how == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Space);
        } else
            about->close();
        // Deletion on close is deferred to the event loop, so QTRY_VERIFY keeps processing events
        // until the pointer is null or the wait times out.
        QTRY_VERIFY(!about);
    }

    void surfaceRestsTheCloseButton()
    {
        frmAbout about(kHomePage);
        about.setAttribute(Qt::WA_DeleteOnClose, false);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        controls::HoverButton* close = about.closeButton();
        // Hovering the button first puts it in its Hover look; QTRY waits because the look changes
        // through delivered events.
        QTest::mouseMove(close, close->rect().center());
        QTRY_COMPARE(close->look(), controls::HoverButton::Look::Hover);
        // Over the window's own surface, right of the banner and above the button.
        QTest::mouseMove(&about, QPoint(226, 232));
        // Moving off the button onto the plain window surface must bring back the Resting look.
        QTRY_COMPARE(close->look(), controls::HoverButton::Look::Resting);
    }
};

KELDRO_TEST_MAIN(TestAbout)
#include "tst_about.moc"
