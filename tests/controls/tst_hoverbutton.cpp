/*
 * Tests a custom button widget and the helper that, once installed on a window, sends buttons back
 * to their resting look when the mouse reaches the bare window surface. Most tests build a fresh
 * Window fixture that is shown and exposed before any grab or input. Tests that send keys also
 * activate the window first. The button's three looks are checked through look(), through
 * lookChanged and related signals, and by comparing grabbed images. Clicks come from the mouse,
 * from Return, Enter and Space on the focused button, from performClick and from Alt access
 * letters; two tests delete the window from inside the click handler.
 */
#include "controls/HoverButton.h"
#include "controls/RestingOnSurface.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QWidget>

using controls::HoverButton;
using controls::RestingOnSurface;
using Look = HoverButton::Look;

// Lets Qt::Key be a data column read by QFETCH.
Q_DECLARE_METATYPE(Qt::Key)

namespace {

// A small window with two buttons and a label, as the program's windows are laid out.
struct Window
{
    // Parent of the buttons and label, so they are deleted with it.
    QWidget window;
    HoverButton* close = nullptr;
    HoverButton* other = nullptr;
    QLabel* message = nullptr;

    // Close sits at x 200–280, y 160–184, Back at x 100–180 on the same row, and the label covers
    // x 10–210, y 10–50. A point such as (20, 100) therefore hits only the bare window.
    Window()
    {
        window.resize(300, 200);
        close = new HoverButton(&window);
        close->setObjectName(QStringLiteral("cmbClose"));
        close->setCaption(QStringLiteral("&Close"));
        close->setGeometry(200, 160, 80, 24);
        other = new HoverButton(&window);
        other->setObjectName(QStringLiteral("cmbOther"));
        other->setCaption(QStringLiteral("&Back"));
        other->setGeometry(100, 160, 80, 24);
        message = new QLabel(QStringLiteral("A message"), &window);
        message->setGeometry(10, 10, 200, 40);
        // The reset is installed on the whole window, after its children exist.
        RestingOnSurface::install(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// grab() renders the widget into a pixmap, so the pixel is read in the widget's own coordinates.
QColor pixel(QWidget* widget, QPoint at)
{
    return widget->grab().toImage().pixelColor(at);
}

} // namespace

class TestHoverButton : public QObject
{
    Q_OBJECT

private slots:
    void startsRestingWithWhiteFace()
    {
        Window w;
        QCOMPARE(w.close->look(), Look::Resting);
        // (4, 12) is inside the face, off the border and the caption.
        QCOMPARE(pixel(w.close, QPoint(4, 12)), QColor(Qt::white));
        QCOMPARE(w.close->caption(), QStringLiteral("&Close"));
    }

    void looksFollowOperations()
    {
        Window w;
        QSignalSpy looks(w.close, &HoverButton::lookChanged);
        const QImage resting = w.close->grab().toImage();
        w.close->showHover();
        QCOMPARE(w.close->look(), Look::Hover);
        const QImage hover = w.close->grab().toImage();
        w.close->showPressed();
        QCOMPARE(w.close->look(), Look::Pressed);
        const QImage pressed = w.close->grab().toImage();
        w.close->showResting();
        QCOMPARE(w.close->look(), Look::Resting);
        // Three changes, so three lookChanged signals; resting to hover is counted as well.
        QCOMPARE(looks.count(), 3);
        // Each look is drawn differently, and resting draws as it did before.
        QVERIFY(resting != hover);
        QVERIFY(hover != pressed);
        QVERIFY(resting != pressed);
        // Going back to resting must redraw the very same image as the first grab.
        QCOMPARE(w.close->grab().toImage(), resting);
    }

    void borderIsDrawnOnlyWhenAsked()
    {
        Window w;
        // Middle of the top row, where a border would be drawn.
        const QPoint edge(w.close->width() / 2, 0);
        QCOMPARE(pixel(w.close, edge), QColor(Qt::white));
        w.close->setShowBorder(true);
        QVERIFY(pixel(w.close, edge) != QColor(Qt::white));
    }

    void clickRunsCommand()
    {
        Window w;
        QSignalSpy clicks(w.close, &HoverButton::clicked);
        QTest::mouseClick(w.close, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(clicks.count(), 1);
        w.close->performClick();
        QCOMPARE(clicks.count(), 2);
        w.close->setEnabled(false);
        // A disabled button ignores performClick, so the count stays at 2.
        w.close->performClick();
        QCOMPARE(clicks.count(), 2);
    }

    void pressThenReleaseElsewhereRunsNothing()
    {
        Window w;
        QSignalSpy clicks(w.close, &HoverButton::clicked);
        QTest::mousePress(w.close, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(w.close->look(), Look::Pressed);
        QTest::mouseMove(&w.window, QPoint(20, 100));
        // A release over the window surface must not count as a click on the button.
        QTest::mouseRelease(&w.window, Qt::LeftButton, {}, QPoint(20, 100));
        // The release arrives at the button that holds the mouse; outside it, nothing runs.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-150, -60),
                            w.close->mapToGlobal(QPointF(-150, -60)), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w.close, &release);
        QCOMPARE(clicks.count(), 0);
        // A press without a release over the button also drops the pressed look.
        QCOMPARE(w.close->look(), Look::Resting);
    }

    void accessLetterClicks_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("clicksOnClose");
        QTest::addColumn<int>("clicksOnOther");
        QTest::newRow("Alt+C closes") << "&Close" << Qt::Key_C << 1 << 0;
        // Back owns the letter B through its caption "&Back", so only it clicks.
        QTest::newRow("Alt+B goes back") << "&Close" << Qt::Key_B << 0 << 1;
        // Without '&' there is no access letter, so Alt+C does nothing.
        QTest::newRow("no access letter") << "Close" << Qt::Key_C << 0 << 0;
    }
    void accessLetterClicks()
    {
        QFETCH(QString, caption);
        QFETCH(Qt::Key, key);
        QFETCH(int, clicksOnClose);
        QFETCH(int, clicksOnOther);
        Window w;
        // Alt shortcuts reach only the active window, so the test waits for activation first.
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.close->setCaption(caption);
        QSignalSpy closeClicks(w.close, &HoverButton::clicked);
        QSignalSpy otherClicks(w.other, &HoverButton::clicked);
        QTest::keyClick(&w.window, key, Qt::AltModifier);
        QCOMPARE(closeClicks.count(), clicksOnClose);
        QCOMPARE(otherClicks.count(), clicksOnOther);
    }

    void accessLetterIsUnderlined()
    {
        Window w;
        const QImage withLetter = w.close->grab().toImage();
        w.close->setCaption(QStringLiteral("Close"));
        // Removing '&' removes the underline under C, so the image must change.
        QVERIFY(w.close->grab().toImage() != withLetter);
    }

    void hoverThenSurfaceGoesResting_data()
    {
        QTest::addColumn<QPoint>("over");
        QTest::addColumn<Look>("expected");
        QTest::newRow("window surface") << QPoint(20, 100) << Look::Resting;
        // (20, 20) is inside the label, which is treated as a control, so the hover look stays.
        QTest::newRow("plain label counts as a control") << QPoint(20, 20) << Look::Hover;
    }
    void hoverThenSurfaceGoesResting()
    {
        QFETCH(QPoint, over);
        QFETCH(Look, expected);
        Window w;
        // The label reaches the window only through the event filter; keep the button's hover
        // look by not letting it see its own leave event.
        QSignalSpy hovered(w.close, &HoverButton::hovered);
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), w.close->mapToGlobal(QPointF(10, 10)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // Sent straight to the button, so it gets the move without the window seeing a leave.
        QApplication::sendEvent(w.close, &move);
        QCOMPARE(w.close->look(), Look::Hover);
        QVERIFY(hovered.count() >= 1);
        // The second button is also hovering, so one surface move must reset both.
        w.other->showHover();
        QMouseEvent surfaceMove(QEvent::MouseMove, QPointF(over), w.window.mapToGlobal(QPointF(over)),
                                Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&w.window, &surfaceMove);
        QCOMPARE(w.close->look(), expected);
        QCOMPARE(w.other->look(), expected);
    }

    void extraSurfaceResets()
    {
        QWidget window;
        auto* button = new HoverButton(&window);
        auto* label = new QLabel(QStringLiteral("message"), &window);
        label->setGeometry(0, 40, 100, 20);
        // install returns the helper, and addSurface makes moves over the label reset buttons as
        // the bare window does. The window is never shown here; events are sent directly.
        RestingOnSurface::install(&window)->addSurface(label);
        button->showHover();
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QCOMPARE(button->look(), Look::Resting);
    }

    void realMouseMovesFromButtonToSurface()
    {
        Window w;
        QTest::mouseMove(w.close, QPoint(10, 10));
        // Real moves arrive through the event loop, so QTRY_COMPARE waits for the look to change.
        QTRY_COMPARE(w.close->look(), Look::Hover);
        QTest::mouseMove(&w.window, QPoint(20, 100));
        QTRY_COMPARE(w.close->look(), Look::Resting);
    }

    void tabbingAwayGoesResting()
    {
        Window w;
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.other->setFocus();
        w.other->showHover();
        QSignalSpy lost(w.other, &HoverButton::focusLost);
        // Tab moves focus from Back to another widget, emitting focusLost once and dropping the
        // hover look.
        QTest::keyClick(w.other, Qt::Key_Tab);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(w.other->look(), Look::Resting);
        QVERIFY(!w.other->hasFocus());
    }

    void keyDownReportsKey()
    {
        Window w;
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.close->setFocus();
        QSignalSpy keys(w.close, &HoverButton::keyDown);
        QTest::keyClick(w.close, Qt::Key_Return, Qt::ShiftModifier);
        // Shift goes down first, then Return with Shift held.
        QCOMPARE(keys.count(), 2);
        QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_Shift));
        QCOMPARE(keys.at(1).at(0).toInt(), int(Qt::Key_Return));
        // The second argument of keyDown carries the modifiers held with the key.
        QCOMPARE(keys.at(1).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    }

    void keysOnTheFocusedButton_data()
    {
        QTest::addColumn<Qt::Key>("key");
        // Modifiers are kept as int and turned back into flags when the key is sent.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        const int none = Qt::NoModifier;
        QTest::newRow("Return") << Qt::Key_Return << none << 1;
        // The keypad Enter comes with KeypadModifier, as a real keypad sends it, and still clicks.
        QTest::newRow("keypad Enter") << Qt::Key_Enter << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Space") << Qt::Key_Space << none << 1;
        // Return with Shift or Ctrl held does not click.
        QTest::newRow("Shift+Return") << Qt::Key_Return << int(Qt::ShiftModifier) << 0;
        QTest::newRow("Ctrl+Return") << Qt::Key_Return << int(Qt::ControlModifier) << 0;
        QTest::newRow("a letter") << Qt::Key_X << none << 0;
        QTest::newRow("Escape") << Qt::Key_Escape << none << 0;
    }

    void keysOnTheFocusedButton()
    {
        QFETCH(Qt::Key, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        Window w;
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.close->setFocus(Qt::TabFocusReason);
        QSignalSpy closeClicked(w.close, &HoverButton::clicked);
        QSignalSpy otherClicked(w.other, &HoverButton::clicked);
        QTest::keyClick(w.close, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(closeClicked.count(), clicks);
        QCOMPARE(otherClicked.count(), 0);
    }

    void heldEnterPressesOnce()
    {
        Window w;
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.close->setFocus(Qt::TabFocusReason);
        QSignalSpy clicked(w.close, &HoverButton::clicked);
        QTest::sendKeyEvent(QTest::Press, w.close, Qt::Key_Return, QString(), Qt::NoModifier);
        for (int i = 0; i < 3; ++i) {
            // The last argument marks these as autorepeat presses, which must not click again.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(w.close, &repeat);
        }
        QTest::sendKeyEvent(QTest::Release, w.close, Qt::Key_Return, QString(), Qt::NoModifier);
        // One press, three repeats and one release make exactly one click.
        QCOMPARE(clicked.count(), 1);
    }

    void enterMayDeleteTheWindow()
    {
        // Made on the heap so the click handler can delete the window and its button.
        auto* window = new QWidget;
        auto* button = new HoverButton(window);
        button->resize(80, 24);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        button->setFocus(Qt::TabFocusReason);
        // QPointer turns null when the window is deleted; the test passes only if Return's
        // handling comes back without crashing after the delete.
        QPointer<QWidget> guard(window);
        connect(button, &HoverButton::clicked, window, [window] { delete window; });
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY(guard.isNull());
    }

    void focusedButtonShowsItsFocus()
    {
        Window w;
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.close->setFocus(Qt::TabFocusReason);
        const QImage focused = w.close->grab().toImage();
        w.other->setFocus(Qt::TabFocusReason);
        const QImage unfocused = w.close->grab().toImage();
        // The look stays Resting either way, so the difference between the images comes from focus
        // alone.
        QCOMPARE(w.close->look(), Look::Resting);
        QVERIFY2(focused != unfocused, "the focused button looks like one without the focus");
    }

    void clickHandlerMayDeleteTheWindow()
    {
        auto* window = new QWidget;
        auto* button = new HoverButton(window);
        button->resize(80, 24);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QPointer<QWidget> guard(window);
        // Same as the Return case, but the click comes from the mouse release.
        connect(button, &HoverButton::clicked, window, [window] { delete window; });
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(guard.isNull());
    }

    void pictureIsDrawn()
    {
        Window w;
        const QImage before = w.other->grab().toImage();
        QPixmap red(16, 16);
        red.fill(Qt::red);
        w.other->setPicture(QIcon(red));
        const QImage after = w.other->grab().toImage();
        QVERIFY(before != after);
        bool sawRed = false;
        // Scans the middle row for a pure red pixel, which only the red 16×16 picture can supply.
        for (int x = 0; x < after.width() && !sawRed; ++x)
            sawRed = after.pixelColor(x, after.height() / 2) == QColor(Qt::red);
        QVERIFY(sawRed);
    }
};

KELDRO_TEST_MAIN(TestHoverButton)
#include "tst_hoverbutton.moc"
