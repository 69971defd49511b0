/*
 * Exercises the message box and the question window, both on stack instances and through the
 * blocking helpers showMessage and askQuestion. Those helpers only return once their dialog
 * closes, so each such test first registers a whenShown callback; it receives the shown dialog,
 * records its state and closes it by simulated input. Data tables cover keys, ways of closing,
 * owner blocking, marked-up texts and artwork scales. The shared QuestionConfirmed value is set
 * beforehand so the result must come from the answer given.
 */
#include "app/dialogs/Artwork.h"
#include "app/dialogs/MessageBoxes.h"
#include "app/dialogs/QuestionConfirmed.h"
#include "app/dialogs/frmMsgBox.h"
#include "app/dialogs/frmQuestion.h"
#include "controls/HoverButton.h"
#include "keldro/Version.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

using dialogs::frmMsgBox;
using dialogs::frmQuestion;

namespace {

using testsupport::ModalWatch;
using testsupport::whenShown;

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs every slot here as a test, and runs each one that has a _data companion once per
    // row of that table.
    void messageBoxShowsTheMessageWithItsCaption();
    void messageBoxKeys_data();
    void messageBoxKeys();
    void messageBoxOkButtonCloses();
    void messageBoxErrorIcon();
    void messageBoxGrowsForALongMessage();
    void showMessageReturnsWhenClosedWithEnter();
    void dialogsHoldOnlyTheirOwner_data();
    void dialogsHoldOnlyTheirOwner();
    void questionAnswers_data();
    void questionAnswers();
    void questionKeys_data();
    void questionKeys();
    void questionDefaultsAndCustomText();
    void questionGrowsForALongQuestion();
    void hostileTextsShowAsPlainText_data();
    void hostileTextsShowAsPlainText();
    void versionNumbersComeFromTheProject();
    void artworkRendersSharplyAtEachScale_data();
    void artworkRendersSharplyAtEachScale();
};

void TestDialogs::messageBoxShowsTheMessageWithItsCaption()
{
    frmMsgBox box;
    box.setMessage(QStringLiteral("Unable to save Reminders."));
    QCOMPARE(box.windowTitle(), QStringLiteral("Keldro Reminder"));
    QCOMPARE(box.message(), QStringLiteral("Unable to save Reminders."));
    QCOMPARE(box.okButton()->caption(), QStringLiteral("&OK"));
    // A short message leaves the box at its base size of 372 by 117.
    QCOMPARE(box.size(), QSize(372, 117));
    QCOMPARE(box.shownPicture(), frmMsgBox::kStandardPicture);
    QVERIFY(box.windowFlags().testFlag(Qt::Tool));
}

// Each row gives a key, its modifiers, whether the OK button or the box itself receives it, and
// whether the box must close.
void TestDialogs::messageBoxKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("focusOnButton");
    QTest::addColumn<bool>("closes");
    const int none = Qt::NoModifier;
    QTest::newRow("Return, button focused") << int(Qt::Key_Return) << none << true << true;
    QTest::newRow("Enter, button focused") << int(Qt::Key_Enter) << none << true << true;
    // Keypad Enter arrives as Key_Enter with KeypadModifier and must close the box just as Return
    // does.
    QTest::newRow("keypad Enter, button focused")
        << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << true;
    QTest::newRow("Return, box focused") << int(Qt::Key_Return) << none << false << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << true << true;
    QTest::newRow("Escape, box focused") << int(Qt::Key_Escape) << none << false << true;
    // Only Enter and Escape close the box: not Space on its button, not the marked letter of "&OK".
    QTest::newRow("Space, button focused") << int(Qt::Key_Space) << none << true << false;
    QTest::newRow("Alt+O") << int(Qt::Key_O) << int(Qt::AltModifier) << true << false;
    QTest::newRow("Alt+O, box focused") << int(Qt::Key_O) << int(Qt::AltModifier) << false << false;
    // Shift+Return is expected to leave the box open, so only unmodified or keypad Enter closes
    // it.
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true << false;
    QTest::newRow("letter") << int(Qt::Key_X) << none << true << false;
}

void TestDialogs::messageBoxKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, focusOnButton);
    QFETCH(bool, closes);

    frmMsgBox box;
    box.setMessage(QStringLiteral("Hello"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.activateWindow();
    QWidget* target = box.okButton();
    // Clearing the button's focus and sending to the box checks that Enter and Escape also work
    // when no button has the focus.
    if (!focusOnButton) {
        box.okButton()->clearFocus();
        target = &box;
    }
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Every closing key, Escape included, must leave the result Accepted.
    QCOMPARE(box.isVisible(), !closes);
    if (closes)
        QCOMPARE(box.result(), int(QDialog::Accepted));
}

void TestDialogs::messageBoxOkButtonCloses()
{
    frmMsgBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(box.okButton(), Qt::LeftButton);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

void TestDialogs::messageBoxErrorIcon()
{
    frmMsgBox box;
    // Switches the shown picture to the error one; the setting belongs to that box only.
    box.showErrorIcon();
    QCOMPARE(box.shownPicture(), frmMsgBox::kErrorPicture);
    // The next box starts again with the standard icon.
    frmMsgBox next;
    QCOMPARE(next.shownPicture(), frmMsgBox::kStandardPicture);
}

void TestDialogs::messageBoxGrowsForALongMessage()
{
    frmMsgBox box;
    // Twelve copies of a 34-character sentence give 408 characters, far more than one line at the
    // base width.
    const QString longText = QStringLiteral("A very long message that goes on. ").repeated(12);
    box.setMessage(longText);
    QVERIFY(box.height() > 117);
    // The label must be at least as tall as its wrapped text needs at its current width, so no
    // line is cut off.
    QVERIFY(box.messageLabel()->height() >= box.messageLabel()->heightForWidth(box.messageLabel()->width()));
    // The button stays below the message and inside the box.
    QVERIFY(box.okButton()->geometry().top() >= box.messageLabel()->geometry().bottom());
    QVERIFY(box.rect().contains(box.okButton()->geometry()));
}

void TestDialogs::showMessageReturnsWhenClosedWithEnter()
{
    QString seenMessage;
    QString seenPicture;
    // Kept in a named local so the watch lives across the blocking call; the callback records what
    // the box shows, then presses Return on OK so that showMessage returns.
    const auto watch = whenShown<frmMsgBox>([&](frmMsgBox* box) {
        seenMessage = box->message();
        seenPicture = box->shownPicture();
        QTest::keyClick(box->okButton(), Qt::Key_Return);
    });
    // Blocks until the box closes; the Error icon must show as kErrorPicture.
    dialogs::showMessage(QStringLiteral("Unable to save Reminders."), dialogs::MessageIcon::Error);
    QCOMPARE(seenMessage, QStringLiteral("Unable to save Reminders."));
    QCOMPARE(seenPicture, frmMsgBox::kErrorPicture);
    // The box is destroyed when it closes.
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<frmMsgBox*>(widget));
}

namespace {

// A top-level window with one button, standing in for the main window or a reminder's alert.
struct ClickableWindow
{
    QWidget window;
    // Parented to the window, so it is destroyed along with it.
    QPushButton* button = new QPushButton(QStringLiteral("Close"), &window);
    int clicks = 0;

    // Places a 200 by 120 window at the given point with the button at (50, 40), 100 by 30, and
    // counts its clicks.
    explicit ClickableWindow(const QPoint& at)
    {
        window.setGeometry(QRect(at, QSize(200, 120)));
        button->setGeometry(50, 40, 100, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
    }
    // A click as the window system delivers it: a window that a modal dialog holds gets none.
    void clickAsTheUserWould()
    {
        // Sent to the QWindow rather than the widget; the button's QRect centre is (99, 54), from
        // (50 + 149) / 2 and (40 + 69) / 2.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    }
};

} // namespace

// Rows cross the two dialog kinds with having an owner or not.
void TestDialogs::dialogsHoldOnlyTheirOwner_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("owned");
    QTest::newRow("message box with an owner") << false << true;
    QTest::newRow("message box without an owner") << false << false;
    QTest::newRow("question with an owner") << true << true;
    QTest::newRow("question without an owner") << true << false;
}

void TestDialogs::dialogsHoldOnlyTheirOwner()
{
    QFETCH(bool, question);
    QFETCH(bool, owned);
    ClickableWindow owner(QPoint(10, 10));
    ClickableWindow alert(QPoint(400, 300));
    // Changing window flags hides a visible widget, so the alert is shown again.
    alert.window.setWindowFlag(Qt::WindowStaysOnTopHint);
    alert.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner.window));
    QVERIFY(QTest::qWaitForWindowExposed(&alert.window));

    bool shown = false;
    // Runs while the dialog is up: clicks the alert, then the owner, then closes the dialog so the
    // helper returns.
    const auto act = [&](QDialog* dialog) {
        shown = true;
        // The alert that fell due meanwhile can be closed at once; the owner waits.
        alert.clickAsTheUserWould();
        owner.clickAsTheUserWould();
        dialog->close();
    };
    std::unique_ptr<ModalWatch> watch;
    if (question) {
        watch = whenShown<frmQuestion>([&](frmQuestion* window) { act(window); });
        dialogs::askQuestion(QString(), owned ? &owner.window : nullptr);
    } else {
        watch = whenShown<frmMsgBox>([&](frmMsgBox* box) { act(box); });
        dialogs::showMessage(QStringLiteral("Unable to load Reminders."), dialogs::MessageIcon::Error,
                             owned ? &owner.window : nullptr);
    }
    QVERIFY(shown);
    // The alert must get its click in every row, so a dialog may block its owner but no other
    // window.
    QCOMPARE(alert.clicks, 1);
    QCOMPARE(owner.clicks, owned ? 0 : 1);
    // Once the dialog has gone, the owner is usable again.
    owner.clickAsTheUserWould();
    // The owner ends with 0 + 1 clicks when owned and 1 + 1 when not.
    QCOMPARE(owner.clicks, owned ? 1 : 2);
}

void TestDialogs::questionAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Yes clicked") << "yes" << true;
    QTest::newRow("No clicked") << "no" << false;
    QTest::newRow("window closed") << "close" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("Yes by keyboard") << "space-on-yes" << true;
}

void TestDialogs::questionAnswers()
{
    QFETCH(QString, how);
    QFETCH(bool, expected);

    // A stale true from an earlier question must not leak into this one.
    dialogs::QuestionConfirmed() = true;
    // The row's action is captured by value and applied to the shown question.
    const auto watch = whenShown<frmQuestion>([how](frmQuestion* window) {
        if (how == QLatin1String("yes"))
            QTest::mouseClick(window->yesButton(), Qt::LeftButton);
        else if (how == QLatin1String("no"))
            QTest::mouseClick(window->noButton(), Qt::LeftButton);
        else if (how == QLatin1String("close"))
            window->close();
        else if (how == QLatin1String("escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else if (how == QLatin1String("space-on-yes")) {
            window->yesButton()->setFocus();
            QTest::keyClick(window->yesButton(), Qt::Key_Space);
        }
    });
    // Called without a question, so the default text is shown.
    const bool answer = dialogs::askQuestion();
    QCOMPARE(answer, expected);
    // askQuestion also stores its answer in the shared flag, which must match the returned value.
    QCOMPARE(dialogs::QuestionConfirmed(), expected);
}

void TestDialogs::questionKeys_data()
{
    QTest::addColumn<QList<int>>("keys"); // pressed one after the other where the focus is
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Return on Yes") << QList<int>{Qt::Key_Return} << true << true;
    QTest::newRow("keypad Enter on Yes") << QList<int>{Qt::Key_Enter} << true << true;
    QTest::newRow("Space on Yes") << QList<int>{Qt::Key_Space} << true << true;
    // Tab moves the focus from Yes to No.
    QTest::newRow("Tab, Return on No") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << true << false;
    QTest::newRow("Tab, Space on No") << QList<int>{Qt::Key_Tab, Qt::Key_Space} << true << false;
    // Two Tabs go round to Yes again, so Yes and No must be the only stops in the tab order.
    QTest::newRow("Tab twice, back on Yes")
        << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return} << true << true;
    // Shift+Tab from Yes wraps back to No.
    QTest::newRow("Shift+Tab from Yes to No") << QList<int>{Qt::Key_Backtab, Qt::Key_Return} << true << false;
    QTest::newRow("Escape") << QList<int>{Qt::Key_Escape} << true << false;
    QTest::newRow("Tab, Escape") << QList<int>{Qt::Key_Tab, Qt::Key_Escape} << true << false;
    // A letter leaves the window open; the callback then closes it, and closing counts as No.
    QTest::newRow("a letter") << QList<int>{Qt::Key_Y} << false << false;
}

void TestDialogs::questionKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, closes);
    QFETCH(bool, answer);

    ClickableWindow owner(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(&owner.window));
    bool acted = false;
    bool startedOnYes = false;
    bool closedByKeys = false;
    const auto watch = whenShown<frmQuestion>([&](frmQuestion* window) {
        acted = true;
        // Tracks whether the window has been destroyed while the keys are sent.
        QPointer<frmQuestion> shown(window);
        window->activateWindow();
        // If the window never becomes active it is closed, so askQuestion returns and the focus
        // check fails instead of the test hanging.
        if (!QTest::qWaitForWindowActive(window)) {
            window->close();
            return;
        }
        startedOnYes = QApplication::focusWidget() == window->yesButton();
        for (int key : keys) {
            // Stops at the first key that closed the window; later keys would have no target.
            if (!shown || !shown->isVisible())
                break;
            // Where the window system sends a key: to the control that has the focus.
            QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : window;
            // Backtab carries Shift, as a real Shift+Tab press does.
            const Qt::KeyboardModifiers modifiers =
                key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::keyClick(focused, Qt::Key(key), modifiers);
        }
        // Recorded before the fallback close below, so a close by keys is told apart from the
        // callback's own.
        closedByKeys = !shown || !shown->isVisible();
        if (!closedByKeys)
            window->close();
    });
    const bool confirmed = dialogs::askQuestion(
        QStringLiteral("Are you sure you want to delete the reminder Dentist?"), &owner.window);
    QVERIFY(acted);
    QVERIFY2(startedOnYes, "the question opens with the keyboard focus on Yes");
    QCOMPARE(closedByKeys, closes);
    QCOMPARE(confirmed, answer);
}

void TestDialogs::questionDefaultsAndCustomText()
{
    frmQuestion window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Keldro Reminder - Question"));
    QCOMPARE(
        window.question(),
        QStringLiteral("Are you sure you want to close the Keldro Reminder?  You will not be notified of any "
                       "reminders if the program is not running."));
    QCOMPARE(window.yesButton()->caption(), QStringLiteral("Yes"));
    QCOMPARE(window.noButton()->caption(), QStringLiteral("No"));
    // Both buttons are drawn with a border.
    QVERIFY(window.yesButton()->showBorder());
    QVERIFY(window.noButton()->showBorder());
    QCOMPARE(window.yesButton()->look(), controls::HoverButton::Look::Resting);
    QCOMPARE(window.size(), QSize(344, 125));

    QString seen;
    const auto watch = whenShown<frmQuestion>([&seen](frmQuestion* shown) {
        seen = shown->question();
        QTest::mouseClick(shown->noButton(), Qt::LeftButton);
    });
    // Clicking No must make askQuestion return false and show the custom text passed in.
    QVERIFY(!dialogs::askQuestion(QStringLiteral("Are you sure you want to delete the reminder Dentist?")));
    QCOMPARE(seen, QStringLiteral("Are you sure you want to delete the reminder Dentist?"));
}

void TestDialogs::questionGrowsForALongQuestion()
{
    frmQuestion window;
    // Ten copies of a 24-character phrase put 240 characters into the question.
    window.setQuestion(QStringLiteral("Are you sure you want to delete the reminder %1?")
                           .arg(QStringLiteral("Very long reminder name ").repeated(10)));
    QVERIFY(window.height() > 125);
    QVERIFY(window.rect().contains(window.yesButton()->geometry()));
    QVERIFY(window.rect().contains(window.noButton()->geometry()));
}

// Rows hold an image tag, a rich-text document, a link, an escaped entity and an ampersand, each
// of which must show verbatim.
void TestDialogs::hostileTextsShowAsPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a picture of an endless file")
        << "Are you sure you want to delete the reminder <img src=\"/dev/zero\">Dentist?";
    QTest::newRow("a rich-text document") << "<qt><b>Unable</b> to load <i>Reminders</i></qt>";
    QTest::newRow("a link") << "There is already a reminder named <a href=\"x\">Rent</a>.";
    // The entity must stay as written and not turn into a less-than sign.
    QTest::newRow("an escaped less-than") << "Are you sure you want to delete the reminder a &lt; b?";
    QTest::newRow("an ampersand") << "Tom & Jerry";
}

void TestDialogs::hostileTextsShowAsPlainText()
{
    QFETCH(QString, text);
    frmMsgBox box;
    box.setMessage(text);
    frmQuestion question;
    question.setQuestion(text);
    // The question's label is found by its object name; both labels must use plain text, keep the
    // text unchanged and carry no tooltip.
    for (QLabel* label : {box.messageLabel(), question.findChild<QLabel*>(QStringLiteral("lblInfo"))}) {
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), text);
        QVERIFY(label->toolTip().isEmpty());
    }
    // Captions are the program's own.
    QCOMPARE(box.windowTitle(), QStringLiteral("Keldro Reminder"));
    QCOMPARE(question.windowTitle(), QStringLiteral("Keldro Reminder - Question"));
}

void TestDialogs::versionNumbersComeFromTheProject()
{
    // The text form must be the four numbers joined with dots, and the next line pins it to the
    // version the about window shows.
    QCOMPARE(QString::fromLatin1(keldro::version::Text), QStringLiteral("%1.%2.%3.%4")
                                                             .arg(keldro::version::Major)
                                                             .arg(keldro::version::Minor)
                                                             .arg(keldro::version::Patch)
                                                             .arg(keldro::version::Revision));
    QCOMPARE(QString::fromLatin1(keldro::version::Text), QStringLiteral("3.0.0.293"));
}

void TestDialogs::artworkRendersSharplyAtEachScale_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<qreal>("ratio");
    // Five pictures at two scales give ten rows, named like "bell@2x".
    for (const char* name : {"bell", "msg-standard", "msg-error", "msg-info", "question"}) {
        for (qreal ratio : {1.0, 2.0}) {
            QTest::addRow("%s@%gx", name, ratio)
                << QStringLiteral(":/dialogs/%1.svg").arg(QLatin1String(name)) << ratio;
        }
    }
}

void TestDialogs::artworkRendersSharplyAtEachScale()
{
    QFETCH(QString, picture);
    QFETCH(qreal, ratio);
    QVERIFY(dialogs::Artwork::exists(picture));
    const QPixmap drawn = dialogs::Artwork::pixmap(picture, QSize(48, 48), ratio);
    // Rendered at the device's own pixel count, not scaled up from a small bitmap.
    QCOMPARE(drawn.size(), QSize(48, 48) * ratio);
    // At ratio 2 the pixmap holds 96 by 96 pixels and reports ratio 2, so it still lays out at 48
    // by 48.
    QCOMPARE(drawn.devicePixelRatio(), ratio);
    const QImage image = drawn.toImage();
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    // A real drawing covers a good part of its square, and leaves its corners clear.
    QVERIFY2(opaque > image.width() * image.height() / 5, qPrintable(QString::number(opaque)));
    // The top-left pixel must be fully transparent.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

KELDRO_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
