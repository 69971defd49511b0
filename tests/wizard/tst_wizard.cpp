/*
 * Qt Test cases for the three-page reminder wizard frmWizard and the text helpers it relies on:
 * time normalising, schedule captions and the ';'-joined recent lists. Most tests build their own
 * wizard from a provider list, drive it through its controls and click handlers, then read the
 * resulting Alarm, the saved settings and the messages shown. Message boxes are answered by the
 * Messages poller or by whenShown watches, and either must exist before the call that shows the
 * box. init wipes the current user's Software tree before every test, so a test reads back only
 * settings it saved itself. The send tests start a SOAP test server over TLS on its own thread,
 * point the global remote host and trusted authorities at it, and reset both at the end.
 */
#include "app/dialogs/frmMsgBox.h"
#include "app/remote/CellServicesFile.h"
#include "app/remote/RemoteSender.h"
#include "app/remote/ServiceSettings.h"
#include "app/scheduler/MediaPlayer.h"
#include "app/settings/Settings.h"
#include "app/store/NotifyList.h"
#include "app/store/TimeText.h"
#include "app/wizard/AlarmTimeText.h"
#include "app/wizard/RecentList.h"
#include "app/wizard/ScheduleText.h"
#include "app/wizard/frmWizard.h"
#include "controls/HoverButton.h"
#include "platform/Registry.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/SoapTestServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestEnvironment.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextDocument>

// Registers store::Alarm with Qt's meta-type system so it can be a QTest data column;
// editFillsTheControls_data adds a store::Alarm column and QFETCH reads it back.
Q_DECLARE_METATYPE(store::Alarm)

using testsupport::SoapTestServer;
using testsupport::SoapTestServerThread;
using testsupport::whenShown;
using wizard::frmWizard;
namespace AlarmTimeText = wizard::AlarmTimeText;

namespace {

// The messages shown while a watch lives, each answered with OK.
struct Messages
{
    // Each message text in the order the boxes appeared; a box whose label is not plain text adds
    // a second entry "(shown as markup)" right after its text, so a test comparing with a
    // one-entry list also fails when a message could be read as markup.
    QStringList texts;
    // One picture name per box, kept in step with the boxes rather than with texts, since texts
    // may hold the extra markup entry.
    QStringList pictures;
    // Held through unique_ptr so the timer, and with it the connection whose lambda captures this,
    // is destroyed together with the struct.
    std::unique_ptr<QTimer> poll = std::make_unique<QTimer>();
    Messages()
    {
        // A 5 ms poll: a modal box runs its own event loop, so the timer keeps firing while the
        // call that opened the box is still blocked in it, and the OK click lets that call return.
        poll->setInterval(5);
        // The timer itself is the context object, so the connection ends when the timer is
        // destroyed and the lambda cannot run after the struct is gone.
        QObject::connect(poll.get(), &QTimer::timeout, poll.get(), [this] {
            // Only the application's active modal widget is examined, and only when it is a
            // frmMsgBox; QMessageBox and QFileDialog pop-ups are left to the whenShown watches.
            auto* box = qobject_cast<dialogs::frmMsgBox*>(QApplication::activeModalWidget());
            // A box is recorded only while it is shown, and each record ends with the OK click
            // that closes it, so the next tick finds the next box or nothing.
            if (box && box->isVisible()) {
                texts << box->message();
                if (box->messageLabel()->textFormat() != Qt::PlainText)
                    texts << QStringLiteral("(shown as markup)");
                pictures << box->shownPicture();
                box->okButton()->performClick();
            }
        });
        // Started at construction: a Messages object must be declared before the call that shows a
        // box, which is why the tests declare it just before their Next or Preview clicks.
        poll->start();
    }
};

// Reads one stored setting by name through the settings layer; tests compare it with an empty
// QString where nothing should have been saved.
QString setting(const QString& name)
{
    return settings::GetSetting(name);
}

// True when keyboard focus is on the control itself, on a child of it such as an editable combo
// box's line edit, or on a widget whose focus proxy is the control; false when the window has no
// focus widget.
bool hasFocus(QWidget* window, QWidget* control)
{
    QWidget* focus = window->focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus) || focus->focusProxy() == control);
}

// Which control a check names.
QWidget* controlNamed(frmWizard& w, const QString& name)
{
    // findChild searches all descendants recursively and gives the first object with that object
    // name, or nullptr when there is none.
    return w.findChild<QWidget*>(name);
}

// The date the finish and time-reading tests select on the calendar; their rows expect it written
// as "05-7-2007", month with a leading zero and day without.
const QDate kMay7(2007, 5, 7);

// The text a button shows for its caption: "&&" shows "&", and an "&" before a letter marks that
// letter as the access key, showing only the letter.
QString shownCaption(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skipping the '&' keeps the character after it, so "&&" yields one "&" and "&Next" yields
        // "Next"; a single '&' as the last character has nothing after it and is kept. Worked:
        // "9&&30" gives "9&30".
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// Every place in the window where a text could be taken as markup or as an access key.
QStringList notPlain(QWidget* window)
{
    QStringList found;
    // findChildren walks every descendant, including frames of pages not on screen, so one call
    // covers the whole window.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        // Any format other than Qt::PlainText is reported, including Qt::AutoText, under which Qt
        // renders text that looks like markup as rich text.
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->textFormat() != Qt::PlainText)
            found << "label " + name + ": " + label->text();
        if (qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget)) {
            const QString caption = static_cast<QAbstractButton*>(widget)->text();
            // QKeySequence::mnemonic finds an access key from a single '&' before a character; a
            // doubled "&&" gives none, so a caption that escapes its ampersands passes.
            if (!QKeySequence::mnemonic(caption).isEmpty())
                found << "access key in " + name + ": " + caption;
        }
        // Qt::mightBeRichText is the guess Qt applies to tool tips, so a tip with tags is reported
        // whether or not it holds real markup.
        if (Qt::mightBeRichText(widget->toolTip()))
            found << "tool tip of " + name + ": " + widget->toolTip();
        // Combo box entries carry their own tool tips in Qt::ToolTipRole, which the widget's
        // toolTip() does not include, so each entry is checked separately.
        if (auto* list = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < list->count(); ++i) {
                const QString tip = list->itemData(i, Qt::ToolTipRole).toString();
                if (Qt::mightBeRichText(tip))
                    found << "tool tip of " + name + " item: " + tip;
            }
        }
    }
    return found;
}

// The program's working folder for the life of the object.
struct WorkingFolder
{
    // Set by the default member initializer, which runs before the constructor body changes the
    // folder, so the folder in use beforehand is captured.
    QString previous = QDir::currentPath();
    explicit WorkingFolder(const QString& folder) { QDir::setCurrent(folder); }
    // Restores the earlier folder when the object leaves scope, also when a failing QCOMPARE
    // returns from the test early.
    ~WorkingFolder() { QDir::setCurrent(previous); }
};

} // namespace

// The test object run by QTest: each private slot is a test, initTestCase runs once before all of
// them and init before each, and every _data slot fills the rows that QFETCH reads in the slot of
// the same name without the suffix.
class TestWizard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QString m_mp3; // an existing MP3 file
    // A second copy of the same test sound under another name, so two distinct existing paths are
    // at hand.
    QString m_otherMp3;
    QString m_atMp3;           // an existing MP3 file in a folder whose name holds "@"
    QString m_damagedServices; // a provider list that cannot be read
    QString m_separatorMp3;    // an existing MP3 file whose name holds ";"

    // With no list named, the wizard loads the shipped provider list, so lookups by a shipped
    // provider name work; with no parent the wizard is a top-level window owned by the unique_ptr.
    std::unique_ptr<frmWizard> makeWizard(const QString& services = QString())
    {
        auto w = std::make_unique<frmWizard>(
            nullptr, services.isEmpty() ? QStringLiteral(KELDRO_SHIPPED_SERVICES) : services);
        return w;
    }

    // Walks to the last page, with a name and a message filled in.
    static void toLastPage(frmWizard& w, const QString& name = QStringLiteral("Dentist"),
                           const QString& message = QStringLiteral("Call the dentist"))
    {
        w.nameBox()->setText(name);
        w.messageBox()->setPlainText(message);
        // Two Next clicks from page 0 reach page 2 only when the name, message and time checks
        // pass; the QCOMPARE catches a refusal that stopped the walk earlier.
        w.cmdNext_Click();
        w.cmdNext_Click();
        QCOMPARE(w.currentPage(), 2);
    }

    // findText gives -1 for a name the list lacks, and setCurrentIndex(-1) then leaves no provider
    // chosen.
    int serviceIndex(frmWizard& w, const QString& name) { return w.serviceList()->findText(name); }

    // The test's files in place of "<mp3>", "<other>" and "<at>".
    QString withFiles(QString text) const
    {
        // Used on notify strings and on expected texts alike, so rows can name files that exist
        // only in the temporary folder made by initTestCase.
        return text.replace("<mp3>", m_mp3).replace("<other>", m_otherMp3).replace("<at>", m_atMp3);
    }

    // The provider list a row names: the shipped one, none at all, or one that cannot be read.
    QString servicesNamed(const QString& services) const
    {
        // The missing path lies in the test's folder but is never created.
        if (services == "missing")
            return m_folder.filePath("no-such-services.xml");
        if (services == "damaged")
            return m_damagedServices;
        // Any other name, "shipped" included, falls through to the shipped list.
        return QStringLiteral(KELDRO_SHIPPED_SERVICES);
    }

    // A wizard as the edit command opens it: loaded (a provider list that cannot be read is
    // answered), then filled from the stored reminder.
    std::unique_ptr<frmWizard> editWizard(const store::Alarm& stored, const QString& services)
    {
        // The watch is made before the wizard because the constructor is where an unreadable list
        // is reported; it stays alive until this function returns, covering the construction.
        auto unreadable = whenShown<QMessageBox>([](QMessageBox* box) { box->accept(); });
        auto w = std::make_unique<frmWizard>(nullptr, servicesNamed(services));
        // fillFrom runs after loading, so stored SMS entries can be matched against the providers
        // just loaded.
        w->fillFrom(stored);
        return w;
    }

    // What the last page shows: each ticked option with its text ("sms" as number@provider name).
    static QString optionsShown(frmWizard& w)
    {
        // The order is fixed, mp3 then email then sms, whatever order the stored list had; an
        // unticked option adds nothing, so an empty result means nothing is ticked.
        QStringList shown;
        if (w.mp3Check()->isChecked())
            shown << "mp3=" + w.mp3List()->currentText();
        if (w.emailCheck()->isChecked())
            shown << "email=" + w.emailList()->currentText();
        if (w.smsCheck()->isChecked())
            shown << "sms=" + w.cellBox()->text() + '@' + w.serviceList()->currentText();
        return shown.join('|');
    }

private slots:
    void initTestCase()
    {
        // QTemporaryDir removes its folder with the test object, so every copy made below
        // disappears after the run.
        QVERIFY(m_folder.isValid());
        m_mp3 = m_folder.filePath(QStringLiteral("bell.mp3"));
        QVERIFY(QFile::copy(QStringLiteral(KELDRO_TEST_BELL), m_mp3));
        m_otherMp3 = m_folder.filePath(QStringLiteral("chime.mp3"));
        QVERIFY(QFile::copy(QStringLiteral(KELDRO_TEST_BELL), m_otherMp3));
        // A folder whose name holds "@" gives a sound path that also looks like an e-mail address.
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("Artist @ Venue")));
        m_atMp3 = m_folder.filePath(QStringLiteral("Artist @ Venue/track.mp3"));
        QVERIFY(QFile::copy(QStringLiteral(KELDRO_TEST_BELL), m_atMp3));
        // ';' separates entries of the stored notify text and the recent lists, so this path
        // cannot be stored as one entry; checks expects kMp3HoldsSeparator for it.
        m_separatorMp3 = m_folder.filePath(QStringLiteral("one;two.mp3"));
        QVERIFY(QFile::copy(QStringLiteral(KELDRO_TEST_BELL), m_separatorMp3));
        m_damagedServices = m_folder.filePath(QStringLiteral("damaged-services.xml"));
        // The XML stops inside an element; the QFile closes, and so flushes, when it leaves scope
        // at the end of this function.
        QFile damaged(m_damagedServices);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("<Keldro><Servers><Server><ServerName>Verizon</ServerName><ServerAddress>vte");
        // Any error the settings layer reports fails the running test instead of passing unseen.
        settings::setErrorReporter([](const QString& text) { QFAIL(qPrintable(text)); });
    }

    void init()
    {
        // Deletes the current user's Software key tree through platform::Registry before each
        // test; tests that expect a setting to be empty, such as finish for an unused extra,
        // depend on this.
        platform::Registry::deleteKeyTree(platform::Hive::CurrentUser, QStringLiteral("Software"));
    }

    // ---- Texts and rules

    void timeTexts_data()
    {
        // Each row gives the typed text, the half chosen in the list, and the expected clock text
        // and half; an empty time column marks a refused text, and storedHalf is then empty too.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("half");
        QTest::addColumn<QString>("time"); // empty: refused
        QTest::addColumn<QString>("storedHalf");
        // Accepted as they are.
        QTest::newRow("9:30 AM") << "9:30"
                                 << "AM"
                                 << "9:30"
                                 << "AM";
        QTest::newRow("12:00 PM") << "12:00"
                                  << "PM"
                                  << "12:00"
                                  << "PM";
        QTest::newRow("12:05 AM") << "12:05"
                                  << "AM"
                                  << "12:05"
                                  << "AM";
        QTest::newRow("11:59 PM") << "11:59"
                                  << "PM"
                                  << "11:59"
                                  << "PM";
        // Normalised.
        QTest::newRow("leading zero") << "09:30"
                                      << "AM"
                                      << "9:30"
                                      << "AM";
        QTest::newRow("dot") << "9.30"
                             << "PM"
                             << "9:30"
                             << "PM";
        // An hour above 12 is read as 24-hour time and decides the half itself: "21:30" with AM
        // chosen gives 9:30 PM, and "00:15" with PM chosen gives 12:15 AM.
        QTest::newRow("24-hour evening") << "21:30"
                                         << "AM"
                                         << "9:30"
                                         << "PM";
        QTest::newRow("24-hour 13:05") << "13:05"
                                       << "PM"
                                       << "1:05"
                                       << "PM";
        QTest::newRow("24-hour midnight") << "00:15"
                                          << "PM"
                                          << "12:15"
                                          << "AM";
        QTest::newRow("spaces around") << "  7:45 "
                                       << "AM"
                                       << "7:45"
                                       << "AM";
        // A half typed into the text is accepted only when it matches the list; "9:30 PM" against
        // AM is refused below, as is a 24-hour hour followed by any half.
        QTest::newRow("its own matching half") << "7:45 pm"
                                               << "PM"
                                               << "7:45"
                                               << "PM";
        // Refused.
        QTest::newRow("empty") << ""
                               << "AM"
                               << ""
                               << "";
        // Refused forms: minutes need two digits, hours and minutes need ':' or '.' between them,
        // hour 24 and minute 60 are out of range, and seconds are not taken.
        QTest::newRow("hours only") << "9"
                                    << "AM"
                                    << ""
                                    << "";
        QTest::newRow("one-digit minutes") << "9:5"
                                           << "AM"
                                           << ""
                                           << "";
        QTest::newRow("no separator") << "930"
                                      << "AM"
                                      << ""
                                      << "";
        QTest::newRow("hour 24") << "24:00"
                                 << "AM"
                                 << ""
                                 << "";
        QTest::newRow("minute 60") << "9:60"
                                   << "AM"
                                   << ""
                                   << "";
        QTest::newRow("words") << "half past nine"
                               << "AM"
                               << ""
                               << "";
        QTest::newRow("contradicting half") << "9:30 PM"
                                            << "AM"
                                            << ""
                                            << "";
        QTest::newRow("24-hour with a half") << "21:30 PM"
                                             << "PM"
                                             << ""
                                             << "";
        QTest::newRow("seconds") << "9:30:15"
                                 << "AM"
                                 << ""
                                 << "";
    }

    void timeTexts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, half);
        QFETCH(QString, time);
        QFETCH(QString, storedHalf);
        // normalise gives an empty optional on refusal; an accepted value is one int that
        // TimeText::clock and TimeText::half turn back into the written time and its half.
        const std::optional<int> read = AlarmTimeText::normalise(typed, half);
        if (time.isEmpty()) {
            QVERIFY(!read);
            return;
        }
        QVERIFY(read);
        // clock writes the hour without a leading zero, so "09:30" comes back as "9:30".
        QCOMPARE(store::TimeText::clock(*read), time);
        QCOMPARE(QString(store::TimeText::half(*read)), storedHalf);
    }

    void captions()
    {
        // Ordinal endings after the day number: 11th, 12th and 13th take "th" although they end in
        // 1, 2 and 3, while 21st, 22nd, 23rd and 31st do not.
        const QStringList expected = {"1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",
                                      "9th",  "10th", "11th", "12th", "13th", "14th", "15th", "16th",
                                      "17th", "18th", "19th", "20th", "21st", "22nd", "23rd", "24th",
                                      "25th", "26th", "27th", "28th", "29th", "30th", "31st"};
        QStringList monthly;
        for (int day = 1; day <= 31; ++day)
            monthly << wizard::ScheduleText::monthly(QDate(2026, 1, day))
                           .mid(QStringLiteral("Every month on the ").size());
        QCOMPARE(monthly, expected);

        auto w = makeWizard();
        // Setting the selected date in code already updates the weekly and monthly captions; 9
        // March 2026 is a Monday.
        w->calendar()->setSelectedDate(QDate(2026, 3, 9)); // a Monday, the 9th
        QCOMPARE(w->weeklyOption()->text(), QStringLiteral("Every week on Monday"));
        QCOMPARE(w->monthlyOption()->text(), QStringLiteral("Every month on the 9th"));
        // A date clicked on the calendar sets both captions from that date.
        emit w->calendar()->clicked(QDate(2026, 3, 22));
        QCOMPARE(w->weeklyOption()->text(), QStringLiteral("Every week on Sunday"));
        QCOMPARE(w->monthlyOption()->text(), QStringLiteral("Every month on the 22nd"));
        w->timeBox()->clear();
        // The daily caption copies the time box as it stands, so the partial "10:4" appears
        // unchanged; the text is read as a time only on leaving the field.
        QTest::keyClicks(w->timeBox(), "10:4");
        QCOMPARE(w->dailyOption()->text(), QStringLiteral("Every day at 10:4 AM"));
        QTest::keyClick(w->timeBox(), Qt::Key_5);
        // Index 1 of the half list is PM.
        w->halfList()->setCurrentIndex(1);
        QCOMPARE(w->dailyOption()->text(), QStringLiteral("Every day at 10:45 PM"));
        // Only the daily caption follows the time.
        QCOMPARE(w->weeklyOption()->text(), QStringLiteral("Every week on Sunday"));
        w->timeBox()->clear();
        // An empty time still yields a caption, with two spaces where the time would be.
        QCOMPARE(w->dailyOption()->text(), QStringLiteral("Every day at  PM"));
        QCOMPARE(w->oneTimeOption()->text(), QStringLiteral("One time reminder"));
    }

    void timeReadOnLeavingTheField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("half");      // chosen before typing: 0 AM, 1 PM
        QTest::addColumn<QString>("leave"); // by Tab, Next or Back
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("stored"); // the time part of AlarmTime; empty: refused
        // Rows pair the time typed, the half chosen first, how the field is left, and the caption
        // and stored time expected; "21:30" with AM becomes 9:30 PM, while "12:30" with AM stays
        // AM because 12 lies within 1 to 12 and the list decides.
        QTest::newRow("24-hour evening with AM chosen") << "21:30" << 0 << "tab"
                                                        << "Every day at 9:30 PM"
                                                        << "9:30 PM";
        QTest::newRow("midnight hour with PM chosen") << "00:30" << 1 << "next"
                                                      << "Every day at 12:30 AM"
                                                      << "12:30 AM";
        QTest::newRow("13:30 with AM chosen, leaving backwards") << "13:30" << 0 << "back"
                                                                 << "Every day at 1:30 PM"
                                                                 << "1:30 PM";
        QTest::newRow("an hour from 1 to 12 follows the list") << "9:30" << 1 << "tab"
                                                               << "Every day at 9:30 PM"
                                                               << "9:30 PM";
        QTest::newRow("noon hour with AM chosen stays AM") << "12:30" << 0 << "tab"
                                                           << "Every day at 12:30 AM"
                                                           << "12:30 AM";
        QTest::newRow("leading zero") << "07:05" << 1 << "next"
                                      << "Every day at 7:05 PM"
                                      << "7:05 PM";
        // A text that cannot be read is left as typed; Finish then refuses it with kUnreadableTime
        // and gives no result.
        QTest::newRow("a time that cannot be read stays as typed") << "930" << 0 << "tab"
                                                                   << "Every day at 930 AM"
                                                                   << "";
    }

    void timeReadOnLeavingTheField()
    {
        QFETCH(QString, typed);
        QFETCH(int, half);
        QFETCH(QString, leave);
        QFETCH(QString, caption);
        QFETCH(QString, stored);
        auto w = makeWizard();
        // The window must be shown and active for setFocus, hasFocus and the Tab key to act.
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->nameBox()->setText("Dentist");
        w->messageBox()->setPlainText("Call");
        // The time box is on page 1, so Next comes first; the name and message are filled so the
        // first page's checks pass.
        w->cmdNext_Click();
        w->calendar()->setSelectedDate(kMay7);
        w->halfList()->setCurrentIndex(half);
        w->timeBox()->setFocus(Qt::OtherFocusReason);
        QVERIFY(w->timeBox()->hasFocus());
        // selectAll makes the typed keys replace the default "9:30" instead of adding to it.
        w->timeBox()->selectAll();
        QTest::keyClicks(w->timeBox(), typed);
        // While typing, the caption shows the text as it stands.
        QCOMPARE(w->dailyOption()->text(), "Every day at " + typed + ' ' + w->halfList()->currentText());
        // Tab moves focus out of the box; Next then Back, or Back then Next, leave it by changing
        // page and both end on page 1 again.
        if (leave == "tab") {
            QTest::keyClick(w->timeBox(), Qt::Key_Tab);
            QVERIFY(!w->timeBox()->hasFocus());
        } else if (leave == "next") {
            w->cmdNext_Click();
            w->cmdBack_Click();
        } else {
            w->cmdBack_Click();
            w->cmdNext_Click();
        }
        QCOMPARE(w->currentPage(), 1);
        QCOMPARE(w->dailyOption()->text(), caption);
        // The box and the half list are rewritten together, so after "21:30" with AM the box alone
        // shows "9:30" and the list shows "PM".
        QCOMPARE(w->timeBox()->text() + ' ' + w->halfList()->currentText(),
                 caption.mid(QStringLiteral("Every day at ").size()));
        // Finish stores what the page showed.
        Messages messages;
        // Page 1 to 2, then Finish; the written time is the date, a space, the time, a space and
        // the half, so kMay7 at 9:30 PM gives "05-7-2007 9:30 PM".
        w->cmdNext_Click();
        w->cmdNext_Click();
        if (stored.isEmpty()) {
            QCOMPARE(messages.texts, QStringList{AlarmTimeText::kUnreadableTime});
            QVERIFY(!w->result());
            return;
        }
        QCOMPARE(messages.texts, QStringList{});
        QVERIFY(w->result());
        QCOMPARE(w->result()->AlarmTime(), "05-7-2007 " + stored);
    }

    void dataShownAsPlainText_data()
    {
        QTest::addColumn<QString>("source"); // where the text comes from
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("control"); // the control that shows it, "#n" for a list's entry n
        QTest::addColumn<QString>("shown");
        // Each row puts text that holds markup or '&' into one source, the stored reminder, a
        // typed time, the name check's refusal, a provider list or a recent list, and names the
        // control where it must appear exactly as given.
        QTest::newRow("time of a stored reminder") << "storedTime"
                                                   << "9&30"
                                                   << "optDaily"
                                                   << "Every day at 9&30 AM";
        QTest::newRow("time typed") << "typedTime"
                                    << "7&45"
                                    << "optDaily"
                                    << "Every day at 7&45 AM";
        QTest::newRow("time that looks like markup") << "typedTime"
                                                     << "<b>7</b>:45"
                                                     << "optDaily"
                                                     << "Every day at <b>7</b>:45 AM";
        QTest::newRow("name of a stored reminder") << "storedName"
                                                   << "<b>Gym</b> & <img src=\"x.png\">"
                                                   << "txtReminderName"
                                                   << "<b>Gym</b> & <img src=\"x.png\">";
        // The refusal appears twice because the loop below presses Next twice while still on the
        // first page, and the name check refuses both times.
        QTest::newRow("name in a message") << "refusal"
                                           << "<b>Gym</b> &amp; Co"
                                           << "frmMsgBox"
                                           << "taken: <b>Gym</b> &amp; Co|taken: <b>Gym</b> &amp; Co";
        QTest::newRow("address of a stored reminder") << "storedNotify"
                                                      << "<i>me</i>&you@example.com"
                                                      << "cboEmail"
                                                      << "<i>me</i>&you@example.com";
        // The row's text is escaped for XML when written, so the list must read back the raw
        // "<b>AT&T</b> & Co".
        QTest::newRow("provider name") << "provider"
                                       << "<b>AT&T</b> & Co"
                                       << "cboService#0"
                                       << "<b>AT&T</b> & Co";
        QTest::newRow("recent e-mail address") << "recentEmails"
                                               << "<i>me</i>@example.com"
                                               << "cboEmail#0"
                                               << "<i>me</i>@example.com";
        // Entry 1, since entry 0 of the MP3 list is the browse prompt.
        QTest::newRow("recent MP3 file") << "recentMp3s"
                                         << "/music/<b>Rock</b> & Roll.mp3"
                                         << "cboMP3#1"
                                         << "/music/<b>Rock</b> & Roll.mp3";
    }

    void dataShownAsPlainText()
    {
        QFETCH(QString, source);
        QFETCH(QString, text);
        QFETCH(QString, control);
        QFETCH(QString, shown);
        QString services = QStringLiteral(KELDRO_SHIPPED_SERVICES);
        if (source == "provider") {
            services = m_folder.filePath("markup-services.xml");
            QFile file(services);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // toHtmlEscaped turns '<', '>', '&' and '"' into entities, which the XML reader turns
            // back into the row's text.
            file.write("<Keldro><Servers><S><ServerName>" + text.toHtmlEscaped().toUtf8() +
                       "</ServerName><ServerAddress>sms.example</ServerAddress></S></Servers></Keldro>");
        }
        if (source == "recentEmails")
            settings::SaveSetting("LastEmails", text + ';');
        if (source == "recentMp3s")
            settings::SaveSetting("LastMP3s", text + ';');
        // A daily reminder at a readable time ("2" is the daily type in finish_data), so only the
        // row's source differs between rows.
        store::Alarm stored("Gym", "Leg day", "2", "03-9-2026 9:30 AM", "");
        if (source == "storedTime")
            stored.setAlarmTime("03-9-2026 " + text + " AM");
        if (source == "storedName" || source == "refusal")
            stored.setAlarmName(text);
        if (source == "storedNotify")
            stored.setAlarmNotify(text + ';');
        auto w = std::make_unique<frmWizard>(nullptr, services);
        w->fillFrom(stored);
        if (source == "typedTime")
            w->timeBox()->setText(text);
        if (source == "refusal")
            w->setNameCheck([](const QString& name) { return "taken: " + name; });
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Declared after the window is active so boxes opened by the Next clicks below are
        // recorded and answered.
        Messages messages;
        // Every page on screen once.
        for (int page = 0; page < 2; ++page) {
            w->cmdNext_Click();
            // Either the page advanced or a message was shown.
            QVERIFY(w->currentPage() > page || !messages.texts.isEmpty());
            QCOMPARE(notPlain(w.get()), QStringList{});
        }

        QString actual;
        const QString name = control.section('#', 0, 0);
        if (name == "frmMsgBox") {
            actual = messages.texts.join('|');
        } else if (auto* button = w->findChild<QAbstractButton*>(name)) {
            actual = shownCaption(button->text());
        } else if (auto* box = w->findChild<QLineEdit*>(name)) {
            actual = box->text();
        } else if (auto* list = w->findChild<QComboBox*>(name)) {
            // "#n" selects entry n of the list; without it the current text is compared, which for
            // an editable combo box is its edit text.
            actual =
                control.contains('#') ? list->itemText(control.section('#', 1).toInt()) : list->currentText();
        }
        QCOMPARE(actual, shown);
    }

    void recentLists_data()
    {
        // build takes a list's entries, the current text and an entry to skip, and gives the
        // ';'-joined text with a ';' after every entry.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("skip");
        QTest::addColumn<QString>("stored");
        QTest::newRow("first use") << QStringList{} << "a@x.com"
                                   << ""
                                   << "a@x.com;";
        QTest::newRow("known entry keeps its place") << QStringList{"a@x.com", "b@x.com"} << "a@x.com"
                                                     << ""
                                                     << "a@x.com;b@x.com;";
        QTest::newRow("new entry goes last") << QStringList{"a@x.com"} << "c@x.com"
                                             << ""
                                             << "a@x.com;c@x.com;";
        QTest::newRow("part of an earlier entry counts as present")
            << QStringList{"joe@example.com"} << "e@example.com"
            << ""
            << "joe@example.com;";
        // The browse prompt and blank entries are left out of the stored text.
        QTest::newRow("browse entry and blanks left out")
            << QStringList{"[Browse for MP3 file]", "/a.mp3", "  ", "/b.mp3"} << "/b.mp3"
            << "[Browse for MP3 file]"
            << "/a.mp3;/b.mp3;";
        QTest::newRow("letter case counts") << QStringList{"A@x.com"} << "a@x.com"
                                            << ""
                                            << "A@x.com;a@x.com;";
    }

    void recentLists()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, current);
        QFETCH(QString, skip);
        QFETCH(QString, stored);
        QCOMPARE(wizard::RecentList::build(entries, current, skip), stored);
        // restore drops empty entries between separators, and blank text gives an empty list.
        QCOMPARE(wizard::RecentList::restore(QStringLiteral("a.mp3;;b.mp3;")),
                 (QStringList{"a.mp3", "b.mp3"}));
        QCOMPARE(wizard::RecentList::restore(QStringLiteral(" ")), QStringList{});
    }

    // ---- The window

    void loadsInItsFirstState()
    {
        // A fresh wizard that is never shown: frames are judged with isHidden, which reports the
        // hide flag set on the widget rather than whether a window is on screen.
        auto w = makeWizard();
        QCOMPARE(w->windowTitle(), QStringLiteral("Reminder Wizard"));
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("Create a Reminder"));
        QCOMPARE(w->descriptionLabel()->text(), frmWizard::pageDescription(0));
        QCOMPARE(w->currentPage(), 0);
        QVERIFY(!w->frame(0)->isHidden());
        QVERIFY(w->frame(1)->isHidden());
        QVERIFY(w->frame(2)->isHidden());
        QVERIFY(!w->backButton()->isEnabled());
        // nextCaption holds the raw caption, access-key '&' included.
        QCOMPARE(w->nextCaption(), QStringLiteral("&Next"));
        QVERIFY(w->oneTimeOption()->isChecked());
        QCOMPARE(w->timeBox()->text(), QStringLiteral("9:30"));
        QCOMPARE(w->halfList()->currentText(), QStringLiteral("AM"));
        QCOMPARE(w->dailyOption()->text(), QStringLiteral("Every day at 9:30 AM"));
        QCOMPARE(w->calendar()->selectedDate(), QDate::currentDate());
        QCOMPARE(w->monthlyOption()->text(), wizard::ScheduleText::monthly(QDate::currentDate()));
        // Every control belonging to the three extras starts disabled until its check box is
        // ticked.
        for (QWidget* off : std::initializer_list<QWidget*>{w->mp3List(), w->previewButton(), w->emailList(),
                                                            w->serviceLabel(), w->serviceList(),
                                                            w->cellLabel(), w->cellBox(), w->testButton()})
            QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
        QVERIFY(w->onlineWarning()->isHidden());
        // The browse prompt is the MP3 list's entry 0, while the e-mail list has no entries and
        // still shows its prompt as edit text.
        QCOMPARE(w->mp3List()->currentText(), QStringLiteral("[Browse for MP3 file]"));
        QCOMPARE(w->emailList()->currentText(), QStringLiteral("[Choose or enter an Email Address]"));
        QCOMPARE(w->emailList()->count(), 0);
        // The shipped providers, none chosen.
        const auto shipped = remote::CellServicesFile::load(QStringLiteral(KELDRO_SHIPPED_SERVICES));
        QCOMPARE(w->serviceList()->count(), shipped->names.size());
        QCOMPARE(w->serviceList()->currentIndex(), -1);
        QVERIFY(w->providersLoaded());
    }

    void navigation()
    {
        auto w = makeWizard();
        // Leading spaces are accepted; only an empty or blank name is refused.
        w->nameBox()->setText("  Dentist");
        w->messageBox()->setPlainText("Call");
        const QStringList descriptions = {frmWizard::pageDescription(0), frmWizard::pageDescription(1),
                                          frmWizard::pageDescription(2)};
        // Two rounds show that the pages switch back and forth more than once with the same
        // captions and descriptions.
        for (int round = 0; round < 2; ++round) {
            w->cmdNext_Click();
            QCOMPARE(w->currentPage(), 1);
            QVERIFY(w->backButton()->isEnabled());
            QCOMPARE(w->nextCaption(), QStringLiteral("&Next"));
            QCOMPARE(w->descriptionLabel()->text(), descriptions[1]);
            w->cmdNext_Click();
            QCOMPARE(w->currentPage(), 2);
            QCOMPARE(w->nextCaption(), QStringLiteral("&Finish"));
            QVERIFY(!w->frame(2)->isHidden() && w->frame(1)->isHidden());
            QCOMPARE(w->descriptionLabel()->text(), descriptions[2]);
            w->cmdBack_Click();
            QCOMPARE(w->nextCaption(), QStringLiteral("&Next"));
            w->cmdBack_Click();
            QCOMPARE(w->currentPage(), 0);
            QVERIFY(!w->backButton()->isEnabled());
            QCOMPARE(w->descriptionLabel()->text(), descriptions[0]);
        }
        // Moving between pages never produces a result; only a successful Finish does.
        QVERIFY(!w->result());
    }

    void checks_data()
    {
        // Each row gives the first page's name and message, a setup for the later pages, the
        // message expected, the control that must hold focus afterwards and the page the wizard
        // stays on.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("setup"); // what is chosen on the later pages
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("page");
        // setup holds '|'-separated steps "what:value"; "email" or "sms" without ':' ticks the
        // option and leaves the prompt or provider untouched.
        QTest::newRow("no name") << ""
                                 << "m"
                                 << "" << frmWizard::kNeedName << "txtReminderName" << 0;
        QTest::newRow("blank name") << "   "
                                    << "m"
                                    << "" << frmWizard::kNeedName << "txtReminderName" << 0;
        QTest::newRow("blank message") << "Dentist"
                                       << " \n "
                                       << "" << frmWizard::kNeedMessage << "txtDescMessage" << 0;
        QTest::newRow("MP3 without a path") << "Dentist"
                                            << "m"
                                            << "mp3:" << frmWizard::kNeedMp3 << "cboMP3" << 2;
        // The MP3 path must name an existing file.
        QTest::newRow("MP3 that does not exist")
            << "Dentist"
            << "m"
            << "mp3:/no/such/file.mp3" << frmWizard::kNeedMp3 << "cboMP3" << 2;
        QTest::newRow("MP3 whose path holds the list's separator")
            << "Dentist"
            << "m"
            << "mp3:" + m_separatorMp3 << frmWizard::kMp3HoldsSeparator << "cboMP3" << 2;
        QTest::newRow("e-mail holding the list's separator")
            << "Dentist"
            << "m"
            << "email:me@example.com;you@example.com" << frmWizard::kEmailHoldsSeparator << "cboEmail" << 2;
        QTest::newRow("e-mail left at its prompt") << "Dentist"
                                                   << "m"
                                                   << "email" << frmWizard::kNeedEmail << "cboEmail" << 2;
        QTest::newRow("e-mail without @")
            << "Dentist"
            << "m"
            << "email:me.example.com" << frmWizard::kNeedEmail << "cboEmail" << 2;
        QTest::newRow("e-mail blank") << "Dentist"
                                      << "m"
                                      << "email:  " << frmWizard::kNeedEmail << "cboEmail" << 2;
        // With SMS ticked and nothing chosen, the missing provider is reported before the empty
        // number.
        QTest::newRow("SMS without provider, before the number")
            << "Dentist"
            << "m"
            << "sms" << frmWizard::kNeedService << "cboService" << 2;
        QTest::newRow("SMS without number") << "Dentist"
                                            << "m"
                                            << "sms:Verizon" << frmWizard::kNeedCell << "txtCellNo" << 2;
        // With two options failing, MP3 is checked before e-mail.
        QTest::newRow("MP3 comes before e-mail") << "Dentist"
                                                 << "m"
                                                 << "mp3:|email" << frmWizard::kNeedMp3 << "cboMP3" << 2;
        // A time that cannot be read is refused on leaving page 1, so the wizard stays there with
        // focus in the time box.
        QTest::newRow("time that never fires")
            << "Dentist"
            << "m"
            << "time:930" << AlarmTimeText::kUnreadableTime << "txtAlarmTime" << 1;
    }

    void checks()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, setup);
        QFETCH(QString, shown);
        QFETCH(QString, focus);
        QFETCH(int, page);
        auto w = makeWizard();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        Messages messages;
        w->nameBox()->setText(name);
        w->messageBox()->setPlainText(message);
        // Values are set before any Next, since every page's controls exist from construction.
        for (const QString& step : setup.split('|', Qt::SkipEmptyParts)) {
            // section(':', 1) gives everything after the first ':', so a value may hold further
            // ':' characters.
            const QString what = step.section(':', 0, 0);
            const bool hasValue = step.contains(':');
            const QString value = step.section(':', 1);
            if (what == "mp3") {
                w->mp3Check()->setChecked(true);
                w->mp3List()->setEditText(value);
            } else if (what == "email") {
                w->emailCheck()->setChecked(true);
                if (hasValue)
                    w->emailList()->setEditText(value);
            } else if (what == "sms") {
                w->smsCheck()->setChecked(true);
                // An empty number makes an SMS row with a provider refuse for the number rather
                // than pass.
                w->cellBox()->clear();
                if (hasValue)
                    w->serviceList()->setCurrentIndex(serviceIndex(*w, value));
            } else if (what == "time") {
                w->timeBox()->setText(value);
            }
        }
        // Next until a check refuses.
        for (int i = 0; i < 3 && messages.texts.isEmpty(); ++i)
            w->cmdNext_Click();
        QCOMPARE(messages.texts, QStringList{shown});
        // Refusals use the standard picture, not the error picture.
        QCOMPARE(messages.pictures, QStringList{dialogs::frmMsgBox::kStandardPicture});
        QCOMPARE(w->currentPage(), page);
        // The failure text names the widget that holds focus, or "nothing".
        QVERIFY2(hasFocus(w.get(), controlNamed(*w, focus)),
                 qPrintable(w->focusWidget() ? w->focusWidget()->objectName() : QStringLiteral("nothing")));
        QVERIFY(!w->result());
        QVERIFY(w->isVisible());
    }

    void finish_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("half");
        QTest::addColumn<QString>("extras");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("alarmTime");
        QTest::addColumn<QString>("notify"); // "<mp3>" stands for the MP3 file's path
        // Types pair with the options: "1" one time, "2" daily, "3" weekly, "4" monthly; notify
        // puts a ';' after every entry and writes SMS as number@gateway.
        QTest::newRow("one time, defaults, no extras") << "optOneTime"
                                                       << "9:30" << 0 << ""
                                                       << "1"
                                                       << "05-7-2007 9:30 AM"
                                                       << "";
        QTest::newRow("every day, 24-hour time") << "optDaily"
                                                 << "21:30" << 0 << ""
                                                 << "2"
                                                 << "05-7-2007 9:30 PM"
                                                 << "";
        // "09:05" with PM gives "9:05 PM": the leading zero goes, and an hour within 1 to 12 takes
        // the list's half.
        QTest::newRow("every week, MP3") << "optWeekly"
                                         << "09:05" << 1 << "mp3"
                                         << "3"
                                         << "05-7-2007 9:05 PM"
                                         << "<mp3>;";
        QTest::newRow("every month, e-mail") << "optMonthly"
                                             << "12:00" << 1 << "email"
                                             << "4"
                                             << "05-7-2007 12:00 PM"
                                             << "me@example.com;";
        QTest::newRow("SMS at a provider") << "optOneTime"
                                           << "7.15" << 0 << "sms"
                                           << "1"
                                           << "05-7-2007 7:15 AM"
                                           << "5551234@vtext.com;";
        // Whatever order the extras are ticked in, the list is written MP3, e-mail, SMS.
        QTest::newRow("all three in order") << "optDaily"
                                            << "6:00" << 0 << "sms|email|mp3"
                                            << "2"
                                            << "05-7-2007 6:00 AM"
                                            << "<mp3>;me@example.com;5551234@vtext.com;";
    }

    void finish()
    {
        QFETCH(QString, option);
        QFETCH(QString, time);
        QFETCH(int, half);
        QFETCH(QString, extras);
        QFETCH(QString, type);
        QFETCH(QString, alarmTime);
        QFETCH(QString, notify);
        auto w = makeWizard();
        // QSignalSpy counts accepted, which must fire once when Finish succeeds.
        QSignalSpy accepted(w.get(), &QDialog::accepted);
        // Options are found by the radio buttons' object names.
        w->findChild<QRadioButton*>(option)->setChecked(true);
        w->calendar()->setSelectedDate(kMay7);
        w->timeBox()->setText(time);
        w->halfList()->setCurrentIndex(half);
        const QStringList chosen = extras.split('|', Qt::SkipEmptyParts);
        if (chosen.contains("mp3")) {
            w->mp3Check()->setChecked(true);
            w->mp3List()->setEditText(m_mp3);
        }
        if (chosen.contains("email")) {
            w->emailCheck()->setChecked(true);
            w->emailList()->setEditText("me@example.com");
        }
        if (chosen.contains("sms")) {
            w->smsCheck()->setChecked(true);
            w->serviceList()->setCurrentIndex(serviceIndex(*w, "Verizon"));
            w->cellBox()->setText("5551234");
        }
        Messages messages;
        // The name keeps its spaces in the result and the message its line break; only the checks
        // ignore them.
        toLastPage(*w, " Dentist ", "Call the dentist\nabout Friday");
        w->cmdNext_Click();
        QCOMPARE(messages.texts, QStringList{});
        QVERIFY(w->result());
        QCOMPARE(accepted.count(), 1);
        const store::Alarm& alarm = *w->result();
        QCOMPARE(alarm.AlarmName(), QStringLiteral(" Dentist "));
        QCOMPARE(alarm.AlarmDescription(), QStringLiteral("Call the dentist\nabout Friday"));
        QCOMPARE(alarm.AlarmType(), type);
        QCOMPARE(alarm.AlarmTime(), alarmTime);
        QCOMPARE(alarm.AlarmNotify(), QString(notify).replace("<mp3>", m_mp3));

        // The recent lists of the extras used, and only of those.
        QCOMPARE(setting("LastMP3s"), chosen.contains("mp3") ? m_mp3 + ';' : QString());
        QCOMPARE(setting("LastEmails"),
                 chosen.contains("email") ? QStringLiteral("me@example.com;") : QString());
        // LastService holds the provider's position in the list as decimal text, not its name.
        QCOMPARE(setting("LastService"),
                 chosen.contains("sms") ? QString::number(serviceIndex(*w, "Verizon")) : QString());
        QCOMPARE(setting("LastCell"), chosen.contains("sms") ? QStringLiteral("5551234") : QString());
    }

    void mp3PathsStoredWhole_data()
    {
        QTest::addColumn<QString>("typed"); // read from the test's folder as working folder
        QTest::addColumn<QString>("stored");
        // Relative paths are resolved against the working folder and stored absolute: "bell.mp3"
        // and "./chime.mp3" become paths inside the test folder.
        QTest::newRow("absolute") << "<mp3>"
                                  << "<mp3>";
        QTest::newRow("file name only") << "bell.mp3"
                                        << "<mp3>";
        QTest::newRow("from the current folder") << "./chime.mp3"
                                                 << "<other>";
        QTest::newRow("in a folder whose name holds @") << "Artist @ Venue/track.mp3"
                                                        << "<at>";
    }

    void mp3PathsStoredWhole()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // The working folder is changed for this test only and restored when it returns.
        const WorkingFolder working(m_folder.path());
        QCOMPARE(QDir::currentPath(), m_folder.path());
        auto w = makeWizard();
        w->mp3Check()->setChecked(true);
        w->mp3List()->setEditText(withFiles(typed));
        w->emailCheck()->setChecked(true);
        w->emailList()->setEditText("me@example.com");
        Messages messages;
        toLastPage(*w);
        w->cmdNext_Click();
        QCOMPARE(messages.texts, QStringList{});
        QVERIFY(w->result());
        const QString notify = w->result()->AlarmNotify();
        QCOMPARE(notify, withFiles(stored) + ";me@example.com;");
        // Read back, the first entry is the sound file and the second the address.
        const QStringList entries = store::NotifyList::entries(notify);
        QCOMPARE(entries.size(), 2);
        QVERIFY(store::NotifyList::isSoundFile(entries[0]));
        QVERIFY(!store::NotifyList::isSoundFile(entries[1]));
        QCOMPARE(setting("LastMP3s"), withFiles(stored) + ';');
        QCOMPARE(setting("LastEmails"), QStringLiteral("me@example.com;"));
    }

    void recentEntriesRestored_data()
    {
        QTest::addColumn<QString>("lastService");
        QTest::addColumn<int>("selected");
        // Only a number from 0 up to below the list's count selects; text, a negative number, a
        // position past the end and a missing setting leave no provider.
        QTest::newRow("a position") << "2" << 2;
        QTest::newRow("not a number") << "abc" << -1;
        QTest::newRow("out of range") << "400" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("missing") << "" << -1;
    }

    void recentEntriesRestored()
    {
        QFETCH(QString, lastService);
        QFETCH(int, selected);
        // The empty entry between the two files is dropped on restore.
        settings::SaveSetting("LastMP3s", "a.mp3;;b.mp3;");
        // The blank entry is dropped, leaving two addresses.
        settings::SaveSetting("LastEmails", "me@example.com; ;you@example.com;");
        settings::SaveSetting("LastCell", "5551234");
        if (!lastService.isEmpty())
            settings::SaveSetting("LastService", lastService);
        auto w = makeWizard();
        QStringList mp3s;
        for (int i = 0; i < w->mp3List()->count(); ++i)
            mp3s << w->mp3List()->itemText(i);
        // Restored files follow the browse prompt in their saved order, and the prompt stays
        // current.
        QCOMPARE(mp3s, (QStringList{"[Browse for MP3 file]", "a.mp3", "b.mp3"}));
        QCOMPARE(w->mp3List()->currentText(), QStringLiteral("[Browse for MP3 file]"));
        QCOMPARE(w->emailList()->count(), 2);
        QCOMPARE(w->emailList()->itemText(1), QStringLiteral("you@example.com"));
        QCOMPARE(w->emailList()->currentText(), QStringLiteral("[Choose or enter an Email Address]"));
        QCOMPARE(w->cellBox()->text(), QStringLiteral("5551234"));
        QCOMPARE(w->serviceList()->currentIndex(), selected);
    }

    void sameAddressTwiceIsStoredOnce()
    {
        // What the first wizard saves persists into the second, since init runs only between
        // tests; the second run picks the address from its restored list.
        for (int run = 0; run < 2; ++run) {
            auto w = makeWizard();
            w->emailCheck()->setChecked(true);
            if (run == 0)
                w->emailList()->setEditText("me@example.com");
            else
                w->emailList()->setCurrentIndex(w->emailList()->findText("me@example.com"));
            toLastPage(*w);
            w->cmdNext_Click();
            QVERIFY(w->result());
        }
        // The known address keeps its place and is not added a second time.
        QCOMPARE(setting("LastEmails"), QStringLiteral("me@example.com;"));
    }

    void enablingRulesAndWarning()
    {
        auto w = makeWizard();
        QWidget* warning = w->onlineWarning();
        // A real mouse click inside the check box ticks it, so its toggled handling runs as it
        // does for a user.
        QTest::mouseClick(w->smsCheck(), Qt::LeftButton, {}, QPoint(5, 10));
        QVERIFY(w->smsCheck()->isChecked());
        // isHidden is used because the wizard is never shown; the warning's own hide flag tells
        // whether it would appear.
        QVERIFY(!warning->isHidden());
        for (QWidget* on : std::initializer_list<QWidget*>{w->serviceLabel(), w->serviceList(),
                                                           w->cellLabel(), w->cellBox(), w->testButton()})
            QVERIFY(on->isEnabled());
        w->emailCheck()->setChecked(true);
        QVERIFY(w->emailList()->isEnabled());
        w->smsCheck()->setChecked(false);
        // The warning stays while e-mail is still ticked and hides only once neither e-mail nor
        // SMS is.
        QVERIFY(!warning->isHidden());
        QVERIFY(!w->cellBox()->isEnabled() && !w->testButton()->isEnabled());
        w->emailCheck()->setChecked(false);
        QVERIFY(warning->isHidden());
        w->mp3Check()->setChecked(true);
        // MP3 alone leaves the warning hidden.
        QVERIFY(w->mp3List()->isEnabled() && w->previewButton()->isEnabled());
        QVERIFY(warning->isHidden());
    }

    void cellNumberTakesOnlyDigits()
    {
        auto w = makeWizard();
        w->smsCheck()->setChecked(true);
        w->cellBox()->clear();
        // Only digits are kept: "555-1234x" gives "5551234".
        QTest::keyClicks(w->cellBox(), "555-1234x");
        QCOMPARE(w->cellBox()->text(), QStringLiteral("5551234"));
        QTest::keyClick(w->cellBox(), Qt::Key_Backspace);
        QCOMPARE(w->cellBox()->text(), QStringLiteral("555123"));
        w->cellBox()->clear();
        QGuiApplication::clipboard()->setText("(555) 123-4567");
        // Pasting is filtered like typing: "(555) 123-4567" becomes "5551234567".
        w->cellBox()->paste();
        QCOMPARE(w->cellBox()->text(), QStringLiteral("5551234567"));
    }

    void browseAddsTheFileAsLastEntry()
    {
        auto w = makeWizard();
        w->mp3Check()->setChecked(true);
        // One answer per browse: a file, an empty string as a cancelled dialog, and a path that
        // does not exist.
        QStringList answers = {m_mp3, QString(), m_folder.filePath("gone.mp3")};
        int asked = 0;
        w->setBrowseForFile([&](QWidget* owner) {
            ++asked;
            // QCOMPARE returns from the function it is written in, so it sits in a void lambda of
            // its own; the outer lambda must return a QString.
            [&] { QCOMPARE(owner, w.get()); }();
            return answers.takeFirst();
        });
        for (int i = 0; i < 3; ++i)
            emit w->mp3List()->activated(0);
        QCOMPARE(asked, 3);
        // One file added (a cancelled dialog and a file that is not there add nothing); the list
        // still shows what it showed.
        QCOMPARE(w->mp3List()->count(), 2);
        QCOMPARE(w->mp3List()->itemText(1), m_mp3);
        // The current entry stays the prompt after a file is added.
        QCOMPARE(w->mp3List()->currentIndex(), 0);
        // Choosing a recent entry does not browse.
        emit w->mp3List()->activated(1);
        QCOMPARE(asked, 3);
    }

    void fileDialogOffersMp3Files()
    {
        auto w = makeWizard();
        QStringList filters;
        // The watch takes the dialog's name filters and rejects it, so browseForMp3 returns as
        // after a cancel.
        auto watch = whenShown<QFileDialog>([&](QFileDialog* dialog) {
            filters = dialog->nameFilters();
            dialog->reject();
        });
        w->browseForMp3();
        QCOMPARE(filters, QStringList{"MP3 File (*.mp3)"});
        // A rejected dialog adds nothing; the list still holds only the prompt.
        QCOMPARE(w->mp3List()->count(), 1);
    }

    void previewToggles()
    {
        // Declared before the wizard so it outlives it, as locals are destroyed in reverse order.
        scheduler::MediaPlayerSlot media;
        auto w = makeWizard();
        w->setMediaPlayer(&media);
        w->mp3Check()->setChecked(true);
        w->mp3List()->addItem(m_mp3);
        // Only a typed path: nothing happens.
        w->mp3List()->setEditText(m_otherMp3);
        w->cmdPreview_Click();
        QVERIFY(!media.player());
        w->mp3List()->setCurrentIndex(1);
        w->cmdPreview_Click();
        QVERIFY(media.player());
        // The source is the local-file URL of the chosen entry.
        QCOMPARE(media.player()->source(), QUrl::fromLocalFile(m_mp3));
        // QTRY_COMPARE keeps polling because playback may start some time after the click.
        QTRY_COMPARE(media.player()->playbackState(), QMediaPlayer::PlayingState);
        // A second click stops and drops the player; a third starts one again.
        w->cmdPreview_Click();
        QVERIFY(!media.player());
        w->cmdPreview_Click();
        QVERIFY(media.player());
        // It plays on after the wizard has closed.
        w.reset();
        QVERIFY(media.player());
    }

    void previewWithoutAPlayer()
    {
        scheduler::MediaPlayerSlot media;
        // With a factory that returns nullptr, the preview has no player to use.
        media.setFactory([](QObject*) -> QMediaPlayer* { return nullptr; });
        auto w = makeWizard();
        w->setMediaPlayer(&media);
        w->mp3Check()->setChecked(true);
        w->mp3List()->addItem(m_mp3);
        w->mp3List()->setCurrentIndex(1);
        Messages messages;
        w->cmdPreview_Click();
        // The failure is shown with the error picture, and the MP3 option is unticked and its
        // controls disabled.
        QCOMPARE(messages.texts, QStringList{frmWizard::kPlayerFailed});
        QCOMPARE(messages.pictures, QStringList{dialogs::frmMsgBox::kErrorPicture});
        QVERIFY(!w->mp3Check()->isChecked());
        QVERIFY(!w->mp3List()->isEnabled() && !w->previewButton()->isEnabled());
    }

    void editFillsTheControls_data()
    {
        QTest::addColumn<store::Alarm>("stored");
        QTest::addColumn<QString>("recentMp3s");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("half");
        QTest::addColumn<QString>("mp3"); // empty: unchecked
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("cell");

        // Each row stores a reminder, seeds the recent MP3 list, and gives every control's
        // expected value; an empty mp3, email or provider column means that option stays unticked.
        QTest::newRow("weekly with a recent MP3 and an e-mail known to the list")
            << store::Alarm("Gym", "Leg day", "3", "03-9-2026 6:15 PM", "<mp3>;me@example.com;") << "<mp3>;"
            << "optWeekly" << QDate(2026, 3, 9) << "6:15"
            << "PM"
            << "<mp3>"
            << "me@example.com"
            << ""
            << "";
        // A drive-letter path not in the recent list still becomes the MP3 text, and an address at
        // a listed gateway is read back as that provider's name and the number.
        QTest::newRow("drive-letter MP3 not among the recent ones; SMS at a known gateway")
            << store::Alarm("Rent", "Pay", "4", "12-1-2026 9:00 AM",
                            "C:\\Sounds\\bell.mp3;5551234@vtext.com;")
            << ""
            << "optMonthly" << QDate(2026, 12, 1) << "9:00"
            << "AM"
            << "C:\\Sounds\\bell.mp3"
            << ""
            << "Verizon"
            << "5551234";
        // An address missing from the recent e-mail list is still ticked and shown.
        QTest::newRow("daily, an address not in the list stays an e-mail")
            << store::Alarm("Walk", "Dog", "2", "01-15-2026 7:00 AM", "friend@example.org;") << ""
            << "optDaily" << QDate(2026, 1, 15) << "7:00"
            << "AM"
            << ""
            << "friend@example.org"
            << ""
            << "";
        // Type "7" matches no option and the time has no space, so the option and time box keep
        // their defaults while the date is still read, as 5 March 2007.
        QTest::newRow("unknown kind and no space in the time keep the defaults")
            << store::Alarm("Odd", "x", "7", "03-5-2007", "") << ""
            << "optOneTime" << QDate(2007, 3, 5) << "9:30"
            << "PM"
            << ""
            << ""
            << ""
            << "";
    }

    void editFillsTheControls()
    {
        QFETCH(store::Alarm, stored);
        QFETCH(QString, recentMp3s);
        QFETCH(QString, option);
        QFETCH(QDate, date);
        QFETCH(QString, time);
        QFETCH(QString, half);
        QFETCH(QString, mp3);
        QFETCH(QString, email);
        QFETCH(QString, provider);
        QFETCH(QString, cell);
        // The placeholder is replaced in the stored notify, the expected MP3 and the recent list
        // alike.
        stored.setAlarmNotify(QString(stored.AlarmNotify()).replace("<mp3>", m_mp3));
        mp3.replace("<mp3>", m_mp3);
        settings::SaveSetting("LastMP3s", QString(recentMp3s).replace("<mp3>", m_mp3));
        // Seeds the e-mail list so the first row's address is a known entry.
        settings::SaveSetting("LastEmails", "me@example.com;");
        auto w = makeWizard();
        w->fillFrom(stored);
        QCOMPARE(w->nameBox()->text(), stored.AlarmName());
        QCOMPARE(w->messageBox()->toPlainText(), stored.AlarmDescription());
        QVERIFY(w->findChild<QRadioButton*>(option)->isChecked());
        QCOMPARE(w->calendar()->selectedDate(), date);
        QCOMPARE(w->timeBox()->text(), time);
        QCOMPARE(w->halfList()->currentText(), half);
        // Captions follow the filled time, half and date.
        QCOMPARE(w->dailyOption()->text(), wizard::ScheduleText::daily(time, half));
        QCOMPARE(w->monthlyOption()->text(), wizard::ScheduleText::monthly(date));
        QCOMPARE(w->mp3Check()->isChecked(), !mp3.isEmpty());
        QCOMPARE(w->mp3List()->isEnabled(), !mp3.isEmpty());
        if (!mp3.isEmpty())
            QCOMPARE(w->mp3List()->currentText(), mp3);
        QCOMPARE(w->emailCheck()->isChecked(), !email.isEmpty());
        if (!email.isEmpty())
            QCOMPARE(w->emailList()->currentText(), email);
        QCOMPARE(w->smsCheck()->isChecked(), !provider.isEmpty());
        // The warning shows whenever the fill ticks e-mail or SMS.
        QCOMPARE(!w->onlineWarning()->isHidden(), !email.isEmpty() || !provider.isEmpty());
        if (!provider.isEmpty()) {
            QCOMPARE(w->serviceList()->currentText(), provider);
            QCOMPARE(w->cellBox()->text(), cell);
        }
    }

    void editThenFinishKeepsTheRecord()
    {
        settings::SaveSetting("LastEmails", "me@example.com;");
        // A weekly reminder using all three extras in the written order, so finishing unchanged
        // must give an equal record.
        const store::Alarm stored("Gym", "Leg day", "3", "03-9-2026 6:15 PM",
                                  m_mp3 + ";me@example.com;5551234@vtext.com;");
        settings::SaveSetting("LastMP3s", m_mp3 + ';');
        auto w = makeWizard();
        w->fillFrom(stored);
        // Two Nexts reach the last page and the third finishes; the filled name and message pass
        // the checks.
        w->cmdNext_Click();
        w->cmdNext_Click();
        Messages messages;
        w->cmdNext_Click();
        QCOMPARE(messages.texts, QStringList{});
        QVERIFY(w->result());
        // The whole Alarm must compare equal to the stored one.
        QCOMPARE(*w->result(), stored);
    }

    // A time the clock reads is due in the same minute after an edit finished without a change,
    // written as the wizard writes it.
    void editThenFinishKeepsTheMinute_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        // Each row stores a time in another form and expects the written one: upper-case half,
        // seconds dropped, spaces trimmed, one space before the half, month with two digits and
        // day without.
        QTest::newRow("as written") << "1"
                                    << "03-9-2026 6:15 PM"
                                    << "03-9-2026 6:15 PM";
        QTest::newRow("lower-case am") << "2"
                                       << "03-9-2026 6:15 am"
                                       << "03-9-2026 6:15 AM";
        QTest::newRow("lower-case am after midnight") << "3"
                                                      << "03-9-2026 12:05 am"
                                                      << "03-9-2026 12:05 AM";
        QTest::newRow("lower-case pm") << "4"
                                       << "03-9-2026 6:15 pm"
                                       << "03-9-2026 6:15 PM";
        QTest::newRow("seconds") << "2"
                                 << "03-9-2026 6:15:30 AM"
                                 << "03-9-2026 6:15 AM";
        QTest::newRow("spaces around") << "3"
                                       << "  03-9-2026 6:15 AM "
                                       << "03-9-2026 6:15 AM";
        QTest::newRow("no space before the half") << "4"
                                                  << "03-9-2026 6:15AM"
                                                  << "03-9-2026 6:15 AM";
        // "03/09/2026 06:15 AM" becomes "03-9-2026 6:15 AM".
        QTest::newRow("leading zeros and slashes") << "2"
                                                   << "03/09/2026 06:15 AM"
                                                   << "03-9-2026 6:15 AM";
    }

    void editThenFinishKeepsTheMinute()
    {
        QFETCH(QString, type);
        QFETCH(QString, stored);
        QFETCH(QString, written);
        auto w = makeWizard();
        // The notify list is empty, so only the time and type are at stake.
        w->fillFrom(store::Alarm("Gym", "Leg day", type, stored, ""));
        Messages messages;
        toLastPage(*w, "Gym", "Leg day");
        w->cmdNext_Click();
        QCOMPARE(messages.texts, QStringList{});
        QVERIFY(w->result());
        QCOMPARE(w->result()->AlarmType(), type);
        QCOMPARE(w->result()->AlarmTime(), written);
    }

    // Every date the calendar offers makes a time text the clock can read: its year has four digits.
    void calendarOffersOnlyDatesATimeTextHolds_data()
    {
        // true selects the calendar's earliest date and false its latest; the expected texts write
        // years 1 and 9999 with four digits.
        QTest::addColumn<bool>("first");
        QTest::addColumn<QString>("written");
        QTest::newRow("first") << true << "01-1-0001 9:30 AM";
        QTest::newRow("last") << false << "12-31-9999 9:30 AM";
    }

    void calendarOffersOnlyDatesATimeTextHolds()
    {
        QFETCH(bool, first);
        QFETCH(QString, written);
        auto w = makeWizard();
        w->findChild<QRadioButton*>("optDaily")->setChecked(true);
        QCalendarWidget* calendar = w->calendar();
        calendar->setSelectedDate(first ? calendar->minimumDate() : calendar->maximumDate());
        Messages messages;
        toLastPage(*w);
        w->cmdNext_Click();
        QCOMPARE(messages.texts, QStringList{});
        QVERIFY(w->result());
        QCOMPARE(w->result()->AlarmTime(), written);
    }

    void editThenFinishGivesBackTheList_data()
    {
        QTest::addColumn<QString>("notify"); // "<mp3>", "<other>", "<at>": the test's MP3 files
        QTest::addColumn<QString>("services");
        QTest::addColumn<QString>("shown");
        const QString shipped = "shipped";
        // Each row gives a stored notify list, the provider list loaded and what the last page
        // shows; entries not shown must still come back unchanged after Finish.
        QTest::newRow("every option placed") << "<mp3>;me@example.com;5551234@vtext.com;" << shipped
                                             << "mp3=<mp3>|email=me@example.com|sms=5551234@Verizon";
        // An SMS entry at a gateway missing from the list is not shown but kept.
        QTest::newRow("e-mail, then SMS at a gateway the list no longer holds")
            << "me@example.com;5551234@gone.example.com;" << shipped << "email=me@example.com";
        QTest::newRow("SMS at a gateway not listed, then an address not among the recent ones")
            << "5551234@gone.example.com;friend@example.org;" << shipped << "email=friend@example.org";
        QTest::newRow("SMS at a gateway not listed, alone") << "5551234@gone.example.com;" << shipped << "";
        QTest::newRow("no provider list") << "me@example.com;5551234@vtext.com;"
                                          << "missing"
                                          << "email=me@example.com";
        QTest::newRow("damaged provider list") << "5551234@vtext.com;me@example.com;"
                                               << "damaged"
                                               << "email=me@example.com";
        // A path with "@" is a sound file, not an address.
        QTest::newRow("sound file whose path holds @")
            << "<at>;me@example.com;" << shipped << "mp3=<at>|email=me@example.com";
        QTest::newRow("sound file whose path holds @, alone") << "<at>;" << shipped << "mp3=<at>";
        // Only the first of two entries of one kind is shown; the second is kept.
        QTest::newRow("two sound files") << "<mp3>;<other>;" << shipped << "mp3=<mp3>";
        QTest::newRow("two e-mail addresses")
            << "friend@example.org;me@example.com;" << shipped << "email=me@example.com";
        QTest::newRow("two SMS destinations at listed gateways")
            << "5551234@vtext.com;5559876@txt.att.net;" << shipped << "sms=5551234@Verizon";
        QTest::newRow("an order of its own") << "5551234@vtext.com;me@example.com;<mp3>;" << shipped
                                             << "mp3=<mp3>|email=me@example.com|sms=5551234@Verizon";
        // Forty digits are more than the number box takes, so the entry is not shown as SMS.
        QTest::newRow("a number longer than the number box takes")
            << QString(40, '5') + "@vtext.com;" << shipped << "";
        // Only digits before '@' make an SMS number; a name at a gateway counts as e-mail.
        QTest::newRow("a name at a provider's gateway is an e-mail address")
            << "john@vtext.com;" << shipped << "email=john@vtext.com";
        // A bare file name is neither a sound file nor an address and is not shown.
        QTest::newRow("an entry that is neither sound nor address")
            << "bell.mp3;me@example.com;" << shipped << "email=me@example.com";
        QTest::newRow("nothing") << "" << shipped << "";
        // A sound file that no longer exists, or one with a drive-letter path, is still shown as
        // the MP3.
        QTest::newRow("sound file that is no longer there")
            << "/no/such/folder/bell.mp3;me@example.com;" << shipped
            << "mp3=/no/such/folder/bell.mp3|email=me@example.com";
        QTest::newRow("sound file of another system")
            << "C:\\Sounds\\bell.mp3;" << shipped << "mp3=C:\\Sounds\\bell.mp3";
    }

    void editThenFinishGivesBackTheList()
    {
        QFETCH(QString, notify);
        QFETCH(QString, services);
        QFETCH(QString, shown);
        settings::SaveSetting("LastEmails", "me@example.com;");
        const store::Alarm stored("Gym", "Leg day", "3", "03-9-2026 6:15 PM", withFiles(notify));
        // Built through editWizard so an unreadable provider list is answered before the fill.
        auto w = editWizard(stored, services);
        QCOMPARE(optionsShown(*w), withFiles(shown));
        Messages messages;
        // Name and message are passed unchanged, so the user changes nothing before Finish.
        toLastPage(*w, stored.AlarmName(), stored.AlarmDescription());
        w->cmdNext_Click();
        QCOMPARE(messages.texts, QStringList{});
        QVERIFY(w->result());
        // The notify text must be identical, entries not shown included.
        QCOMPARE(w->result()->AlarmNotify(), stored.AlarmNotify());
        // The recent e-mail list holds addresses only.
        for (const QString& recent : wizard::RecentList::restore(setting("LastEmails")))
            QVERIFY2(!store::NotifyList::isSoundFile(recent), qPrintable(recent));
    }

    void editThenChangeTheOptions_data()
    {
        QTest::addColumn<QString>("notify");
        QTest::addColumn<QString>("change"); // options ticked (+) or unticked (-)
        QTest::addColumn<QString>("expected");
        // A ticked option adds its entry after those kept; an unticked one removes only its own
        // entry; a new reminder uses the order MP3, e-mail, SMS.
        QTest::newRow("an option chosen anew follows the kept entries")
            << "me@example.com;5551234@gone.example.com;"
            << "+mp3"
            << "me@example.com;5551234@gone.example.com;<mp3>;";
        QTest::newRow("an option unticked takes its entry away, the kept one stays")
            << "me@example.com;5551234@gone.example.com;"
            << "-email"
            << "5551234@gone.example.com;";
        QTest::newRow("a changed option keeps its place") << "5551234@vtext.com;<mp3>;"
                                                          << "+email|-sms"
                                                          << "<mp3>;me@example.com;";
        QTest::newRow("a new reminder's order") << ""
                                                << "+sms|+email|+mp3"
                                                << "<mp3>;me@example.com;5551234@vtext.com;";
    }

    void editThenChangeTheOptions()
    {
        QFETCH(QString, notify);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        settings::SaveSetting("LastEmails", "me@example.com;");
        auto w = editWizard(store::Alarm("Gym", "Leg day", "2", "03-9-2026 6:15 PM", withFiles(notify)),
                            "shipped");
        for (const QString& step : change.split('|')) {
            const bool on = step.startsWith('+');
            const QString option = step.mid(1);
            // The value is filled whether the option is ticked or unticked, so only the tick
            // decides.
            if (option == "mp3") {
                w->mp3Check()->setChecked(on);
                w->mp3List()->setEditText(m_mp3);
            } else if (option == "email") {
                w->emailCheck()->setChecked(on);
                w->emailList()->setEditText("me@example.com");
            } else if (option == "sms") {
                w->smsCheck()->setChecked(on);
                w->serviceList()->setCurrentIndex(serviceIndex(*w, "Verizon"));
                w->cellBox()->setText("5551234");
            }
        }
        Messages messages;
        toLastPage(*w);
        w->cmdNext_Click();
        QCOMPARE(messages.texts, QStringList{});
        QVERIFY(w->result());
        QCOMPARE(w->result()->AlarmNotify(), withFiles(expected));
    }

    void sharedGatewayPrefersTheLastProvider_data()
    {
        QTest::addColumn<QString>("lastUsed"); // the provider used last; empty: none
        QTest::addColumn<QString>("selected");
        QTest::newRow("the last one shares the gateway") << "Gamma"
                                                         << "Gamma";
        QTest::newRow("the last one is the first with the gateway") << "Beta"
                                                                    << "Beta";
        QTest::newRow("the last one has another gateway") << "Alpha"
                                                          << "Beta";
        QTest::newRow("none used yet") << ""
                                       << "Beta";
    }

    void sharedGatewayPrefersTheLastProvider()
    {
        QFETCH(QString, lastUsed);
        QFETCH(QString, selected);
        const QString services = m_folder.filePath("shared-gateway.xml");
        QFile file(services);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Beta and Gamma share one gateway, so a stored SMS at it matches two providers.
        file.write("<Keldro><Servers>"
                   "<S><ServerName>Alpha</ServerName><ServerAddress>alpha.example</ServerAddress></S>"
                   "<S><ServerName>Beta</ServerName><ServerAddress>shared.example</ServerAddress></S>"
                   "<S><ServerName>Gamma</ServerName><ServerAddress>shared.example</ServerAddress></S>"
                   "</Servers></Keldro>");
        file.close();
        const QStringList names = {"Alpha", "Beta", "Gamma"};
        // LastService is saved as a position, as the wizard itself saves it.
        if (!lastUsed.isEmpty())
            settings::SaveSetting("LastService", QString::number(names.indexOf(lastUsed)));
        const store::Alarm stored("Pills", "Take them", "2", "03-9-2026 8:00 AM", "5551234@shared.example;");
        auto w = std::make_unique<frmWizard>(nullptr, services);
        w->fillFrom(stored);
        // The last-used provider wins when it shares the gateway; otherwise the first listed
        // provider with it does, so Alpha used last gives Beta.
        QCOMPARE(w->serviceList()->currentText(), selected);
        Messages messages;
        toLastPage(*w, stored.AlarmName(), stored.AlarmDescription());
        w->cmdNext_Click();
        QCOMPARE(messages.texts, QStringList{});
        QVERIFY(w->result());
        QCOMPARE(w->result()->AlarmNotify(), stored.AlarmNotify());
        // Finishing saves the chosen provider's position: Beta gives "1".
        QCOMPARE(setting("LastService"), QString::number(names.indexOf(selected)));
    }

    void cancelGivesNothing()
    {
        auto w = makeWizard();
        w->emailCheck()->setChecked(true);
        w->emailList()->setEditText("me@example.com");
        toLastPage(*w);
        QSignalSpy rejected(w.get(), &QDialog::rejected);
        // Cancel rejects the dialog.
        w->cancelButton()->performClick();
        QCOMPARE(rejected.count(), 1);
        QVERIFY(!w->result());
        // Nothing reaches settings on cancel even with an address entered; the recent lists are
        // saved on Finish.
        QVERIFY(!platform::Registry::queryValue(platform::Hive::CurrentUser, settings::kReminderKey,
                                                "LastEmails"));
    }

    void nameCheckRefusesOnLeavingTheFirstPageAndOnFinish()
    {
        auto w = makeWizard();
        bool taken = true;
        // The check returns a refusal while taken is true and an empty string to accept.
        w->setNameCheck(
            [&](const QString& name) { return taken ? QStringLiteral("taken: ") + name : QString(); });
        Messages messages;
        w->nameBox()->setText("Gym");
        w->messageBox()->setPlainText("m");
        // Refused on leaving page 0, so the wizard stays there.
        w->cmdNext_Click();
        QCOMPARE(messages.texts, QStringList{"taken: Gym"});
        QCOMPARE(w->currentPage(), 0);
        taken = false;
        // Once accepted, two Nexts reach page 2.
        w->cmdNext_Click();
        w->cmdNext_Click();
        taken = true;
        // At Finish the name is checked again; the refusal sends the wizard back to page 0 with
        // focus in the name box.
        w->cmdNext_Click();
        QCOMPARE(messages.texts.size(), 2);
        QCOMPARE(w->currentPage(), 0);
        QVERIFY(hasFocus(w.get(), w->nameBox()));
        QVERIFY(!w->result());
    }

    void unreadableProviderList_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("damaged") << QByteArray("<Keldro><Servers><Server><ServerName>A");
    }

    void unreadableProviderList()
    {
        QFETCH(QByteArray, content);
        const QString path = m_folder.filePath("services.xml");
        // Removed first, since an earlier row may have left the file behind.
        QFile::remove(path);
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // A saved provider position exists, yet nothing can be chosen from an empty list.
        settings::SaveSetting("LastService", "1");
        QString text;
        QString title;
        // The watch is made before the wizard, which reports the failure during construction as a
        // critical QMessageBox titled "Reminder".
        auto watch = whenShown<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
            QCOMPARE(box->icon(), QMessageBox::Critical);
            box->accept();
        });
        auto w = makeWizard(path);
        QCOMPARE(text, QStringLiteral("Unable to load Cell Services."));
        QCOMPARE(title, QStringLiteral("Reminder"));
        QVERIFY(!w->providersLoaded());
        QCOMPARE(w->serviceList()->count(), 0);
        QCOMPARE(w->serviceList()->currentIndex(), -1);
        // The wizard still works; SMS cannot be chosen successfully.
        Messages messages;
        // SMS can still be ticked, and Finish refuses it for lack of a provider.
        w->smsCheck()->setChecked(true);
        w->cellBox()->setText("5551234");
        toLastPage(*w);
        w->cmdNext_Click();
        QCOMPARE(messages.texts, QStringList{frmWizard::kNeedService});
    }

    // ---- The test message, on the send thread

    void testMessage_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("sent") << true;
        QTest::newRow("failed") << false;
    }

    void testMessage()
    {
        QFETCH(bool, accepted);
        QTemporaryDir tls;
        QString error;
        // Certificates for the local TLS server and the authority that signs them, written into
        // the temporary folder.
        const auto certificates = testsupport::TestCertificates::make(tls.path(), &error);
        QVERIFY2(certificates, qPrintable(error));
        SoapTestServerThread service;
        service.server().setIdentity(certificates->server.certificate, certificates->server.key);
        // The server's answer decides whether the send counts as accepted.
        service.server().setDefaultAnswer(accepted ? SoapTestServer::Answer::True
                                                   : SoapTestServer::Answer::False);
        // A 400 ms delay keeps the test in flight long enough to check the busy state and a second
        // click.
        service.server().setAnswerDelay(400);
        QVERIFY(service.start());
        // The remote host and trusted authorities are global, so the test resets them at its end.
        remote::setWebHost(service.server().host());
        remote::setTrustedAuthorities(certificates->authority.toPem());
        remote::RemoteSender sender;

        auto w = makeWizard();
        w->setRemoteSender(&sender);
        w->messageBox()->setPlainText("Take the pills");
        w->smsCheck()->setChecked(true);
        w->serviceList()->setCurrentIndex(serviceIndex(*w, "Verizon"));
        // The leading space is dropped before the number is sent.
        w->cellBox()->setText(" 5551234");
        w->show();
        // testAnswered carries whether the send was accepted.
        QSignalSpy answered(w.get(), &frmWizard::testAnswered);
        Messages messages;
        w->cmdTestCell_Click();
        // Out on the send thread: the wizard keeps serving events under the busy pointer, and a
        // second test does not start.
        QVERIFY(w->testInFlight());
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QVERIFY(!w->testButton()->isEnabled());
        // A second click while in flight starts nothing; calls() below stays 1.
        w->cmdTestCell_Click();
        QTest::qWait(50);
        // Back is handled while the answer is awaited, showing the event loop still runs.
        w->cmdBack_Click(); // the window answers meanwhile
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, 30000);
        QCOMPARE(answered.first().first().toBool(), accepted);
        // The answer is shown once: sent with the standard picture, failed with the error picture.
        QCOMPARE(messages.texts, QStringList{accepted ? frmWizard::kTestSent : frmWizard::kTestFailed});
        QCOMPARE(messages.pictures, QStringList{accepted ? dialogs::frmMsgBox::kStandardPicture
                                                         : dialogs::frmMsgBox::kErrorPicture});
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!w->testInFlight());
        QVERIFY(w->testButton()->isEnabled());
        QCOMPARE(service.server().calls(), 1);
        // The reminder's own message, to the number at the provider's gateway.
        for (const SoapTestServer::Request& request : service.server().requests()) {
            if (request.method != "POST")
                continue;
            const auto call = SoapTestServer::readCall(request.body);
            QCOMPARE(call.children.value(0).second, QStringLiteral("5551234@vtext.com"));
            QCOMPARE(call.children.value(1).second, QStringLiteral("Take the pills"));
        }
        // Nothing of the test is stored.
        QVERIFY(
            !platform::Registry::queryValue(platform::Hive::CurrentUser, settings::kReminderKey, "LastCell"));
        remote::setWebHost(QString());
        remote::setTrustedAuthorities(std::nullopt);
    }

    void closingDuringATestSend()
    {
        QTemporaryDir tls;
        const auto certificates = testsupport::TestCertificates::make(tls.path());
        QVERIFY(certificates);
        SoapTestServerThread service;
        service.server().setIdentity(certificates->server.certificate, certificates->server.key);
        // The delay makes the close land while the send is still out.
        service.server().setAnswerDelay(300);
        QVERIFY(service.start());
        remote::setWebHost(service.server().host());
        remote::setTrustedAuthorities(certificates->authority.toPem());
        remote::RemoteSender sender;
        // sendFinished shows when the sender is done, with no wizard left to receive the answer.
        QSignalSpy finished(&sender, &remote::RemoteSender::sendFinished);

        auto w = makeWizard();
        w->setRemoteSender(&sender);
        w->messageBox()->setPlainText("m");
        w->smsCheck()->setChecked(true);
        w->serviceList()->setCurrentIndex(0);
        w->cellBox()->setText("5551234");
        Messages messages;
        w->cmdTestCell_Click();
        QVERIFY(QApplication::overrideCursor());
        // Closing and destroying the wizard mid-send removes the wait cursor at once.
        w->cmbClose_Click();
        w.reset();
        QVERIFY(!QApplication::overrideCursor());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        // A short wait lets any queued delivery of the answer run before checking that no box
        // appeared.
        QTest::qWait(50);
        // The answer reached nobody.
        QCOMPARE(messages.texts, QStringList{});
        remote::setWebHost(QString());
        remote::setTrustedAuthorities(std::nullopt);
    }

    void testMessageChecksItsFields()
    {
        remote::RemoteSender sender;
        auto w = makeWizard();
        w->setRemoteSender(&sender);
        w->smsCheck()->setChecked(true);
        // The number is emptied and no provider is chosen, so both checks can refuse in turn.
        w->cellBox()->clear();
        Messages messages;
        w->cmdTestCell_Click();
        w->serviceList()->setCurrentIndex(0);
        w->cmdTestCell_Click();
        // Refusals come in order: the provider first, then the number once a provider is chosen.
        QCOMPARE(messages.texts, (QStringList{frmWizard::kNeedService, frmWizard::kNeedCell}));
        // Neither refused test reached the sender.
        QCOMPARE(sender.pending(), 0);
        QVERIFY(!w->testInFlight());
    }
};

KELDRO_TEST_MAIN(TestWizard)
#include "tst_wizard.moc"
