// Snoozes and the catch-up at start through the program's own parts: the book, the clock, the
// firing and the snooze keeper, run after run over the same files, on a clock the test sets.
#include "app/remote/RemoteSender.h"
#include "app/remote/ServiceSettings.h"
#include "app/scheduler/AlertPresenter.h"
#include "app/scheduler/ReminderClock.h"
#include "app/scheduler/ReminderFiring.h"
#include "app/scheduler/SoundSlot.h"
#include "app/scheduler/WallClock.h"
#include "app/snooze/SnoozeFile.h"
#include "app/snooze/SnoozeKeeper.h"
#include "app/store/DataLocation.h"
#include "app/store/ReminderBook.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QTimer>

namespace {

// Wall clock that stays at whatever the test last set, so every part of a run reads the same
// scripted time and real time never moves it.
class FakeClock : public scheduler::WallClock
{
public:
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
};

// What the user would see and hear, in order.
using Events = QStringList;

class RecordingAlert : public scheduler::AlertPresenter
{
public:
    explicit RecordingAlert(Events& events) : m_events(events) {}
    // Records each alert as one line and always reports it shown; the flag argument is ignored.
    bool showAlert(const QString& title, const QString& message, bool) override
    {
        // Newlines become '|' so a two-line message fits on one expected line, e.g. "Snoozed from
        // 9:30 AM\nCall first" is recorded as "Snoozed from 9:30 AM|Call first".
        m_events << QStringLiteral("alert %1 / %2")
                        .arg(title, QString(message).replace(QLatin1Char('\n'), QLatin1Char('|')));
        // Kept per title so a later snooze step can hand back the exact message the user last saw
        // for that reminder.
        lastMessage[title] = message;
        return true;
    }
    QHash<QString, QString> lastMessage;

private:
    Events& m_events;
};

// Records each play as "play <entry>"; it never reports itself playing and has nothing to release.
class RecordingSound : public scheduler::SoundSlot
{
public:
    explicit RecordingSound(Events& events) : m_events(events) {}
    bool play(const QString& entry) override
    {
        m_events << QStringLiteral("play ") + entry;
        return true;
    }
    bool isPlaying() const override { return false; }
    void release() override {}

private:
    Events& m_events;
};

// One run of the program: its parts made and started in the program's order.
struct Run
{
    // Members are built in declaration order, so alert and sound exist before firing takes them,
    // and book exists before ticker and keeper read it; destruction runs the other way, keeper
    // first.
    Run(FakeClock& clock, Events& events, remote::RemoteSender& sender)
        : book(store::DataLocation::remindersFilePath()), alert(events), sound(events),
          firing(alert, sender, sound), ticker(clock, book),
          keeper(clock, book, snooze::SnoozeFile::pathBeside(book.path()))
    {
        // The keeper wraps the firing's callback, so every firing from the clock passes through
        // the keeper before it reaches the firing.
        ticker.setFireCallback(keeper.fireCallback(firing.fireCallback()));
        // A snooze that comes back is shown again by the firing with the alarm snapshot and
        // message saved at snooze time.
        keeper.setReturnCallback([this](store::ReminderId id, const store::Alarm& snapshot,
                                        const QString& message) { firing.ShowAgain(id, snapshot, message); });
        // Jumps of the clock are passed to the keeper, so it can re-aim its timer when time moves
        // by more than the ticks expect.
        QObject::connect(&ticker, &scheduler::ReminderClock::clockJumped, &keeper,
                         &snooze::SnoozeKeeper::clockMoved);
        // The keeper starts before the clock and returns the moment the catch-up should start
        // from; catch-up runs last, after the book is reloaded.
        const QDateTime since = keeper.start();
        ticker.start();
        book.reload();
        ticker.catchUpSince(since);
    }
    // The keeper's snooze timer is found by its object name so the test can read its aim and make
    // it run out.
    QTimer* snoozeTimer() { return keeper.findChild<QTimer*>(QStringLiteral("tmrSnooze")); }

    store::ReminderBook book;
    RecordingAlert alert;
    RecordingSound sound;
    scheduler::ReminderFiring firing;
    scheduler::ReminderClock ticker;
    snooze::SnoozeKeeper keeper;
};

// Sound entry given to the Dentist reminder; each of its firings and returns is expected to record
// "play" with it.
const QString kBell = QStringLiteral("/sounds/bell.mp3");

// "Mar4 9:30" or "Mar4 9:30:20" in 2026, local time.
QDateTime moment(const QString& day, const QString& time)
{
    // For example "Mar4" becomes "Mar4 2026", read as 4 March 2026.
    const QDate date = QDate::fromString(day + QStringLiteral(" 2026"), QStringLiteral("MMMd yyyy"));
    // Seconds are tried first; "9:30" fails that format and is read again as 9:30:00.
    QTime clock = QTime::fromString(time, QStringLiteral("h:mm:ss"));
    if (!clock.isValid())
        clock = QTime::fromString(time, QStringLiteral("h:mm"));
    return QDateTime(date, clock);
}

} // namespace

class TestSnoozeKeeper : public QObject
{
    Q_OBJECT

private:
    FakeClock m_clock;
    Events m_events;
    std::unique_ptr<remote::RemoteSender> m_sender;
    std::unique_ptr<Run> m_run;
    int m_sends = 0;

    // Where the snooze timer runs out on the test's clock; invalid while it is not running.
    QDateTime m_runsOut;

    // Lets the event loop take what is due now (a timer aimed at once) and the firing finish what
    // it was handed (its send answers, its alert comes).
    void settle()
    {
        // Up to three rounds, stopping once an end or kill has left no run; each round waits until
        // the firing has nothing working or pending, so work started by the previous round is
        // finished too.
        for (int round = 0; round < 3 && m_run; ++round) {
            QCoreApplication::processEvents();
            QTRY_VERIFY(m_run->firing.working() == 0 && m_run->firing.pending() == 0);
        }
    }

    // Notes where the snooze timer now runs out, and that it is aimed at the first snooze to come.
    void noteAim()
    {
        // Cleared first so a run with no active timer leaves the aim invalid and the next "at"
        // step fires nothing.
        m_runsOut = {};
        if (!m_run)
            return;
        QTimer* timer = m_run->snoozeTimer();
        QDateTime next;
        // Earliest snooze time among all pending snoozes; stays invalid when none is pending.
        for (const snooze::PendingSnooze& snooze : m_run->keeper.pending())
            next = next.isValid() ? std::min(next, snooze.until) : snooze.until;
        // The timer must be running exactly when some snooze is pending.
        QCOMPARE(timer->isActive(), next.isValid());
        if (!timer->isActive())
            return;
        // The real timer's remaining time is laid onto the fake clock, e.g. at 9:30:00 with 300000
        // ms left the aim is 9:35:00.
        m_runsOut = m_clock.now().addMSecs(timer->remainingTime());
        // A snooze already overdue is expected to fire at once, so the aim is the later of its
        // time and now.
        const QDateTime aimedAt = std::max(next, m_clock.now());
        // Two seconds of slack, since remainingTime counts real time that passed while the step
        // ran.
        QVERIFY2(std::abs(m_runsOut.msecsTo(aimedAt)) < 2000,
                 qPrintable(m_runsOut.toString(Qt::ISODate) + QStringLiteral(" for ") +
                            aimedAt.toString(Qt::ISODate)));
    }

    void step(const QString& line);

private slots:
    void initTestCase()
    {
        // Nothing listens there: a send fails at once, on the machine itself.
        remote::setWebHost(QStringLiteral("127.0.0.1:9"));
        remote::setTimeBudget(5000);
    }

    // Each row starts from no reminder file, no identities file and no snooze file, then writes
    // two reminders, so nothing carries over between rows.
    void init()
    {
        m_run.reset();
        const QString reminders = store::DataLocation::remindersFilePath();
        QFile::remove(reminders);
        QFile::remove(store::ReminderBook(reminders).identitiesPath());
        QFile::remove(snooze::SnoozeFile::pathBeside(reminders));
        store::ReminderBook book(reminders);
        book.reload();
        // Dentist, due 9:30 on 4 March, carries the bell sound and a recipient, so its firing is
        // expected to play and make one send.
        QCOMPARE(book.add(store::Alarm(QStringLiteral("Dentist"), QStringLiteral("Call first"),
                                       QStringLiteral("1"), QStringLiteral("03-4-2026 9:30 AM"),
                                       kBell + QStringLiteral(";me@example.com;"))),
                 store::ReminderBook::Result::Saved);
        // Standup carries no sound and no recipient, so its firings only show an alert; the rows
        // expect it at 10:00 on later days too.
        QCOMPARE(book.add(store::Alarm(QStringLiteral("Standup"), QStringLiteral("Room 4"),
                                       QStringLiteral("2"), QStringLiteral("01-1-2026 10:00 AM"), QString())),
                 store::ReminderBook::Result::Saved);
        m_events.clear();
        m_sends = 0;
        // One sender per row, shared by all its runs, so sends made before a kill still count
        // toward the row's total.
        m_sender = std::make_unique<remote::RemoteSender>();
        connect(m_sender.get(), &remote::RemoteSender::sendFinished, this, [this] { ++m_sends; });
    }

    void cleanup()
    {
        // The run goes first because its firing holds a reference to the sender.
        m_run.reset();
        m_sender.reset();
    }

    // Each row is a list of steps, and what the user saw and heard through them:
    //   run <day> <time>    the program starts (and ends a run still going, as a kill does)
    //   tick <day> <time>   the clock's minute timer runs out at that minute
    //   at <day> <time>     time goes by up to then; the snooze timer runs out if it was aimed so
    //   snooze <name> <minutes>   the user snoozes that reminder's alert
    //   end                 the program ends cleanly
    //   kill                the program is killed: nothing more is written
    //   delete <name>, rename <name> <new name>, touch <name>   changes through the book
    //   pending <name> <time> | pending none     the snoozes waiting
    void throughTheClock_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        // Sends finished during the row; a snooze coming back never adds one, as the rows with
        // returns still expect one.
        QTest::addColumn<int>("sends");

        const QString dentist = QStringLiteral("alert Dentist / Call first");
        const QString dentistBack = QStringLiteral("alert Dentist / Snoozed from 9:30 AM|Call first");
        const QString play = QStringLiteral("play ") + kBell;

        // 9:34:59 is one second short of the aim, so nothing comes back until 9:35:00; the second
        // snooze at 9:35:30 for 10 minutes comes back at 9:45:30.
        QTest::newRow("snooze, back with its sound, snoozed again")
            << QStringList{"run Mar4 9:29:30",  "tick Mar4 9:30",
                           "snooze Dentist 5",  "pending Dentist 9:35:00",
                           "at Mar4 9:34:59",   "at Mar4 9:35:00",
                           "pending none",      "at Mar4 9:35:30",
                           "snooze Dentist 10", "at Mar4 9:45:30"}
            << QStringList{play, dentist, play, dentistBack, play, dentistBack} << 1;
        QTest::newRow("snooze across an end, its time passed")
            << QStringList{"run Mar4 9:29:30", "tick Mar4 9:30", "snooze Dentist 5", "end", "run Mar4 9:50"}
            << QStringList{play, dentist, play, dentistBack} << 1;
        QTest::newRow("snooze across a kill, not yet due")
            << QStringList{"run Mar4 9:29:30",  "tick Mar4 9:30",
                           "snooze Dentist 30", "kill",
                           "run Mar4 9:40",     "pending Dentist 10:00:00",
                           "at Mar4 9:59:00",   "at Mar4 10:00:00"}
            << QStringList{play, dentist, play, dentistBack} << 1;
        // Time moves only through the tick from 9:30 to 9:50, and the snooze still comes back,
        // without any "at" step running the snooze timer out.
        QTest::newRow("a sleep past a snooze brings it at the next tick")
            << QStringList{"run Mar4 9:29:30", "tick Mar4 9:30", "snooze Dentist 5", "tick Mar4 9:50"}
            << QStringList{play, dentist, play, dentistBack} << 1;
        // Both missed reminders are shown on the next start with their due times, the Dentist one
        // preceded by its sound.
        QTest::newRow("missed while ended, within a day")
            << QStringList{"run Mar4 9:20:30", "tick Mar4 9:21", "end", "run Mar4 10:30:10",
                           "tick Mar4 10:31"}
            << QStringList{play, "alert Dentist / Due at 9:30 AM|Call first",
                           "alert Standup / Due at 10:00 AM|Room 4"}
            << 1;
        // Dentist was due 9:30 on 4 March, over a day before the 11:00 start on 5 March, so only
        // Standup's 10:00 that day is caught up, without a send.
        QTest::newRow("missed while ended, a reminder beyond the day")
            << QStringList{"run Mar4 8:00:30", "tick Mar4 8:01", "end", "run Mar5 11:00:10"}
            << QStringList{"alert Standup / Due at 10:00 AM|Room 4"} << 0;
        // Standup missed on four days is shown once, for 10:00 on 6 March.
        QTest::newRow("missed for days: the latest occurrence only")
            << QStringList{"run Mar2 8:00:30", "tick Mar2 8:01", "end", "run Mar6 11:00:10"}
            << QStringList{"alert Standup / Due at 10:00 AM|Room 4"} << 0;
        // Starting within the due minute, Dentist fires as on time: with sound and no "Due at"
        // line.
        QTest::newRow("missed while ended, caught up in the minute of the start")
            << QStringList{"run Mar4 9:20:30", "tick Mar4 9:21", "end", "run Mar4 9:30:40", "tick Mar4 9:31"}
            << QStringList{play, dentist} << 1;
        QTest::newRow("first start catches up nothing")
            << QStringList{"run Mar4 10:30:10", "tick Mar4 10:31"} << QStringList{} << 0;
        // After the kill at 9:30 nothing is written by an end, yet the 9:31 tick and the 9:45
        // start do not fire Dentist again.
        QTest::newRow("a kill right after a firing")
            << QStringList{"run Mar4 9:00:30", "tick Mar4 9:01", "end",
                           "run Mar4 9:29:30", "tick Mar4 9:30", "kill",
                           "run Mar4 9:30:40", "tick Mar4 9:31", "kill",
                           "run Mar4 9:45"}
            << QStringList{play, dentist} << 1;
        QTest::newRow("a clean end after a firing")
            << QStringList{"run Mar4 9:29:30", "tick Mar4 9:30", "tick Mar4 9:31", "end", "run Mar4 9:35"}
            << QStringList{play, dentist} << 1;
        // After the clock is set back to 9:20, the 9:30 and 10:00 ticks repeat nothing already
        // fired.
        QTest::newRow("clock set back between two runs")
            << QStringList{"run Mar4 9:29:30",
                           "tick Mar4 9:30",
                           "tick Mar4 10:00",
                           "end",
                           "run Mar4 9:20:10",
                           "tick Mar4 9:30",
                           "tick Mar4 10:00",
                           "tick Mar4 10:01",
                           "end",
                           "run Mar4 10:05"}
            << QStringList{play, dentist, "alert Standup / Room 4"} << 1;
        // The same set-back, but Standup's description changed, so it fires again and shows the
        // new text.
        QTest::newRow("clock set back: a reminder changed since fires again")
            << QStringList{"run Mar4 9:59:30", "tick Mar4 10:00", "end",
                           "run Mar4 9:50:10", "touch Standup",   "tick Mar4 10:00"}
            << QStringList{"alert Standup / Room 4", "alert Standup / Room 4 again"} << 0;
        // A last run in December does not stop the March 10:00 firing, so Standup shows twice.
        QTest::newRow("clock once far ahead is not trusted")
            << QStringList{"run Dec4 9:59:30", "tick Dec4 10:00", "end", "run Mar4 9:59:10",
                           "tick Mar4 10:00"}
            << QStringList{"alert Standup / Room 4", "alert Standup / Room 4"} << 0;
        QTest::newRow("a deleted reminder's snooze goes with it") << QStringList{"run Mar4 9:29:30",
                                                                                 "tick Mar4 9:30",
                                                                                 "snooze Dentist 5",
                                                                                 "delete Dentist",
                                                                                 "pending none",
                                                                                 "at Mar4 9:40",
                                                                                 "end",
                                                                                 "run Mar4 9:50"}
                                                                  << QStringList{play, dentist} << 1;
        QTest::newRow("deleted after an end, before its snooze came")
            << QStringList{"run Mar4 9:29:30", "tick Mar4 9:30", "snooze Dentist 30", "end",
                           "run Mar4 9:40",    "delete Dentist", "pending none",      "at Mar4 10:01"}
            << QStringList{play, dentist} << 1;
        // The pending snooze follows the reminder's new name, written Dr_Lee in the step, and
        // comes back under it with the message saved at snooze time.
        QTest::newRow("a renamed reminder comes back under its name")
            << QStringList{"run Mar4 9:29:30",      "tick Mar4 9:30",         "snooze Dentist 15",
                           "rename Dentist Dr Lee", "pending Dr_Lee 9:45:00", "at Mar4 9:45"}
            << QStringList{play, dentist, play, "alert Dr Lee / Snoozed from 9:30 AM|Call first"} << 1;
        // A snooze made at 9:50:10 for 5 minutes comes back at 9:55:10, and its message names the
        // due time 9:30 AM, not the time it was shown.
        QTest::newRow("snoozed late alert says when it was due")
            << QStringList{"run Mar4 9:20:30", "tick Mar4 9:21",   "end",
                           "run Mar4 9:50:10", "snooze Dentist 5", "at Mar4 9:55:10"}
            << QStringList{play, "alert Dentist / Due at 9:30 AM|Call first", play, dentistBack} << 1;
    }

    void throughTheClock()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        QFETCH(int, sends);
        m_runsOut = {};
        for (const QString& line : steps) {
            // Aim as it stood before the step, since an "at" step decides from it whether the
            // snooze timer ran out.
            const QDateTime runsOut = m_runsOut;
            step(line);
            if (QTest::currentTestFailed())
                return;
            settle();
            // The timer is aimed anew by everything but time going by without it running out.
            const bool untouched =
                line.startsWith(QLatin1String("at ")) && !(runsOut.isValid() && runsOut <= m_clock.now());
            // After an "at" step that did not reach the aim, the real timer has not moved while
            // the fake clock has, so reading its remaining time again would push the aim later.
            if (!untouched)
                noteAim();
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(m_events, expected);
        QCOMPARE(m_sends, sends);
    }
};

void TestSnoozeKeeper::step(const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '));
    const QString& verb = words.at(0);
    // Underscores stand for spaces, so a name like Dr_Lee survives the split on spaces.
    const auto idOf = [this](QString name) {
        return m_run->book.idOfName(name.replace(QLatin1Char('_'), QLatin1Char(' ')));
    };
    if (verb == QLatin1String("run")) {
        // The old run is destroyed without keep, as a kill would, before the new one reads the
        // files.
        m_run.reset();
        m_clock.set(moment(words.at(1), words.at(2)));
        m_run = std::make_unique<Run>(m_clock, m_events, *m_sender);
    } else if (verb == QLatin1String("tick")) {
        m_clock.set(moment(words.at(1), words.at(2)));
        // Emits the clock timer's timeout by name, as if its minute had run out, without waiting
        // in real time.
        QMetaObject::invokeMethod(m_run->ticker.findChild<QTimer*>(QStringLiteral("tmrClock")), "timeout");
    } else if (verb == QLatin1String("at")) {
        // Time goes by: the snooze timer runs out where it was aimed.
        m_clock.set(moment(words.at(1), words.at(2)));
        // The snooze timer runs out only when the new time reaches its noted aim, e.g. aim 9:35:00
        // is reached at 9:35:00 but not at 9:34:59.
        if (m_runsOut.isValid() && m_runsOut <= m_clock.now())
            QMetaObject::invokeMethod(m_run->snoozeTimer(), "timeout");
    } else if (verb == QLatin1String("snooze")) {
        // The message last shown under that name; empty when no alert of that title was recorded.
        const QString message = m_run->alert.lastMessage.value(words.at(1));
        QVERIFY2(m_run->keeper.snooze(words.at(1), message, words.at(2).toInt()), qPrintable(line));
    } else if (verb == QLatin1String("end")) {
        // A clean end keeps the snoozes and the clock's last minute, and must succeed, before the
        // run is destroyed.
        QVERIFY(m_run->keeper.keep(m_run->ticker.lastMinute()));
        m_run.reset();
    } else if (verb == QLatin1String("kill")) {
        // Nothing is kept: the next run sees only what was already written.
        m_run.reset();
    } else if (verb == QLatin1String("delete")) {
        QCOMPARE(m_run->book.remove(idOf(words.at(1))), store::ReminderBook::Result::Saved);
    } else if (verb == QLatin1String("rename")) {
        // Words after the old name form the new name, so "rename Dentist Dr Lee" gives "Dr Lee".
        QCOMPARE(m_run->book.rename(idOf(words.at(1)), words.mid(2).join(QLatin1Char(' '))),
                 store::ReminderBook::Result::Saved);
    } else if (verb == QLatin1String("touch")) {
        const store::ReminderId id = idOf(words.at(1));
        store::Alarm changed = *m_run->book.find(id);
        // Appending " again" to the description makes the reminder differ from the one already
        // fired.
        changed.setAlarmDescription(changed.AlarmDescription() + QStringLiteral(" again"));
        QCOMPARE(m_run->book.replace(id, changed), store::ReminderBook::Result::Saved);
    } else if (verb == QLatin1String("pending")) {
        QStringList pending;
        // Each pending snooze is listed as its reminder's current name with spaces made '_' and
        // its time as h:mm:ss, joined by commas.
        for (const snooze::PendingSnooze& snooze : m_run->keeper.pending())
            pending << m_run->book.find(snooze.id)->AlarmName().replace(QLatin1Char(' '), QLatin1Char('_')) +
                           QLatin1Char(' ') + snooze.until.time().toString(QStringLiteral("h:mm:ss"));
        // "none" expects an empty list; otherwise the words after "pending" are rejoined with
        // spaces to match one entry.
        QCOMPARE(pending.join(QLatin1Char(',')),
                 words.at(1) == QLatin1String("none") ? QString() : words.mid(1).join(QLatin1Char(' ')));
    } else {
        // A misspelt step fails the row at once instead of being skipped.
        QFAIL(qPrintable(QStringLiteral("unknown step: ") + line));
    }
}

KELDRO_TEST_GUILESS_MAIN(TestSnoozeKeeper)
#include "tst_snoozekeeper.moc"
