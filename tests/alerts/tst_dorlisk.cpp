/*
 * Exercises the Dorlisk alert object end to end. The object is created from the library beside the
 * test executable and called directly, through late binding and from another thread; the alert
 * windows it opens are inspected by child object names, visibility, position and tool tips.
 * Helpers condense the alert on screen into a line such as "A / a / unmarked / 1 more waiting", so
 * data rows can script how alerts queue and take error marks. One object lives in m_alert from
 * initTestCase on, and cleanup closes every alert and clears error info after each test. Qt runs
 * the slots in declaration order, so libraryStaysWhileAnythingLives, which releases the object and
 * unloads the library, comes last.
 */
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
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QToolTip>
#include <QWindow>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace platform::com;
using dorlisk::_AlertMsg;
using platform::Hive;

namespace {

// Registry keys written by DllRegisterServer under the current user;
// registrationIsWrittenAndRemoved reads values under them and requires all four to be gone after
// unregistration.
const QString kClassKey = QStringLiteral("Software\\Classes\\CLSID\\{D402C7EF-9359-469B-9E01-C66643ABD378}");
const QString kProgIdKey = QStringLiteral("Software\\Classes\\Dorlisk.AlertMsg");
const QString kInterfaceKey =
    QStringLiteral("Software\\Classes\\Interface\\{7DF2A659-3859-413C-A1B8-A4B25AE94C4E}");
const QString kTypeLibKey =
    QStringLiteral("Software\\Classes\\TypeLib\\{04E133A0-C544-4639-B3DF-CF8717A8400E}");

// Every alert window alive (shown or not yet destroyed).
QList<QWidget*> alertWindows()
{
    // Hidden alerts count too, so a window that was closed but not yet deleted still appears here.
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("frmAlert"))
            found << widget;
    }
    return found;
}

void flushDeletes()
{
    // Deferred deletions run first, then the other pending events, so a closed alert is gone and
    // the next one in line is on screen before the caller looks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QWidget* theAlert()
{
    // Null unless exactly one alert window exists, so a test that expects a single window fails
    // plainly on zero or two.
    const QList<QWidget*> windows = alertWindows();
    return windows.size() == 1 ? windows.first() : nullptr;
}

QString textOf(QWidget* window, const char* name)
{
    QWidget* child = window->findChild<QWidget*>(QLatin1String(name));
    // A missing child reads as "<missing>", so a comparison reports it instead of dereferencing
    // null.
    return child ? child->property("text").toString() : QStringLiteral("<missing>");
}

bool shown(QWidget* window, const char* name)
{
    QWidget* child = window->findChild<QWidget*>(QLatin1String(name));
    // A child counts as shown only if it is visible within the window and the window itself is on
    // screen.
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
    // 353 by 219 is the alert's fixed size. On an available area of 1920 by 1040 at the origin,
    // the position is (783, 410), each half rounded down by integer division.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {area.x() + (area.width() - 353) / 2, area.y() + (area.height() - 219) / 2};
}

// Closes alert after alert until none is left (each close may bring the next one in line).
void closeEveryAlert()
{
    // Each pass closes the last visible alert. Closing may bring the next one in line on screen,
    // and the next pass picks it up; the cap of 100 ends the loop if a window never hides.
    for (int guard = 0; guard < 100; ++guard) {
        const QList<QWidget*> windows = alertWindows();
        QWidget* open = nullptr;
        for (QWidget* window : windows) {
            if (window->isVisible())
                open = window;
        }
        if (!open)
            break;
        open->close();
        flushDeletes();
    }
    // Deletes the windows closed in the last pass, along with any a test closed earlier and left
    // awaiting deletion.
    flushDeletes();
}

// A document that reads rich text as a tool tip would, but hands it no file or other resource: it
// only notes what was asked for.
class ResourceRecordingDocument : public QTextDocument
{
public:
    // Each entry reads "<type> <url>", the type being the QTextDocument::ResourceType number.
    QStringList requested;

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        requested << QStringLiteral("%1 %2").arg(type).arg(name.toString());
        // An empty QVariant gives the document nothing, so no file or pipe is ever opened.
        return {};
    }
};

// What the user reads from a text handed to Qt with automatic format detection (tool tips,
// labels): rich text when Qt takes it for markup, else the text itself. What laying the text out
// would read (images Qt opens by their file name, style sheets and other resources) goes to
// *requested; the text is never laid out, so nothing is read.
QString readAs(const QString& shownText, QStringList* requested)
{
    // Plain text is returned untouched, and *requested is left as the caller passed it.
    if (!Qt::mightBeRichText(shownText))
        return shownText;
    ResourceRecordingDocument document;
    document.setHtml(shownText);
    *requested = document.requested;
    // Images are noted from the character formats even though no layout happened, so any image
    // markup that survives into rich text counts as a request.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat())
                *requested << QStringLiteral("image ") + format.toImageFormat().name();
        }
    }
    return document.toPlainText();
}

// The alert on screen as the user sees it: name / message / error marks / waiting line; empty
// when no alert is on screen.
QString onScreen()
{
    QWidget* shownWindow = nullptr;
    // Counts visible windows only; with more than one, the result is "N alert windows", which no
    // row expects.
    int alive = 0;
    for (QWidget* window : alertWindows()) {
        if (window->isVisible()) {
            shownWindow = window;
            ++alive;
        }
    }
    if (alive > 1)
        return QStringLiteral("%1 alert windows").arg(alive);
    if (!shownWindow)
        return QString();
    const bool icon = shown(shownWindow, "imgError");
    const bool text = shown(shownWindow, "lblErrorSendingMsg");
    // Both error marks shown gives "marked", neither gives "unmarked", and just one gives "half
    // marked".
    const QString marks = icon && text     ? QStringLiteral("marked")
                          : !icon && !text ? QStringLiteral("unmarked")
                                           : QStringLiteral("half marked");
    QString seen =
        QStringLiteral("%1 / %2 / %3")
            .arg(textOf(shownWindow, "lblReminderName"), textOf(shownWindow, "lblReminderMsg"), marks);
    // The waiting line is appended only while it is visible, as in "A / a / unmarked / 1 more
    // waiting".
    if (auto* line = shownWindow->findChild<QLabel*>(QStringLiteral("lblWaiting")); line && line->isVisible())
        seen += QStringLiteral(" / ") + line->text();
    return seen;
}

} // namespace

class TestDorlisk : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and shared by every test until libraryStaysWhileAnythingLives
    // releases it; cleanup between tests closes alerts but keeps the object.
    ComPtr<_AlertMsg> m_alert;
    // The library path found beside the test executable; canUnloadNow loads the library again by
    // this path.
    QString m_libraryPath;
    // Holds the named pipe; it lives as long as the test object, so every data row reuses one
    // pipe.
    QTemporaryDir m_folder;

    // Passes the shared object to dorlisk::showAlert and returns its result for comparison with
    // result::Ok.
    HResult show(const QString& title, const QString& message, bool error)
    {
        return dorlisk::showAlert(m_alert.get(), title, message, error);
    }

    // A named pipe: opening it for reading waits for a writer that never comes.
    QString fifoPath()
    {
#ifdef Q_OS_UNIX
        // An empty result makes the pipe row's markup read <img src="">, and the test skips that
        // row.
        if (!m_folder.isValid())
            return QString();
        const QString path = m_folder.filePath(QStringLiteral("pipe"));
        // The pipe is created only once; later calls find the file and return its path.
        if (!QFileInfo::exists(path) && ::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            return QString();
        return path;
#else
        return QString();
#endif
    }

    HResult canUnloadNow()
    {
        // QLibrary on the same path reaches the library already in use, so DllCanUnloadNow answers
        // for the live object and windows. A missing export gives Unexpected, which matches no
        // expected result.
        QLibrary library(m_libraryPath);
        auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(library.resolve("DllCanUnloadNow"));
        return canUnload ? canUnload() : result::Unexpected;
    }

private slots:
    void initTestCase()
    {
        // The library must sit in the executable's folder, and the folder comparison rejects a
        // copy found anywhere else.
        m_libraryPath =
            serverLibraryPath(dorlisk::CLSID_AlertMsg, QString::fromLatin1(dorlisk::kLibraryName));
        QVERIFY2(!m_libraryPath.isEmpty(), "Dorlisk is not beside the test executable");
        QCOMPARE(QFileInfo(m_libraryPath).absolutePath(), QCoreApplication::applicationDirPath());
        // hr starts as Fail, so a createAlertMsg that never writes it fails the check.
        HResult hr = result::Fail;
        m_alert = dorlisk::createAlertMsg(&hr);
        QCOMPARE(hr, result::Ok);
        QVERIFY(m_alert);
    }

    void cleanup()
    {
        // The tool tip is hidden first so its label does not linger among the next test's
        // top-level widgets.
        QToolTip::hideText();
        closeEveryAlert();
        QVERIFY(alertWindows().isEmpty());
        // Error info left by one test would otherwise be taken by the next;
        // callFromAnotherThreadFailsWithErrorInfo expects none on this thread.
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
        // 353 by 219 is the size centredPosition assumes.
        QCOMPARE(alert->size(), QSize(353, 219));
        QCOMPARE(alert->windowTitle(), QStringLiteral("Reminder Alert"));
        QVERIFY(alert->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(alert->windowFlags().testFlag(Qt::Tool)); // kept out of the task bar
        QCOMPARE(textOf(alert, "lblReminderName"), QStringLiteral("Dentist"));
        QCOMPARE(textOf(alert, "lblReminderMsg"), QStringLiteral("Call to move the appointment"));
        QCOMPARE(textOf(alert, "lblTitleBar"), QStringLiteral("Keldro Reminder"));
        QCOMPARE(textOf(alert, "lblErrorSendingMsg"), QStringLiteral("Unable to send message online."));
        // A call with error false leaves both error marks hidden, though the error label already
        // holds its text.
        QVERIFY(!shown(alert, "imgError"));
        QVERIFY(!shown(alert, "lblErrorSendingMsg"));
        QVERIFY(shown(alert, "cmbClose"));
        QVERIFY(shown(alert, "btnClose"));
        QVERIFY(shown(alert, "imgBell"));
        // This path never offers snooze: the button exists but stays hidden.
        QVERIFY(!shown(alert, "cmdSnooze"));
        QVERIFY(alert->findChild<QAbstractButton*>(QStringLiteral("cmdSnooze")));
        // The ampersand makes Alt+C the access key that closeThenShowGivesAFreshCentredWindow
        // presses.
        QCOMPARE(alert->findChild<QAbstractButton*>(QStringLiteral("cmbClose"))->text(),
                 QStringLiteral("&Close"));
        QCOMPARE(alert->pos(), centredPosition());
    }

    // Each step is "show <name> / <message>", the same with " / error", or "close" (the user closes
    // the alert on screen); after each step the alert on screen is as listed, "" for none.
    void alertsWaitInLine_data()
    {
        // A name and message shown again with error, while that alert is on screen or waiting,
        // marks it in place instead of queueing another. Without error, or when the alert is
        // already marked, the call queues a new alert. Once the alert has been closed, the marked
        // copy joins the end of the line.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("one alert") << QStringList{"show A / a", "close"}
                                   << QStringList{"A / a / unmarked", ""};
        QTest::newRow("second waits for the first")
            << QStringList{"show A / a", "show B / b", "close", "close"}
            << QStringList{"A / a / unmarked", "A / a / unmarked / 1 more waiting", "B / b / unmarked", ""};
        QTest::newRow("three in line")
            << QStringList{"show A / a", "show B / b", "show C / c", "close", "close", "close"}
            << QStringList{"A / a / unmarked",
                           "A / a / unmarked / 1 more waiting",
                           "A / a / unmarked / 2 more waiting",
                           "B / b / unmarked / 1 more waiting",
                           "C / c / unmarked",
                           ""};
        QTest::newRow("a mark stays with its own alert")
            << QStringList{"show A / a / error", "show B / b", "close", "close"}
            << QStringList{"A / a / marked", "A / a / marked / 1 more waiting", "B / b / unmarked", ""};
        QTest::newRow("late mark for the alert on screen")
            << QStringList{"show A / a", "show B / b", "show A / a / error", "close", "close"}
            << QStringList{"A / a / unmarked", "A / a / unmarked / 1 more waiting",
                           "A / a / marked / 1 more waiting", "B / b / unmarked", ""};
        QTest::newRow("late mark for an alert waiting")
            << QStringList{"show A / a", "show B / b", "show B / b / error", "close", "close"}
            << QStringList{"A / a / unmarked", "A / a / unmarked / 1 more waiting",
                           "A / a / unmarked / 1 more waiting", "B / b / marked", ""};
        QTest::newRow("late mark for the middle one of three")
            << QStringList{"show A / a", "show B / b", "show C / c", "show B / b / error",
                           "close",      "close",      "close"}
            << QStringList{"A / a / unmarked",
                           "A / a / unmarked / 1 more waiting",
                           "A / a / unmarked / 2 more waiting",
                           "A / a / unmarked / 2 more waiting",
                           "B / b / marked / 1 more waiting",
                           "C / c / unmarked",
                           ""};
        QTest::newRow("late mark after the alert was closed comes again, marked")
            << QStringList{"show A / a", "close", "show A / a / error", "close"}
            << QStringList{"A / a / unmarked", "", "A / a / marked", ""};
        QTest::newRow("late mark after the alert was closed waits behind the one on screen")
            << QStringList{"show A / a", "show B / b", "close", "show A / a / error", "close", "close"}
            << QStringList{"A / a / unmarked", "A / a / unmarked / 1 more waiting",
                           "B / b / unmarked", "B / b / unmarked / 1 more waiting",
                           "A / a / marked",   ""};
        QTest::newRow("same name, other message is another alert")
            << QStringList{"show A / a", "show A / other / error", "close", "close"}
            << QStringList{"A / a / unmarked", "A / a / unmarked / 1 more waiting", "A / other / marked", ""};
        QTest::newRow("same message, other name is another alert")
            << QStringList{"show A / a", "show B / a / error", "close", "close"}
            << QStringList{"A / a / unmarked", "A / a / unmarked / 1 more waiting", "B / a / marked", ""};
        QTest::newRow("the same alert again without error is another alert")
            << QStringList{"show A / a", "show A / a", "close", "close"}
            << QStringList{"A / a / unmarked", "A / a / unmarked / 1 more waiting", "A / a / unmarked", ""};
        QTest::newRow("a marked alert marked again is another alert")
            << QStringList{"show A / a / error", "show A / a / error", "close", "close"}
            << QStringList{"A / a / marked", "A / a / marked / 1 more waiting", "A / a / marked", ""};
        // With two unmarked A / a in line, the mark goes to the later one, the third alert shown,
        // and the first leaves unmarked.
        QTest::newRow("late mark goes to the latest of two alike")
            << QStringList{"show A / a", "show B / b", "show A / a", "show A / a / error",
                           "close",      "close",      "close"}
            << QStringList{"A / a / unmarked",
                           "A / a / unmarked / 1 more waiting",
                           "A / a / unmarked / 2 more waiting",
                           "A / a / unmarked / 2 more waiting",
                           "B / b / unmarked / 1 more waiting",
                           "A / a / marked",
                           ""};
        // After "show ", the rest splits on " / ". " / " gives two empty parts, and " /  / error"
        // gives two empty parts and "error", so the second step marks the empty alert on screen.
        QTest::newRow("empty texts") << QStringList{"show  / ", "show  /  / error", "close"}
                                     << QStringList{" /  / unmarked", " /  / marked", ""};
    }
    void alertsWaitInLine()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, seen);
        QCOMPARE(steps.size(), seen.size());
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString& step = steps.at(i);
            if (step == QLatin1String("close")) {
                QWidget* alert = nullptr;
                for (QWidget* window : alertWindows()) {
                    if (window->isVisible())
                        alert = window;
                }
                // Closes the last visible alert, reporting the step number if none is open.
                QVERIFY2(alert, qPrintable(QStringLiteral("nothing to close at step %1").arg(i)));
                alert->findChild<QAbstractButton*>(QStringLiteral("cmbClose"))->click();
            } else {
                QVERIFY(step.startsWith(QLatin1String("show ")));
                // A third part of any content means error is true; name and message are trimmed.
                const QStringList parts = step.mid(5).split(QStringLiteral(" / "));
                QVERIFY(parts.size() == 2 || parts.size() == 3);
                const bool error = parts.size() == 3;
                QCOMPARE(show(parts.at(0).trimmed(), parts.at(1).trimmed(), error), result::Ok);
            }
            // Pending deletes run before the check, so the next alert in line is on screen when
            // compared.
            flushDeletes();
            QCOMPARE(onScreen(), seen.at(i));
            // One alert window at most, always at the centre where it opened.
            QVERIFY(alertWindows().size() <= 1);
            if (QWidget* alert = theAlert())
                QCOMPARE(alert->pos(), centredPosition());
        }
        // Every row ends with a close that empties the line, leaving no window.
        QVERIFY(alertWindows().isEmpty());
    }

    void nextAlertOpensAtTheCentre()
    {
        QCOMPARE(show(QStringLiteral("A"), QStringLiteral("a"), false), result::Ok);
        QCOMPARE(show(QStringLiteral("B"), QStringLiteral("b"), false), result::Ok);
        QPointer<QWidget> first = theAlert();
        // The first alert is moved, so the second opening at the centre shows that it does not
        // take its predecessor's position.
        first->move(first->pos() + QPoint(60, 40));
        first->close();
        flushDeletes();
        QVERIFY(first.isNull());
        QWidget* second = theAlert();
        QVERIFY(second);
        QCOMPARE(textOf(second, "lblReminderName"), QStringLiteral("B"));
        QCOMPARE(second->pos(), centredPosition());
        // The next one is shown as ShowAlert shows one: top-most and slightly see-through.
        QVERIFY(second->isVisible());
        QVERIFY(second->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        // 220 of 255 is the level ShowAlert sets; the alert that was waiting must get it, and the
        // top-most hint, on its own native window.
        QCOMPARE(qRound(second->windowHandle()->opacity() * 255), 220);
    }

    void anAlertWaitingLeavesTheOneOnScreenAsItWas()
    {
        QString longMessage;
        // Two hundred words overflow the message area, giving the scroll bar a maximum above zero.
        for (int i = 0; i < 200; ++i)
            longMessage += QStringLiteral("word%1 ").arg(i);
        QCOMPARE(show(QStringLiteral("Long"), longMessage, false), result::Ok);
        QWidget* alert = theAlert();
        auto* view = alert->findChild<QAbstractScrollArea*>(QStringLiteral("msgReminderMsg"));
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        const int readTo = view->verticalScrollBar()->value();
        QVERIFY(readTo > 0);
        // The second alert carries error true but only queues, so the window on screen keeps its
        // text, scroll position and unmarked state.
        QCOMPARE(show(QStringLiteral("Next"), QStringLiteral("short"), true), result::Ok);
        QCOMPARE(theAlert(), alert);
        QCOMPARE(textOf(alert, "lblReminderMsg"), longMessage);
        QCOMPARE(view->verticalScrollBar()->value(), readTo);
        QVERIFY(!shown(alert, "imgError"));
    }

    void closeThenShowGivesAFreshCentredWindow_data()
    {
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("Close button") << "cmbClose";
        QTest::newRow("close image") << "btnClose";
        // Alt+C reaches the Close button's access key only when the alert is the active window,
        // hence the activation before the key press.
        QTest::newRow("access key Alt+C") << "Alt+C";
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
        } else {
            QWidget* control = alert->findChild<QWidget*>(closeBy);
            QVERIFY(control);
            // Clicking at (5, 5) lands inside the top-left corner of either control.
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5));
        }
        // Right after the click, the window is hidden or already gone; flushDeletes must then
        // destroy it.
        QVERIFY(!alert || !alert->isVisible());
        flushDeletes();
        QVERIFY(alert.isNull());
        QVERIFY(alertWindows().isEmpty());

        // An empty message is accepted and shows as empty; the new window starts without the old
        // one's error marks or moved position.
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
        // B must come up in a new window without A's error mark, and the closing window is deleted
        // on the flush.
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
        // Both the widget's opacity and its native window's opacity must be 220 of 255.
        QCOMPARE(qRound(alert->windowOpacity() * 255), 220);
        QCOMPARE(qRound(alert->windowHandle()->opacity() * 255), 220);
        QVERIFY(alert->isVisible());
    }

    void closingTheAlertDoesNotEndTheProgram()
    {
        // Quitting on last window closed stays on, so lastWindowClosed not firing shows that
        // closing the alert does not count as closing a last window.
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
        // The resting and hover images must differ, or the swaps below could not be told apart.
        QVERIFY(resting->pixmap().toImage() != over->pixmap().toImage());
        QCOMPARE(closeImage->pixmap().toImage(), resting->pixmap().toImage());
        // QTRY_COMPARE polls, since the hover change arrives through events after the mouse move.
        QTest::mouseMove(closeImage, QPoint(8, 8));
        QTRY_COMPARE(closeImage->pixmap().toImage(), over->pixmap().toImage());
        QTest::mouseMove(alert, QPoint(150, 165)); // the free face
        QTRY_COMPARE(closeImage->pixmap().toImage(), resting->pixmap().toImage());
        QTest::mouseMove(closeImage, QPoint(8, 8));
        QTRY_COMPARE(closeImage->pixmap().toImage(), over->pixmap().toImage());
        // Leaving the close image for another child, the bell, must also restore the resting
        // image.
        QTest::mouseMove(alert->findChild<QWidget*>(QStringLiteral("imgBell")), QPoint(50, 50));
        QTRY_COMPARE(closeImage->pixmap().toImage(), resting->pixmap().toImage());
    }

    void closeButtonRestsOnTheFace()
    {
        QCOMPARE(show(QStringLiteral("Hover"), QStringLiteral("button"), false), result::Ok);
        QWidget* alert = theAlert();
        auto* button = alert->findChild<QAbstractButton*>(QStringLiteral("cmbClose"));
        // The button's "look" property reads 0 at rest and 1 under the mouse.
        QCOMPARE(button->property("look").toInt(), 0);
        QTest::mouseMove(button, QPoint(10, 10));
        QTRY_COMPARE(button->property("look").toInt(), 1);
        QTest::mouseMove(alert, QPoint(150, 165));
        QTRY_COMPARE(button->property("look").toInt(), 0);
    }

    void dragging_data()
    {
        // Points are in the pressed widget's coordinates; an empty pressOn means the window
        // itself, at a point no child covers. The title strip, the waiting line, the free face and
        // the button bar drag the window; the name and message labels do not.
        QTest::addColumn<QString>("pressOn");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("moves");
        QTest::newRow("title strip label") << "lblTitleBar" << QPoint(20, 6) << true;
        QTest::newRow("line of alerts waiting") << "lblWaiting" << QPoint(150, 6) << true;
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
        // A second alert waiting brings the line that says so.
        QCOMPARE(show(QStringLiteral("Next"), QStringLiteral("waits"), false), result::Ok);
        QWidget* alert = theAlert();
        QWidget* target = pressOn.isEmpty() ? alert : alert->findChild<QWidget*>(pressOn);
        QVERIFY(target);
        // The press must reach the intended widget: the named child must be the one under the
        // point, and for the window, no child may be there.
        if (!pressOn.isEmpty())
            QCOMPARE(alert->childAt(target->mapTo(alert, at)), target);
        else
            QCOMPARE(alert->childAt(at), nullptr);
        const QPoint start = alert->pos();
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseMove(target, at + QPoint(40, 25));
        QTest::mouseRelease(target, Qt::LeftButton, {}, at + QPoint(40, 25));
        // A drag moves the window by exactly the mouse's offset of (40, 25).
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
        // The heading shortens a name this long and sets elided, and its tool tip must read back
        // as the whole name.
        QVERIFY(name->property("elided").toBool());
        QStringList requested;
        QCOMPARE(readAs(name->toolTip(), &requested), longName);

        auto* view = alert->findChild<QAbstractScrollArea*>(QStringLiteral("msgReminderMsg"));
        QWidget* message = alert->findChild<QWidget*>(QStringLiteral("lblReminderMsg"));
        QVERIFY(view && message);
        QCOMPARE(message->property("text").toString(), longMessage);
        // The area keeps its place left of the bell and above the button bar, and scrolls.
        const QRect area(view->mapTo(alert, QPoint(0, 0)), view->size());
        const QWidget* bell = alert->findChild<QWidget*>(QStringLiteral("imgBell"));
        QVERIFY(!area.intersects(bell->geometry()));
        // The message area must end above the Close button's top edge.
        QVERIFY(area.bottom() < alert->findChild<QWidget*>(QStringLiteral("cmbClose"))->geometry().top());
        QVERIFY(view->verticalScrollBar()->isVisible());
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        // The label wraps to the viewport's width and grows taller than the view, which is why the
        // view scrolls.
        QVERIFY(message->width() <= view->viewport()->width());
        QVERIFY(message->height() > view->height());

        // A short text afterwards (once the long one is closed) fits: no scroll bar, no elision.
        QCOMPARE(show(QStringLiteral("Short"), QStringLiteral("Fits."), false), result::Ok);
        // Short queued behind the long alert; closing that one brings Short up in a new window, so
        // the window is looked up again.
        alert->close();
        flushDeletes();
        alert = theAlert();
        QVERIFY(alert);
        view = alert->findChild<QAbstractScrollArea*>(QStringLiteral("msgReminderMsg"));
        name = alert->findChild<QWidget*>(QStringLiteral("lblReminderName"));
        QCOMPARE(name->property("text").toString(), QStringLiteral("Short"));
        QVERIFY(!view->verticalScrollBar()->isVisible());
        QVERIFY(!name->property("elided").toBool());
        // With no elision, the name has no tool tip at all.
        QCOMPARE(name->toolTip(), QString());
    }

    // Names and messages are the user's own texts: whatever they look like, the alert shows them
    // as written, in its labels and in the name's tool tip, and reads nothing they point at.
    void callerTextsAreShownAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        // Long enough that the heading shortens it and offers the whole name as a tool tip.
        const QString tail = QStringLiteral(" and a name far too long for the heading of the alert");
        QTest::newRow("image of an endless file") << QStringLiteral("<img src=\"/dev/zero\">") + tail;
        // When no pipe could be made, this row's markup ends up as <img src="">, which the test
        // skips.
        QTest::newRow("image of a pipe") << QStringLiteral("<img src=\"%1\">").arg(fifoPath()) + tail;
        QTest::newRow("image, unquoted") << QStringLiteral("<img src=/dev/urandom width=9000>") + tail;
        QTest::newRow("bold") << QStringLiteral("<b>Dentist</b> appointment") + tail;
        QTest::newRow("entities") << QStringLiteral("Fish &amp; chips &lt;b&gt; &#65; &nbsp;") + tail;
        QTest::newRow("qt tag") << QStringLiteral("<qt>Rich") + tail + QStringLiteral("</qt>");
        QTest::newRow("whole page") << QStringLiteral("<!DOCTYPE html><html><body><h1>Big</h1>") + tail +
                                           QStringLiteral("</body></html>");
        QTest::newRow("style") << QStringLiteral("<p style=\"font-size:400pt\">Huge</p>") + tail;
        QTest::newRow("link") << QStringLiteral("<a href=\"file:///etc/passwd\">click</a>") + tail;
        QTest::newRow("table") << QStringLiteral("<table><tr><td>cell</td></tr></table>") + tail;
        QTest::newRow("lone brackets and ampersand") << QStringLiteral("a < b > c & d \" ' ") + tail;
        QTest::newRow("spaces, tab and lines")
            << QStringLiteral("Two  spaces,\ta tab <br> and\nlines\r\nmore") + tail;
        QTest::newRow("markup after plain words")
            << QStringLiteral("Call Bob <img src=\"/dev/zero\">") + tail;
    }
    void callerTextsAreShownAsWritten()
    {
        QFETCH(QString, text);
        // fifoPath gave no path for this row, so there is no pipe to point the image at.
        if (text.contains(QLatin1String("<img src=\"\">")))
            QSKIP("no named pipe on this system");
        // The same text serves as both name and message, with error true.
        QCOMPARE(show(text, text, true), result::Ok);
        QWidget* alert = theAlert();
        QVERIFY(alert);
        QCOMPARE(alert->windowTitle(), QStringLiteral("Reminder Alert"));
        QCOMPARE(textOf(alert, "lblReminderName"), text);
        QCOMPARE(textOf(alert, "lblReminderMsg"), text);
        QWidget* name = alert->findChild<QWidget*>(QStringLiteral("lblReminderName"));
        // The tail guarantees elision, so the name carries a tool tip to check.
        QVERIFY(name->property("elided").toBool());

        // Every tool tip and label of the window reads as its text, and nothing is loaded for it.
        bool nameTipSeen = false;
        QList<QWidget*> widgets = alert->findChildren<QWidget*>();
        // The window's own tool tip is checked along with its children's.
        widgets.prepend(alert);
        for (QWidget* widget : std::as_const(widgets)) {
            QStringList requested;
            const QString tip = widget->toolTip();
            if (!tip.isEmpty()) {
                const QString read = readAs(tip, &requested);
                // Any resource the tool tip would load fails the row and lists what was asked for.
                QVERIFY2(requested.isEmpty(), qPrintable(requested.join(QLatin1Char(','))));
                if (widget == name) {
                    // The name's tip must read as the text itself, with CR LF taken as one line
                    // break.
                    QCOMPARE(read, QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
                    nameTipSeen = true;
                } else {
                    // No other tip may repeat the caller's text; the tail's words mark it.
                    QVERIFY2(!read.contains(QLatin1String("far too long")), qPrintable(widget->objectName()));
                }
            }
            // Every label with text must use PlainText, so markup in the text is never
            // interpreted.
            if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
                QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        QVERIFY(nameTipSeen);

        // The tool tip as Qt shows it when the pointer rests on the name.
        QHelpEvent hover(QEvent::ToolTip, QPoint(10, 8), name->mapToGlobal(QPoint(10, 8)));
        // A ToolTip help event sent to the name makes Qt show its tool tip just as a resting
        // pointer would.
        QApplication::sendEvent(name, &hover);
        QVERIFY(QToolTip::isVisible());
        QLabel* tipLabel = nullptr;
        // The visible top-level label named qtooltip_label is taken as the tool tip on screen.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
                tipLabel = qobject_cast<QLabel*>(widget);
        }
        QVERIFY(tipLabel);
        // Rich text is laid out by a document inside the label; plain text is drawn as it is.
        const QTextDocument* tipDocument = tipLabel->findChild<QTextDocument*>();
        const QString seen = tipDocument ? tipDocument->toPlainText() : tipLabel->text();
        QCOMPARE(seen, QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        QToolTip::hideText();
    }

    void argumentsAreNotChanged()
    {
        // ShowAlert is handed the variables themselves, and all three must keep their values after
        // the call.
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
        // The lowercase name must resolve to DISPID_ShowAlert, so name lookup ignores case.
        QCOMPARE(dispatch->GetIDsOfNames(IID_IUnknown, &name, 1, 0, &id), result::Ok);
        QCOMPARE(id, dorlisk::DISPID_ShowAlert);
        // Arguments are title, message and error, in that order; true shows the error mark.
        QVariantList arguments{QStringLiteral("Late"), QStringLiteral("bound"), true};
        QCOMPARE(dispatch->Invoke(id, IID_IUnknown, 0, &arguments, nullptr), result::Ok);
        QWidget* alert = theAlert();
        QVERIFY(alert);
        QCOMPARE(textOf(alert, "lblReminderName"), QStringLiteral("Late"));
        QVERIFY(shown(alert, "imgError"));

        QVariantList tooFew{QStringLiteral("x")};
        // One argument is too few, and an unknown id and an unknown name each give their own
        // error.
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
        // The object is not its own class factory.
        QVERIFY(!m_alert.query<IClassFactory>(IID_IClassFactory));

        QLibrary library(m_libraryPath);
        auto entry = reinterpret_cast<DllGetClassObjectFunction>(library.resolve("DllGetClassObject"));
        QVERIFY(entry);
        // A non-null sentinel shows that the call clears the out pointer on failure.
        void* object = reinterpret_cast<void*>(0x1);
        QCOMPARE(entry(IID_IUnknown, IID_IClassFactory, &object), result::ClassNotAvailable);
        QCOMPARE(object, nullptr);
        ComPtr<IClassFactory> factory;
        QCOMPARE(entry(dorlisk::CLSID_AlertMsg, IID_IClassFactory, factory.put()), result::Ok);
        ComPtr<IUnknown> outer = m_alert.query<IUnknown>(IID_IUnknown);
        // Passing an outer object asks for aggregation, which the factory refuses.
        QCOMPARE(factory->CreateInstance(outer.get(), IID_IUnknown, &object), result::NoAggregation);
        // The factory cannot make an object that answers IClassFactory, and it nulls the out
        // pointer.
        QCOMPARE(factory->CreateInstance(nullptr, IID_IClassFactory, &object), result::NoInterface);
        QCOMPARE(object, nullptr);
    }

    void callFromAnotherThreadFailsWithErrorInfo()
    {
        // hr starts as Ok, so only a failure written by the other thread passes the check.
        HResult hr = result::Ok;
        std::optional<ErrorInfo> info;
        _AlertMsg* alert = m_alert.get();
        QThread* other = QThread::create([&] {
            hr = dorlisk::showAlert(alert, QStringLiteral("x"), QStringLiteral("y"), false);
            // Error info is taken on the calling thread, where the failed call left it.
            info = takeErrorInfo();
        });
        other->start();
        // Waits up to 60 seconds; the lambda captures locals by reference, so the thread must
        // finish before they go out of scope.
        QVERIFY(other->wait(60000));
        delete other;
        QCOMPARE(hr, result::WrongThread);
        QVERIFY(info.has_value());
        QCOMPARE(info->number, result::WrongThread);
        // A wrong-thread failure reports the source "Dorlisk".
        QCOMPARE(info->source, QStringLiteral("Dorlisk"));
        QVERIFY(!info->description.isEmpty());
        // No alert window may be created off the user-interface thread.
        QVERIFY(alertWindows().isEmpty());
        // Nothing was left for the user-interface thread.
        QVERIFY(!takeErrorInfo().has_value());
    }

    void registrationIsWrittenAndRemoved()
    {
        // Something else of the user's that must survive.
        const QString otherKey =
            QStringLiteral("Software\\Classes\\CLSID\\{11111111-2222-3333-4444-555555555555}");
        // The terminator is stored with the text, as registration stores its own values.
        QVERIFY(
            platform::Registry::setValue(Hive::CurrentUser, otherKey, QString(),
                                         {platform::RegistryType::Text, QStringLiteral("Other") + QChar(0)}));

        // A copy of the library elsewhere registers its own path.
        QTemporaryDir folder;
        const QString copy = folder.filePath(QFileInfo(m_libraryPath).fileName());
        QVERIFY(QFile::copy(m_libraryPath, copy));
        QLibrary library(copy);
        // PreventUnloadHint keeps the copy in memory for the whole test.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        auto registerServer =
            reinterpret_cast<DllRegisterServerFunction>(library.resolve("DllRegisterServer"));
        auto unregisterServer =
            reinterpret_cast<DllUnregisterServerFunction>(library.resolve("DllUnregisterServer"));
        QVERIFY(registerServer && unregisterServer);

        QCOMPARE(registerServer(), result::Ok);
        // Registration writes the canonical path of the copy, so the comparison uses the canonical
        // form.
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
        // The interface's TypeLib key stores its version as a named value.
        QCOMPARE(registryText(kInterfaceKey + QStringLiteral("\\TypeLib"), QStringLiteral("Version")),
                 QStringLiteral("1.0"));
        // The stored text carries its terminator, as the registry keeps text.
        QVERIFY(
            platform::Registry::queryValue(Hive::CurrentUser, kClassKey, QString())->data.endsWith(QChar(0)));

        // Activation now takes the registered library.
        QCOMPARE(serverLibraryPath(dorlisk::CLSID_AlertMsg, QString::fromLatin1(dorlisk::kLibraryName)),
                 canonicalCopy);

        // Unregistering removes all four keys with their subkeys but leaves the unrelated CLSID
        // key and its value.
        QCOMPARE(unregisterServer(), result::Ok);
        for (const QString& key : {kClassKey, kProgIdKey, kInterfaceKey, kTypeLibKey})
            QVERIFY2(!platform::Registry::keyExists(Hive::CurrentUser, key), qPrintable(key));
        QCOMPARE(registryText(otherKey, QString()), QStringLiteral("Other"));
        // Unregistering twice is harmless.
        QCOMPARE(unregisterServer(), result::Ok);
        // With the registration gone, activation falls back to the library beside the executable.
        QCOMPARE(serverLibraryPath(dorlisk::CLSID_AlertMsg, QString::fromLatin1(dorlisk::kLibraryName)),
                 m_libraryPath);
        QVERIFY(library.unload());
    }

    // Last: releases the object and unloads the library.
    void libraryStaysWhileAnythingLives()
    {
        // DllCanUnloadNow answers False while the shared object lives.
        QCOMPARE(canUnloadNow(), result::False); // the object lives
        QCOMPARE(show(QStringLiteral("Last"), QStringLiteral("alert"), false), result::Ok);
        QCOMPARE(show(QStringLiteral("Waiting"), QStringLiteral("alert"), false), result::Ok);
        m_alert.reset();
        // Releasing the object leaves both alert windows, which keep the library loaded: nothing
        // is freed and one library stays loaded.
        QCOMPARE(canUnloadNow(), result::False); // the window lives
        QCOMPARE(freeUnusedLibraries(), 0);
        QCOMPARE(loadedLibraryCount(), 1);
        // The alert waiting holds the library through its own window as the first one goes.
        theAlert()->close();
        flushDeletes();
        // Closing the first alert brings the waiting one up in its own window, which still holds
        // the library.
        QCOMPARE(onScreen(), QStringLiteral("Waiting / alert / unmarked"));
        QCOMPARE(canUnloadNow(), result::False);
        QCOMPARE(freeUnusedLibraries(), 0);
        theAlert()->close();
        QCOMPARE(canUnloadNow(), result::False); // closed, not yet destroyed
        flushDeletes();
        // Only after the last window is destroyed may the library unload.
        QCOMPARE(canUnloadNow(), result::Ok);

        // A lock holds it too.
        ComPtr<IClassFactory> factory;
        QCOMPARE(getClassObject(dorlisk::CLSID_AlertMsg, IID_IClassFactory, factory.put(),
                                QString::fromLatin1(dorlisk::kLibraryName)),
                 result::Ok);
        // The lock outlives the factory released next and keeps the library loaded until
        // LockServer(false).
        QCOMPARE(factory->LockServer(true), result::Ok);
        factory.reset();
        QCOMPARE(canUnloadNow(), result::False);
        QCOMPARE(getClassObject(dorlisk::CLSID_AlertMsg, IID_IClassFactory, factory.put(),
                                QString::fromLatin1(dorlisk::kLibraryName)),
                 result::Ok);
        QCOMPARE(factory->LockServer(false), result::Ok);
        factory.reset();
        QCOMPARE(canUnloadNow(), result::Ok);

        // Nothing holds the library now, so freeing unloads exactly one library.
        QCOMPARE(freeUnusedLibraries(), 1);
        QCOMPARE(loadedLibraryCount(), 0);

        // And it comes back when needed again.
        m_alert = dorlisk::createAlertMsg();
        // createAlertMsg loads the library again after it was freed.
        QVERIFY(m_alert);
        QCOMPARE(show(QStringLiteral("Again"), QStringLiteral("reloaded"), false), result::Ok);
        QVERIFY(theAlert());
        theAlert()->close();
        flushDeletes();
        m_alert.reset();
        // With the alert closed and the object released, the reloaded library is freed again.
        QCOMPARE(freeUnusedLibraries(), 1);
    }
};

KELDRO_TEST_MAIN(TestDorlisk)
#include "tst_dorlisk.moc"
