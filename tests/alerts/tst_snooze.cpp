/*
 * Tests the Snooze choice on dorlisk alert windows: when the button is offered, how the length
 * menu opens and orders its lengths, what the event sink hears, and what stays on screen
 * afterwards. One alert object and one recording sink live for the whole run. Each test advises
 * the sink as it needs, shows alerts with showAlert, and drives the button and menu with simulated
 * mouse and keys. It then compares the sink's reports, the alert text on screen and the last
 * choice kept in the current user's registry. init resets the kept choice and the sink's
 * behaviour; cleanup closes menus, unadvises and destroys every alert window so the next test
 * starts with none.
 */
#include "dorlisk/AlertMsg.h"
#include "platform/Registry.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QThread>
#include <QWindow>

using namespace platform::com;
using dorlisk::_AlertMsg;
using dorlisk::AlertMsgEventSink;
using platform::Hive;

namespace {

// Registry key and value holding the last chosen length; keptLastChoice and keepLastChoice read
// and write it so tests can seed it and check it.
const QString kSettingsKey = QStringLiteral("Software\\Keldro\\Dorlisk");
const QString kLastChoice = QStringLiteral("LastSnooze");
// Menu captions expected when no kept length moves one to the front; several data rows and tests
// compare against it.
const QStringList kNaturalOrder{"5 minutes", "10 minutes", "15 minutes", "30 minutes", "1 hour"};

// Delivers pending deleteLater events and then the rest, so closed alert windows and menus are
// really destroyed before lookups; without it alertWindows could still return a closed window.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Collects every top-level widget named "frmAlert", hidden ones too; cleanup uses an empty result
// to prove that all alert windows were destroyed.
QList<QWidget*> alertWindows()
{
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("frmAlert"))
            found << widget;
    }
    return found;
}

// The alert on screen, or null.
QWidget* shownAlert()
{
    QWidget* shown = nullptr;
    for (QWidget* window : alertWindows()) {
        if (window->isVisible()) {
            if (shown)
                return nullptr; // two on screen is a fault the callers see as none
            shown = window;
        }
    }
    return shown;
}

// Reads the generic "text" property, so it works for labels and buttons alike; an absent child
// yields "<missing>", which makes the comparison fail visibly instead of crashing.
QString textOf(QWidget* window, const char* name)
{
    QWidget* child = window->findChild<QWidget*>(QLatin1String(name));
    return child ? child->property("text").toString() : QStringLiteral("<missing>");
}

// The alert on screen as the user reads it: name / message, and the line of alerts waiting;
// empty when none is on screen.
QString onScreen()
{
    QWidget* alert = shownAlert();
    if (!alert)
        return QString();
    // For name "C", message "c" and a visible waiting line "1 more waiting" this gives "C / c / 1
    // more waiting"; a hidden waiting line adds nothing, giving "C / c".
    QString seen = textOf(alert, "lblReminderName") + QStringLiteral(" / ") + textOf(alert, "lblReminderMsg");
    if (auto* line = alert->findChild<QLabel*>(QStringLiteral("lblWaiting")); line && line->isVisible())
        seen += QStringLiteral(" / ") + line->text();
    return seen;
}

QAbstractButton* snoozeButton(QWidget* alert)
{
    // A null alert gives a null button, so snoozeShown(shownAlert()) is just false when no single
    // alert is visible.
    return alert ? alert->findChild<QAbstractButton*>(QStringLiteral("cmdSnooze")) : nullptr;
}

bool snoozeShown(QWidget* alert)
{
    QAbstractButton* button = snoozeButton(alert);
    // isVisibleTo tests the button's own hidden state relative to the alert regardless of whether
    // the alert is shown, so the alert's visibility is checked separately.
    return button && button->isVisibleTo(alert) && alert->isVisible();
}

// The choice of lengths open on screen, or null.
QMenu* openChoice()
{
    // Only the active popup counts, and only when it is named "mnuSnooze"; any other popup gives
    // null.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible() && menu->objectName() == QLatin1String("mnuSnooze") ? menu : nullptr;
}

QStringList captions(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

// What the settings store keeps as the last choice; "<none>" when nothing.
QString keptLastChoice()
{
    const auto value = platform::Registry::queryValue(Hive::CurrentUser, kSettingsKey, kLastChoice);
    if (!value)
        return QStringLiteral("<none>");
    QString text = value->data;
    // keepLastChoice stores text with a trailing NUL character, so one is chopped before
    // comparing: a stored "30" plus NUL reads back as "30".
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

void keepLastChoice(const QString& text)
{
    if (text == QLatin1String("<none>"))
        QVERIFY(platform::Registry::deleteValue(Hive::CurrentUser, kSettingsKey, kLastChoice));
    else
        QVERIFY(platform::Registry::setValue(Hive::CurrentUser, kSettingsKey, kLastChoice,
                                             {platform::RegistryType::Text, text + QChar(0)}));
}

// The references held on an object, read without changing them.
std::uint32_t referencesOf(IUnknown* object)
{
    // The count Release returns equals the count before AddRef, so the object's references end
    // where they began.
    object->AddRef();
    return object->Release();
}

// An object of the program that is no sink of alert events.
class PlainObject final : public IUnknown
{
public:
    // Answers only IID_IUnknown, so Advise cannot find a sink interface on it; the successful
    // branch adds a reference as the interface contract requires.
    HResult KELDRO_COM_CALL QueryInterface(const Guid& iid, void** object) override
    {
        if (iid == IID_IUnknown) {
            *object = this;
            AddRef();
            return result::Ok;
        }
        *object = nullptr;
        return result::NoInterface;
    }
    std::uint32_t KELDRO_COM_CALL AddRef() override { return ++m_references; }
    // Release never deletes: the object lives on the stack, and m_references lets the test check
    // that a refused Advise left the count at 1.
    std::uint32_t KELDRO_COM_CALL Release() override { return --m_references; }

    std::uint32_t m_references = 1;
};

// Opens the choice of lengths on the alert on screen the way the user would.
void openBy(const QString& way)
{
    QWidget* alert = shownAlert();
    QVERIFY(alert);
    QAbstractButton* button = snoozeButton(alert);
    QVERIFY(button);
    // Clicks at (10, 10) inside the button.
    if (way == QLatin1String("click")) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    } else if (way == QLatin1String("Alt+S")) {
        // Alt+S is the access key of the "&Snooze" caption and goes to the alert window, so that
        // window must be active first.
        alert->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(alert));
        QTest::keyClick(alert, Qt::Key_S, Qt::AltModifier);
    } else {
        // The focus goes to the button first so the key lands on it; "Space" maps to Space,
        // "Enter" to Return and any other way, such as "keypad Enter", to the keypad Enter key.
        button->setFocus(Qt::TabFocusReason);
        const Qt::Key key = way == QLatin1String("Space")   ? Qt::Key_Space
                            : way == QLatin1String("Enter") ? Qt::Key_Return
                                                            : Qt::Key_Enter;
        QTest::keyClick(button, key);
    }
}

// In the choice open on screen: so many presses of the arrow key, then Enter. False when no choice
// is open.
bool chooseLength(int presses, Qt::Key arrow = Qt::Key_Down)
{
    QMenu* choice = openChoice();
    if (!choice)
        return false;
    // Presses count from the first length, since the menu opens with its first action active
    // (checked in lengthChosenByKeyboard).
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(choice, arrow);
    QTest::keyClick(choice, Qt::Key_Return);
    // Choosing removes the snoozed alert; flushing deletes makes its window gone before callers
    // check onScreen or alertWindows.
    flushDeletes();
    return true;
}

} // namespace

// The alert object and sink are shared by all test functions; per-test state is reset in init and
// cleanup.
class TestSnooze : public QObject
{
    Q_OBJECT

private:
    ComPtr<_AlertMsg> m_alert;
    ComPtr<AlertMsgEventSink> m_sink;
    // Nonzero only while m_sink is advised on m_alert; cleanup unadvises when it is nonzero.
    std::uint32_t m_cookie = 0;
    // Each snooze the sink heard: "name / message / minutes".
    QStringList m_reports;
    // What the sink answers, and what it does while it answers.
    HResult m_answer = result::Ok;
    // Runs inside the sink callback, so a test can unadvise or show alerts while the event is
    // being delivered.
    std::function<void()> m_whileReporting;

    HResult show(const QString& title, const QString& message, bool error = false)
    {
        return dorlisk::showAlert(m_alert.get(), title, message, error);
    }

    void advise()
    {
        QCOMPARE(dorlisk::adviseEvents(m_alert.get(), m_sink.get(), &m_cookie), result::Ok);
        QVERIFY(m_cookie != 0);
    }

    void unadvise()
    {
        QCOMPARE(dorlisk::unadviseEvents(m_alert.get(), m_cookie), result::Ok);
        // Zeroed so cleanup does not unadvise the same connection twice.
        m_cookie = 0;
    }

    // Each sink from here appends "title / message / minutes", runs m_whileReporting, then returns
    // m_answer; every sink made here shares those two members through the captured this, including
    // the sinks tests make for themselves.
    ComPtr<AlertMsgEventSink> recordingSink(QStringList* reports)
    {
        return AlertMsgEventSink::create(
            [this, reports](const QString& title, const QString& message, int minutes) {
                *reports << QStringLiteral("%1 / %2 / %3").arg(title, message).arg(minutes);
                if (m_whileReporting)
                    m_whileReporting();
                return m_answer;
            });
    }

private slots:
    void initTestCase()
    {
        // Preset to Fail so the comparison proves createAlertMsg wrote Ok.
        HResult hr = result::Fail;
        m_alert = dorlisk::createAlertMsg(&hr);
        QCOMPARE(hr, result::Ok);
        QVERIFY(m_alert);
        m_sink = recordingSink(&m_reports);
    }

    void init()
    {
        // Each test starts without a kept choice, so menus open in natural order unless the test
        // seeds one.
        keepLastChoice(QStringLiteral("<none>"));
        m_reports.clear();
        m_answer = result::Ok;
        m_whileReporting = nullptr;
    }

    void cleanup()
    {
        // An open menu is closed first so it cannot stay over the alerts being closed.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (m_cookie != 0)
            unadvise();
        // Closing the shown alert can bring up the next in line, so the loop repeats until none is
        // visible; the bound of 50 stops a window that refuses to close from hanging the run.
        for (int guard = 0; guard < 50 && shownAlert(); ++guard) {
            shownAlert()->close();
            flushDeletes();
        }
        flushDeletes();
        QVERIFY(alertWindows().isEmpty());
    }

    void cleanupTestCase()
    {
        // Releasing the alert object must release the sink, leaving only m_sink's own reference
        // before that is dropped too.
        m_alert.reset();
        QCOMPARE(referencesOf(m_sink.get()), 1u);
        m_sink.reset();
    }

    void snoozeIsOfferedWhileASinkListens()
    {
        // Without a sink: Close only, and the hidden button neither offers nor closes.
        QCOMPARE(show(QStringLiteral("A"), QStringLiteral("a")), result::Ok);
        QWidget* first = shownAlert();
        QVERIFY(!snoozeShown(first));
        // Clicking the hidden button must do nothing: no menu opens and the same alert stays.
        snoozeButton(first)->click();
        flushDeletes();
        QVERIFY(!openChoice());
        QCOMPARE(onScreen(), QStringLiteral("A / a"));

        // A sink comes: the alert on screen offers Snooze at once.
        advise();
        QVERIFY(snoozeShown(first));
        QCOMPARE(snoozeButton(first)->text(), QStringLiteral("&Snooze"));

        // It goes: the button goes, also for the alert that comes next.
        QCOMPARE(show(QStringLiteral("B"), QStringLiteral("b")), result::Ok);
        // Unadvised while B waits behind A, so B must come up without Snooze as well.
        unadvise();
        QVERIFY(!snoozeShown(first));
        first->close();
        flushDeletes();
        QCOMPARE(onScreen(), QStringLiteral("B / b"));
        QVERIFY(!snoozeShown(shownAlert()));
        advise();
        QVERIFY(snoozeShown(shownAlert()));

        // An alert offers Snooze by the sink of the object that showed it.
        ComPtr<_AlertMsg> other = dorlisk::createAlertMsg();
        QVERIFY(other);
        QStringList otherReports;
        ComPtr<AlertMsgEventSink> otherSink = recordingSink(&otherReports);
        std::uint32_t otherCookie = 0;
        // C and D come from a second object but wait in the same line behind B.
        QCOMPARE(dorlisk::showAlert(other.get(), QStringLiteral("C"), QStringLiteral("c"), false),
                 result::Ok);
        QCOMPARE(dorlisk::showAlert(other.get(), QStringLiteral("D"), QStringLiteral("d"), false),
                 result::Ok);
        // m_sink leaves m_alert and otherSink joins other, so B offers no Snooze while C does.
        unadvise();
        QCOMPARE(dorlisk::adviseEvents(other.get(), otherSink.get(), &otherCookie), result::Ok);
        QVERIFY(!snoozeShown(shownAlert())); // B's object has no sink now
        shownAlert()->close();
        flushDeletes();
        QCOMPARE(onScreen(), QStringLiteral("C / c / 1 more waiting"));
        QVERIFY(snoozeShown(shownAlert()));

        // Releasing that object lets its sink go; its alerts stay, offering Close only.
        QCOMPARE(referencesOf(otherSink.get()), 2u);
        // other is released without unadvising; the connection's reference must still be given
        // back.
        other.reset();
        QCOMPARE(referencesOf(otherSink.get()), 1u);
        QCOMPARE(onScreen(), QStringLiteral("C / c / 1 more waiting"));
        QVERIFY(!snoozeShown(shownAlert()));
        shownAlert()->close();
        flushDeletes();
        QCOMPARE(onScreen(), QStringLiteral("D / d"));
        QVERIFY(!snoozeShown(shownAlert()));
        QVERIFY(otherReports.isEmpty());
    }

    // The button is offered on top of what the alert already shows: it must hide none of it.
    void snoozeButtonCoversNothing()
    {
        // With a sink, error marks and a waiting line, every part the alert can show is visible.
        advise();
        QCOMPARE(show(QStringLiteral("Dentist appointment"), QStringLiteral("Call first"), true), result::Ok);
        QCOMPARE(show(QStringLiteral("Next"), QStringLiteral("waits")), result::Ok);
        QWidget* alert = shownAlert();
        QVERIFY(snoozeShown(alert));
        const QRect snooze = snoozeButton(alert)->geometry();
        QVERIFY(alert->rect().contains(snooze));
        int others = 0;
        // Only direct visible children are compared; a failure names the overlapping child.
        for (QWidget* child : alert->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child == snoozeButton(alert) || !child->isVisibleTo(alert))
                continue;
            ++others;
            QVERIFY2(!snooze.intersects(child->geometry()), qPrintable(child->objectName()));
        }
        // The title, the waiting line, the close image, the bell, the name, the message, the two
        // error marks and Close.
        QCOMPARE(others, 9);
    }

    // kept: the last choice in the settings store; downs: Down presses before Enter.
    void lengthChosenByKeyboard_data()
    {
        // offered is the expected menu captions in order; minutes is the length the sink must
        // hear.
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("downs");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("minutes");
        // A kept length that matches an offered one moves to the front, the rest keeping natural
        // order.
        const QStringList thirtyFirst{"30 minutes", "5 minutes", "10 minutes", "15 minutes", "1 hour"};
        const QStringList hourFirst{"1 hour", "5 minutes", "10 minutes", "15 minutes", "30 minutes"};
        QTest::newRow("5 minutes") << "<none>" << 0 << kNaturalOrder << 5;
        QTest::newRow("10 minutes") << "<none>" << 1 << kNaturalOrder << 10;
        QTest::newRow("15 minutes") << "<none>" << 2 << kNaturalOrder << 15;
        QTest::newRow("30 minutes") << "<none>" << 3 << kNaturalOrder << 30;
        QTest::newRow("1 hour") << "<none>" << 4 << kNaturalOrder << 60;
        // Three Down presses in thirtyFirst reach index 3, "15 minutes".
        QTest::newRow("30 kept comes first") << "30" << 0 << thirtyFirst << 30;
        QTest::newRow("30 kept, then 5") << "30" << 1 << thirtyFirst << 5;
        QTest::newRow("30 kept, then 15") << "30" << 3 << thirtyFirst << 15;
        QTest::newRow("30 kept, then the hour") << "30" << 4 << thirtyFirst << 60;
        QTest::newRow("hour kept comes first") << "60" << 0 << hourFirst << 60;
        QTest::newRow("hour kept, then 30") << "60" << 4 << hourFirst << 30;
        // "5" is already first, so the order is unchanged and one Down gives 10 minutes.
        QTest::newRow("5 kept changes nothing") << "5" << 1 << kNaturalOrder << 10;
        // Kept values matching no offered length ("7", words, empty, negative) leave the natural
        // order.
        QTest::newRow("kept length not offered") << "7" << 0 << kNaturalOrder << 5;
        QTest::newRow("kept words") << "soon" << 2 << kNaturalOrder << 15;
        QTest::newRow("kept empty") << "" << 3 << kNaturalOrder << 30;
        QTest::newRow("kept negative") << "-30" << 0 << kNaturalOrder << 5;
    }
    void lengthChosenByKeyboard()
    {
        QFETCH(QString, kept);
        QFETCH(int, downs);
        QFETCH(QStringList, offered);
        QFETCH(int, minutes);
        keepLastChoice(kept);
        advise();
        QCOMPARE(show(QStringLiteral("Dentist"), QStringLiteral("Call to move the appointment")), result::Ok);
        // A second alert waits so the test can see the next one come after the snooze.
        QCOMPARE(show(QStringLiteral("Next"), QStringLiteral("in line")), result::Ok);

        openBy(QStringLiteral("Enter"));
        QMenu* choice = openChoice();
        QVERIFY(choice);
        QCOMPARE(captions(choice), offered);
        // The first action is active on opening, which is what makes downs count from the top.
        QCOMPARE(choice->activeAction(), choice->actions().constFirst());
        QVERIFY(chooseLength(downs));

        QCOMPARE(m_reports,
                 QStringList{QStringLiteral("Dentist / Call to move the appointment / %1").arg(minutes)});
        QVERIFY(!openChoice());
        // The snoozed alert is gone; the next in line has come, offering Snooze too.
        QCOMPARE(onScreen(), QStringLiteral("Next / in line"));
        QCOMPARE(alertWindows().size(), 1);
        QVERIFY(snoozeShown(shownAlert()));
        // The chosen length is kept as decimal minutes, e.g. "60" for 1 hour.
        QCOMPARE(keptLastChoice(), QString::number(minutes));
    }

    void lastChosenComesFirstNextTime()
    {
        advise();
        // Three alerts wait in line; each snooze takes the one shown and brings up the next.
        for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
            QCOMPARE(show(name, name.toLower()), result::Ok);

        openBy(QStringLiteral("click"));
        QVERIFY(openChoice());
        QCOMPARE(captions(openChoice()), kNaturalOrder);
        // Natural order, index 2.
        QVERIFY(chooseLength(2)); // 15 minutes

        openBy(QStringLiteral("click"));
        QVERIFY(openChoice());
        // The 15 minutes just chosen now comes first.
        QCOMPARE(captions(openChoice()),
                 (QStringList{"15 minutes", "5 minutes", "10 minutes", "30 minutes", "1 hour"}));
        // Index 4 of that order is "1 hour".
        QVERIFY(chooseLength(4)); // 1 hour

        // Enter alone repeats the last choice.
        openBy(QStringLiteral("click"));
        QVERIFY(openChoice());
        QCOMPARE(captions(openChoice()),
                 (QStringList{"1 hour", "5 minutes", "10 minutes", "15 minutes", "30 minutes"}));
        QVERIFY(chooseLength(0));

        QCOMPARE(m_reports, (QStringList{"A / a / 15", "B / b / 60", "C / c / 60"}));
        // All three were snoozed, so nothing is left on screen.
        QCOMPARE(onScreen(), QString());
    }

    void choiceOpensAndEscapeLeavesTheAlert_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("mouse click") << "click";
        QTest::newRow("Space on the focused button") << "Space";
        QTest::newRow("Enter on the focused button") << "Enter";
        QTest::newRow("Enter of the keypad") << "keypad Enter";
        QTest::newRow("access key Alt+S") << "Alt+S";
    }
    void choiceOpensAndEscapeLeavesTheAlert()
    {
        QFETCH(QString, way);
        // Kept 10 puts "10 minutes" first, so the final Enter reports 10.
        keepLastChoice(QStringLiteral("10"));
        advise();
        QCOMPARE(show(QStringLiteral("Keep"), QStringLiteral("me open"), true), result::Ok);
        QCOMPARE(show(QStringLiteral("Later"), QStringLiteral("one")), result::Ok);
        // The guarded pointer becomes null if the window is destroyed, telling destroyed apart
        // from hidden.
        QPointer<QWidget> alert = shownAlert();

        openBy(way);
        QMenu* choice = openChoice();
        QVERIFY(choice);
        QCOMPARE(choice->actions().size(), 5);
        // It opens right under the button.
        const QAbstractButton* button = snoozeButton(alert);
        // The menu's top-left corner sits at the button's bottom-left corner, in global
        // coordinates.
        QCOMPARE(choice->pos(), button->mapToGlobal(QPoint(0, button->height())));

        // Escape closes the menu without choosing: no report, the alert stays and the kept choice
        // is unchanged.
        QTest::keyClick(choice, Qt::Key_Escape);
        flushDeletes();
        QVERIFY(!openChoice());
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(onScreen(), QStringLiteral("Keep / me open / 1 more waiting"));
        QVERIFY(snoozeShown(alert));
        QVERIFY(m_reports.isEmpty());
        QCOMPARE(keptLastChoice(), QStringLiteral("10"));

        // The same way opens it again; Enter takes the first length.
        openBy(way);
        QVERIFY(chooseLength(0));
        QCOMPARE(m_reports, QStringList{QStringLiteral("Keep / me open / 10")});
        QCOMPARE(onScreen(), QStringLiteral("Later / one"));
    }

    // What the sink does when told of the snooze, and what the user then sees.
    void snoozeNotTakenLeavesTheAlert_data()
    {
        // sink is one of "ok", "fail", "detached", "unadvise, fail", "unadvise, ok"; seen, offered
        // and kept give the expected screen text, whether Snooze remains and the stored choice.
        QTest::addColumn<QString>("sink");
        QTest::addColumn<QString>("seen");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("kept");
        QTest::newRow("takes it") << "ok"
                                  << "B / b" << true << "30";
        // A failing answer leaves A on screen and stores no choice.
        QTest::newRow("cannot keep it") << "fail"
                                        << "A / a / 1 more waiting" << true << "<none>";
        QTest::newRow("detached from its handler") << "detached"
                                                   << "A / a / 1 more waiting" << true << "<none>";
        QTest::newRow("disconnects itself and fails") << "unadvise, fail"
                                                      << "A / a / 1 more waiting" << false << "<none>";
        // The snooze is taken (B comes), but no sink remains, so B offers no Snooze.
        QTest::newRow("disconnects itself and takes it") << "unadvise, ok"
                                                         << "B / b" << false << "30";
    }
    void snoozeNotTakenLeavesTheAlert()
    {
        QFETCH(QString, sink);
        QFETCH(QString, seen);
        QFETCH(bool, offered);
        QFETCH(QString, kept);
        // Own report list and sink; m_sink is not advised here, so only ownSink hears.
        QStringList reports;
        ComPtr<AlertMsgEventSink> ownSink = recordingSink(&reports);
        std::uint32_t cookie = 0;
        QCOMPARE(dorlisk::adviseEvents(m_alert.get(), ownSink.get(), &cookie), result::Ok);
        // A "fail" suffix makes the shared sink answer fail.
        m_answer = sink.endsWith(QLatin1String("fail")) ? result::Fail : result::Ok;
        if (sink.startsWith(QLatin1String("unadvise"))) {
            // Captures cookie by reference and zeroes it, so the unadvise at the end is skipped
            // after the callback disconnected itself.
            m_whileReporting = [&] {
                QCOMPARE(dorlisk::unadviseEvents(m_alert.get(), cookie), result::Ok);
                cookie = 0;
            };
        }
        // The empty reports check below shows the callback of a detached sink is never reached.
        if (sink == QLatin1String("detached"))
            ownSink->detach();
        QCOMPARE(show(QStringLiteral("A"), QStringLiteral("a")), result::Ok);
        QCOMPARE(show(QStringLiteral("B"), QStringLiteral("b")), result::Ok);

        openBy(QStringLiteral("Enter"));
        // Up from the first length comes round to the last (1 hour), then 30 minutes.
        QVERIFY(chooseLength(2, Qt::Key_Up));

        QCOMPARE(reports, sink == QLatin1String("detached") ? QStringList() : QStringList{"A / a / 30"});
        QCOMPARE(onScreen(), seen);
        QCOMPARE(snoozeShown(shownAlert()), offered);
        QCOMPARE(keptLastChoice(), kept);
        // Disconnects what is still connected so the sink is back to its local reference before
        // the check below.
        if (cookie != 0)
            QCOMPARE(dorlisk::unadviseEvents(m_alert.get(), cookie), result::Ok);
        QCOMPARE(referencesOf(ownSink.get()), 1u);
    }

    void sinkMayShowAlertsWhileTold()
    {
        advise();
        // C is shown from inside the sink callback for A and joins the line behind B.
        m_whileReporting = [this] { QCOMPARE(show(QStringLiteral("C"), QStringLiteral("c")), result::Ok); };
        QCOMPARE(show(QStringLiteral("A"), QStringLiteral("a")), result::Ok);
        QCOMPARE(show(QStringLiteral("B"), QStringLiteral("b")), result::Ok);
        openBy(QStringLiteral("Enter"));
        QVERIFY(chooseLength(0));
        QCOMPARE(m_reports, QStringList{QStringLiteral("A / a / 5")});
        QCOMPARE(onScreen(), QStringLiteral("B / b / 1 more waiting"));
        // Cleared before B closes so no further alert is shown.
        m_whileReporting = nullptr;
        shownAlert()->close();
        flushDeletes();
        QCOMPARE(onScreen(), QStringLiteral("C / c"));
    }

    void alertArrivingWhileTheChoiceIsOpenWaits()
    {
        advise();
        QCOMPARE(show(QStringLiteral("A"), QStringLiteral("a")), result::Ok);
        openBy(QStringLiteral("Enter"));
        QVERIFY(openChoice());
        // The clock fires another reminder while the user picks a length.
        QCOMPARE(show(QStringLiteral("B"), QStringLiteral("b"), true), result::Ok);
        // The menu stays open and B waits behind A rather than replacing it.
        QVERIFY(openChoice());
        QCOMPARE(onScreen(), QStringLiteral("A / a / 1 more waiting"));
        // One Down from "5 minutes" gives 10.
        QVERIFY(chooseLength(1));
        QCOMPARE(m_reports, QStringList{QStringLiteral("A / a / 10")});
        QCOMPARE(onScreen(), QStringLiteral("B / b"));
    }

    void sinkGoingTakesTheOpenChoiceAway()
    {
        advise();
        QCOMPARE(show(QStringLiteral("A"), QStringLiteral("a")), result::Ok);
        openBy(QStringLiteral("click"));
        QVERIFY(openChoice());
        // Unadvising while the menu is open must close the menu and hide the button without any
        // report.
        unadvise();
        flushDeletes();
        QVERIFY(!openChoice());
        QVERIFY(!snoozeShown(shownAlert()));
        QCOMPARE(onScreen(), QStringLiteral("A / a"));
        QVERIFY(m_reports.isEmpty());
    }

    void reportCarriesTheTextsAsGiven()
    {
        // The report carries the texts ShowAlert was given, whatever the window shows besides.
        advise();
        // Markup, an ampersand and a newline must reach the sink unchanged.
        const QString message = QStringLiteral("<b>not bold</b> & more\nsecond line");
        QCOMPARE(show(QStringLiteral("Name <i>"), message, true), result::Ok);
        openBy(QStringLiteral("Enter"));
        QVERIFY(chooseLength(0));
        QCOMPARE(m_reports, QStringList{QStringLiteral("Name <i> / ") + message + QStringLiteral(" / 5")});
        QCOMPARE(onScreen(), QString());
    }

    void adviseAndUnadvise()
    {
        ComPtr<_AlertMsg> alert = dorlisk::createAlertMsg();
        QVERIFY(alert);
        // Works on the event-source interface directly; querying back for _AlertMsg must also
        // succeed.
        auto source = alert.query<dorlisk::_AlertMsgEventSource>(dorlisk::IID__AlertMsgEventSource);
        QVERIFY(source);
        QVERIFY(source.query<_AlertMsg>(dorlisk::IID__AlertMsg));
        QStringList reports;
        ComPtr<AlertMsgEventSink> sink = recordingSink(&reports);
        // Preset to 7 so failures are seen to write 0.
        std::uint32_t cookie = 7;

        QCOMPARE(source->Advise(nullptr, &cookie), result::Pointer);
        QCOMPARE(cookie, 0u);
        QCOMPARE(source->Advise(sink.get(), nullptr), result::Pointer);
        PlainObject plain;
        cookie = 7;
        // An object with no sink interface is refused; its count stays 1 and the sink's stays 1.
        QCOMPARE(source->Advise(&plain, &cookie), dorlisk::ConnectCannotConnect);
        QCOMPARE(cookie, 0u);
        QCOMPARE(plain.m_references, 1u);
        QCOMPARE(referencesOf(sink.get()), 1u);

        // A successful Advise takes one reference on the sink, 1 to 2.
        QCOMPARE(source->Advise(sink.get(), &cookie), result::Ok);
        QVERIFY(cookie != 0);
        QCOMPARE(referencesOf(sink.get()), 2u);
        std::uint32_t second = 7;
        // A second Advise while connected is refused and takes no reference; an object holds one
        // sink.
        QCOMPARE(source->Advise(sink.get(), &second), dorlisk::ConnectAdviseLimit);
        QCOMPARE(second, 0u);
        // Cookie 0 and an unknown cookie are both refused.
        QCOMPARE(source->Unadvise(0), dorlisk::ConnectNoConnection);
        QCOMPARE(source->Unadvise(cookie + 1), dorlisk::ConnectNoConnection);
        QCOMPARE(referencesOf(sink.get()), 2u);

        // From another thread: refused, nothing changes.
        HResult fromThread = result::Ok;
        std::uint32_t threadCookie = 7;
        // If Advise is refused with WrongThread the thread tries to Unadvise the valid cookie;
        // fromThread holds the last result, so WrongThread at the end means both calls were
        // refused.
        QThread* other = QThread::create([&] {
            fromThread = source->Advise(sink.get(), &threadCookie);
            if (fromThread == result::WrongThread)
                fromThread = source->Unadvise(cookie);
        });
        other->start();
        QVERIFY(other->wait(60000));
        delete other;
        QCOMPARE(fromThread, result::WrongThread);
        QCOMPARE(threadCookie, 0u);
        QCOMPARE(referencesOf(sink.get()), 2u);

        // Unadvise gives the reference back, 2 to 1; the same cookie then no longer matches.
        QCOMPARE(source->Unadvise(cookie), result::Ok);
        QCOMPARE(referencesOf(sink.get()), 1u);
        QCOMPARE(source->Unadvise(cookie), dorlisk::ConnectNoConnection);

        // A stale cookie never disconnects a later sink.
        std::uint32_t again = 0;
        QCOMPARE(source->Advise(sink.get(), &again), result::Ok);
        // The new cookie differs from the old one and from 0, so the stale one cannot match it.
        QVERIFY(again != cookie && again != 0);
        QCOMPARE(source->Unadvise(cookie), dorlisk::ConnectNoConnection);
        QCOMPARE(referencesOf(sink.get()), 2u);

        // Releasing the object lets the sink go.
        source.reset();
        alert.reset();
        QCOMPARE(referencesOf(sink.get()), 1u);
        QVERIFY(reports.isEmpty());
    }
};

KELDRO_TEST_MAIN(TestSnooze)
#include "tst_snooze.moc"
