/*
 * Tests ReminderClock: how it aims its timer at wall-clock minute starts, which reminders each
 * tick fires and whether late, how it catches up after a gap, how it avoids firing twice when the
 * clock goes back, and how it handles wake. FakeClock serves as the WallClock. It either stands at
 * the time given to set() or runs in real time from runFrom(). tick() invokes the timer's timeout
 * directly, so tests step time by hand. The callback from makeClock records each firing as a Fired
 * entry, which describe turns into the text the expected lists hold. init empties the
 * ReminderBook's files before each test. The expected EDT and EST texts show that the tests run in
 * New York time.
 */
#include "app/scheduler/ReminderClock.h"
#include "app/scheduler/WallClock.h"
#include "app/store/DataLocation.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <ctime>

using namespace scheduler;

namespace {

// A clock that stands where the test puts it, or runs on from a chosen moment in real time.
class FakeClock : public WallClock
{
public:
    // While running, now is the base plus the real milliseconds since runFrom; otherwise it is the
    // fixed m_now.
    QDateTime now() const override { return m_running ? m_base.addMSecs(m_elapsed.elapsed()) : m_now; }
    void set(const QDateTime& now)
    {
        m_running = false;
        m_now = now;
    }
    void runFrom(const QDateTime& base)
    {
        m_running = true;
        m_base = base;
        // The elapsed timer starts together with the base, so now() begins exactly at base.
        m_elapsed.start();
    }

private:
    bool m_running = false;
    QDateTime m_now;
    QDateTime m_base;
    QElapsedTimer m_elapsed;
};

struct Fired
{
    store::ReminderId id;
    QString name;
    QDateTime minute; // when the clock handed it over
    DueTime due;
};

// "Name late Jun 2 9:15 AM (-04:00)" or "Name on time ...": what fired, when it was due, and
// whether late, with the offset from UTC so that the two passes of a repeated hour differ.
QString describe(const Fired& fired)
{
    // The C locale keeps month names and AM/PM independent of the system locale; t adds the zone
    // abbreviation, such as EDT.
    return fired.name + (fired.due.isLate() ? QStringLiteral(" late ") : QStringLiteral(" on time ")) +
           QLocale::c().toString(fired.due.minute, QStringLiteral("MMM d h:mm AP (t)"));
}

QStringList describeAll(const std::vector<Fired>& fired)
{
    QStringList list;
    for (const Fired& f : fired)
        list << describe(f);
    return list;
}

QDateTime at(int year, int month, int day, int hour, int minute, int second = 0, int msec = 0)
{
    // Without a time spec, this is local time in the zone TZ names.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

qint64 wallKey(const QDateTime& local)
{
    // Counts local clock minutes. Both passes of 1:30 on 1 November give the same key, Julian day
    // × 1440 + 90, so a reminder firing twice in the repeated hour shows as a duplicate.
    return local.date().toJulianDay() * 1440 + local.time().hour() * 60 + local.time().minute();
}

QTimer* timerOf(ReminderClock& clock)
{
    return clock.findChild<QTimer*>(QStringLiteral("tmrClock"));
}

// Lets the clock timer run out at the clock's current time.
void tick(ReminderClock& clock)
{
    // Runs the clock's tick at whatever time FakeClock shows now, without the real timer.
    QMetaObject::invokeMethod(timerOf(clock), "timeout");
}

// The parameters a generated reminder was made from, for the independent oracle.
struct Generated
{
    QString type;
    QDate date;
    int minuteOfDay;
    // False when the oracle must expect the reminder never to fire.
    bool exactForm; // a one-time text in the exact stored form
};

QString twelveHour(int minuteOfDay)
{
    const int hour = minuteOfDay / 60;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    // Minute 0 gives 12:00 AM, 90 gives 1:30 AM and 750 gives 12:30 PM.
    return QString::asprintf("%d:%02d %s", hour12, minuteOfDay % 60, hour < 12 ? "AM" : "PM");
}

} // namespace

class TestReminderClock : public QObject
{
    Q_OBJECT

private:
    store::ReminderBook m_book{store::DataLocation::remindersFilePath()};
    FakeClock m_clock;
    std::vector<Fired> m_fired;

    std::unique_ptr<ReminderClock> makeClock()
    {
        auto clock = std::make_unique<ReminderClock>(m_clock, m_book);
        clock->setFireCallback(
            [this](store::ReminderId id, const store::Alarm& snapshot, const DueTime& due) {
                // minute is FakeClock's time when the callback runs, which may differ from the due
                // minute.
                m_fired.push_back({id, snapshot.AlarmName(), m_clock.now(), due});
            });
        return clock;
    }

    store::ReminderId add(const QString& name, const QString& type, const QString& time)
    {
        store::ReminderId id;
        // On failure QCOMPARE returns from the function it is in, which must return void, so it
        // sits in a lambda. id is then left as default-constructed.
        [&] {
            QCOMPARE(m_book.add(store::Alarm(name, QStringLiteral("msg"), type, time, {}), &id),
                     store::ReminderBook::Result::Saved);
        }();
        return id;
    }

    void removeAll()
    {
        // Positions are 1-based, so the first reminder is removed until none remain.
        while (m_book.count() > 0)
            m_book.remove(m_book.idAt(1));
    }

private slots:
    void init()
    {
        // Removing both files and reloading gives each test an empty book, whatever earlier tests
        // stored.
        QFile::remove(m_book.path());
        QFile::remove(m_book.identitiesPath());
        m_book.reload();
        m_fired.clear();
    }

    void firstEvaluationAtTheNextMinuteStart_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("10:15:20 waits for 10:16:00") << at(2026, 12, 12, 22, 15, 20) << 40000;
        QTest::newRow("one second before") << at(2026, 12, 12, 22, 15, 59) << 1000;
        // A start 300 ms into second 00 is evaluated at once instead of waiting 59,700 ms for the
        // next minute.
        QTest::newRow("at second 00 at once") << at(2026, 12, 12, 22, 15, 0, 300) << 0;
    }
    void firstEvaluationAtTheNextMinuteStart()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, waitMs);
        auto clock = makeClock();
        m_clock.set(start);
        clock->start();
        QVERIFY(clock->isActive());
        QCOMPARE(timerOf(*clock)->interval(), waitMs);
    }

    void realTimerTicksAtTheMinuteStart()
    {
        // Late's minute, 22:15, is the minute of the start, which is not caught up, so only Now
        // fires.
        add(QStringLiteral("Late"), QStringLiteral("2"), QStringLiteral("12-1-2026 10:15 PM"));
        add(QStringLiteral("Now"), QStringLiteral("2"), QStringLiteral("12-1-2026 10:16 PM"));
        auto clock = makeClock();
        QSignalSpy ticks(clock.get(), &ReminderClock::ticked);
        QSignalSpy labels(clock.get(), &ReminderClock::clockLabelChanged);
        // With runFrom, the real 300 ms single-shot timer fires and FakeClock then reads about
        // 22:16:00.
        m_clock.runFrom(at(2026, 12, 12, 22, 15, 59, 700));
        clock->start();
        QVERIFY(ticks.wait(5000));
        QCOMPARE(ticks.size(), 1);
        QCOMPARE(ticks.first().first().toDateTime(), at(2026, 12, 12, 22, 16));
        QCOMPARE(labels.first().first().toString(), QStringLiteral("Dec 12th 2026 10:16 PM"));
        QCOMPARE(m_fired.size(), size_t(1));
        QCOMPARE(m_fired.front().name, QStringLiteral("Now"));
        // The next tick is set for the next minute start of the wall clock, not 60 s after this one.
        const int next = timerOf(*clock)->remainingTime();
        QVERIFY2(next > 58000 && next <= 60000, qPrintable(QString::number(next)));
    }

    void eachTickIsAimedAtTheNextMinuteStart()
    {
        auto clock = makeClock();
        m_clock.set(at(2026, 6, 1, 9, 0, 0, 250)); // the tick came a little late
        tick(*clock);
        // 9:00:00.250 leaves 59,750 ms to 9:01:00.
        QCOMPARE(timerOf(*clock)->interval(), 59750);
        m_clock.set(at(2026, 6, 1, 9, 0, 59, 995)); // and once a little early
        tick(*clock);
        // 5 ms is the distance to 9:01:00 from a tick that came 5 ms early.
        QCOMPARE(timerOf(*clock)->interval(), 5);
    }

    void onTimeTicksLeaveTheRepeatingTimerAlone()
    {
        auto clock = makeClock();
        m_clock.set(at(2026, 6, 1, 9, 0, 20));
        clock->start();
        QTimer* timer = timerOf(*clock);
        QVERIFY(timer->isSingleShot());
        QCOMPARE(timer->interval(), 40000);
        // This tick is 2 ms late, which still counts as on time, and the timer switches to
        // repeating every 60 s.
        m_clock.set(at(2026, 6, 1, 9, 1, 0, 2)); // the first tick, on time
        tick(*clock);
        QVERIFY(timer->isActive());
        QVERIFY(!timer->isSingleShot());
        QCOMPARE(timer->interval(), 60000);
        QTest::qWait(200);
        m_clock.set(at(2026, 6, 1, 9, 2, 0, 1));
        tick(*clock);
        // Still the timer started a minute ago, not one set again now.
        QVERIFY(!timer->isSingleShot());
        // After the 200 ms wait, the timer has less than 59,900 ms left, which shows it was not
        // restarted by this tick.
        QVERIFY2(timer->remainingTime() < 59900, qPrintable(QString::number(timer->remainingTime())));
        // The wall clock was set back: the repeating timer wakes off the minute start now, so it
        // is aimed once at the next one.
        m_clock.set(at(2026, 6, 1, 9, 2, 40, 3));
        tick(*clock);
        QVERIFY(timer->isSingleShot());
        // From 9:02:40.003 it is 19,997 ms to 9:03:00, so the timer goes back to single-shot once.
        QCOMPARE(timer->interval(), 19997);
        m_clock.set(at(2026, 6, 1, 9, 3, 0, 1));
        tick(*clock);
        QVERIFY(!timer->isSingleShot());
        QCOMPARE(timer->interval(), 60000);
        QVERIFY(timer->remainingTime() > 59000);
    }

    void ticksKeepLocalMinutesWhereTheOffsetIsNotWholeMinutes()
    {
        // A zone 19 min 32 s ahead of UTC: its minutes do not start where UTC's do.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "XST-0:19:32");
        tzset();
        // The guard restores TZ and calls tzset even if a QCOMPARE returns early.
        const auto restore = qScopeGuard([&zone] {
            qputenv("TZ", zone);
            tzset();
        });
        QCOMPARE(at(2026, 6, 1, 9, 0).offsetFromUtc(), 19 * 60 + 32);

        add(QStringLiteral("Nine"), QStringLiteral("2"), QStringLiteral("06-1-2026 9:00 AM"));
        auto clock = makeClock();
        QSignalSpy ticks(clock.get(), &ReminderClock::ticked);
        m_clock.set(at(2026, 6, 1, 9, 0, 0, 250));
        tick(*clock);
        QCOMPARE(ticks.size(), 1);
        QCOMPARE(ticks.first().first().toDateTime(), at(2026, 6, 1, 9, 0));
        QCOMPARE(m_fired.size(), size_t(1));
        // The interval is counted to the local 9:01. UTC here is 8:40:28.250, so aiming at UTC's
        // next minute would give 31,750 ms, to local 9:00:32.
        QCOMPARE(timerOf(*clock)->interval(), 59750);
        m_clock.set(at(2026, 6, 1, 9, 0, 59, 995)); // early for 9:01
        tick(*clock);
        QCOMPARE(ticks.size(), 2);
        // A tick 5 ms early reports the minute it is early for, 9:01.
        QCOMPARE(ticks.last().first().toDateTime(), at(2026, 6, 1, 9, 1));
        QCOMPARE(timerOf(*clock)->interval(), 5);
    }

    void dueReminderFiresOnceAndIsStillListed()
    {
        add(QStringLiteral("Dinner"), QStringLiteral("1"), QStringLiteral("03-7-2026 7:05 PM"));
        auto clock = makeClock();
        // These are 180 ticks, one a minute from 18:00 to 20:59; only the one at 19:05 fires.
        for (QDateTime t = at(2026, 3, 7, 18, 0); t < at(2026, 3, 7, 21, 0); t = t.addSecs(60)) {
            m_clock.set(t);
            tick(*clock);
        }
        QCOMPARE(m_fired.size(), size_t(1));
        QCOMPARE(m_fired.front().minute, at(2026, 3, 7, 19, 5));
        // Firing a one-time reminder leaves it in the book.
        QCOMPARE(m_book.count(), 1);
    }

    void slowFiringDoesNotMakeOthersMissTheirMinute()
    {
        const store::ReminderId first =
            add(QStringLiteral("First"), QStringLiteral("2"), QStringLiteral("01-1-2026 8:00 AM"));
        const store::ReminderId second =
            add(QStringLiteral("Second"), QStringLiteral("2"), QStringLiteral("01-1-2026 8:00 AM"));
        add(QStringLiteral("Third"), QStringLiteral("2"), QStringLiteral("01-1-2026 8:01 AM"));
        auto clock = makeClock();
        // This callback replaces the one makeClock set; it moves the clock 90 s on each firing and
        // empties the book.
        clock->setFireCallback(
            [this](store::ReminderId id, const store::Alarm& snapshot, const DueTime& due) {
                m_fired.push_back({id, snapshot.AlarmName(), m_clock.now(), due});
                // The first firing takes past the end of the minute and empties the collection.
                m_clock.set(m_clock.now().addSecs(90));
                removeAll();
            });
        m_clock.set(at(2026, 6, 1, 8, 0));
        tick(*clock);
        // Second fires though the book was emptied, and Third does not, though the clock passed
        // 8:01. The tick keeps its minute, 8:00, and the reminders it read at its start.
        QCOMPARE(m_fired.size(), size_t(2));
        QVERIFY(m_fired[0].id == first);
        QCOMPARE(m_fired[0].name, QStringLiteral("First"));
        QVERIFY(m_fired[1].id == second);
        QCOMPARE(m_fired[1].name, QStringLiteral("Second"));
    }

    // A change made between two ticks, to a listed reminder or to the list, is seen by the next
    // tick: the reminder now at 8:01 fires then, and nothing at 8:00.
    void changesBetweenTicksAreSeen_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("time edited in place") << 0;
        QTest::newRow("replaced by a copy made before the last tick") << 1;
        QTest::newRow("one removed, another added") << 2;
        QTest::newRow("one removed") << 3;
        QTest::newRow("time edited, moved to the end") << 4;
    }
    void changesBetweenTicksAreSeen()
    {
        QFETCH(int, change);
        const QString eight = QStringLiteral("01-1-2026 8:00 AM");
        const QString eightOne = QStringLiteral("01-1-2026 8:01 AM");
        add(QStringLiteral("Changed"), QStringLiteral("2"), eight);
        if (change == 3)
            add(QStringLiteral("Later"), QStringLiteral("2"), eightOne);
        // Made before the 7:59 tick, so row 1 puts back a value older than that tick that carries
        // the new time.
        const store::Alarm draft(QStringLiteral("Changed"), {}, QStringLiteral("2"), eightOne, {});
        auto clock = makeClock();
        m_clock.set(at(2026, 6, 1, 7, 59));
        tick(*clock);
        // Position 1 holds Changed, the first reminder added.
        const store::ReminderId changed = m_book.idAt(1);
        store::Alarm edited = *m_book.find(changed);
        edited.setAlarmTime(eightOne);
        switch (change) {
        case 0:
            m_book.replace(changed, edited);
            break;
        case 1:
            m_book.replace(changed, draft);
            break;
        case 2:
            m_book.remove(changed);
            add(QStringLiteral("Added"), QStringLiteral("2"), eightOne);
            break;
        case 3:
            m_book.remove(changed);
            break;
        default:
            m_book.replace(changed, edited, store::ReminderBook::Place::AtEnd);
            break;
        }
        m_clock.set(at(2026, 6, 1, 8, 0));
        tick(*clock);
        QVERIFY(m_fired.empty());
        m_clock.set(at(2026, 6, 1, 8, 1));
        tick(*clock);
        QCOMPARE(m_fired.size(), size_t(1));
        // In each row, the one reminder due at 8:01 is first in the book by then: Changed, Added
        // or Later.
        QVERIFY(m_fired[0].id == m_book.idAt(1));
        QCOMPARE(m_fired[0].minute, at(2026, 6, 1, 8, 1));
    }

    void clockSetBackDoesNotFireTwice()
    {
        add(QStringLiteral("Standup"), QStringLiteral("2"), QStringLiteral("01-1-2026 10:05 AM"));
        auto clock = makeClock();
        for (QDateTime t : {at(2026, 6, 1, 10, 4), at(2026, 6, 1, 10, 5), at(2026, 6, 1, 10, 6),
                            at(2026, 6, 1, 10, 0), at(2026, 6, 1, 10, 5), at(2026, 6, 2, 10, 5)}) {
            m_clock.set(t);
            tick(*clock);
        }
        // The repeated 10:05 on 1 June does not fire; only the first pass and 2 June do.
        QCOMPARE(m_fired.size(), size_t(2));
        QCOMPARE(m_fired[1].minute, at(2026, 6, 2, 10, 5));
    }

    // A reminder is known by its identity, not by its name or its place: one that fired and was
    // renamed or moved since does not fire again in that minute when the clock is set back, and one
    // made anew under a former reminder's name is another reminder.
    void firingsAreRememberedPerReminder_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("renamed") << 0;
        QTest::newRow("moved behind another") << 1;
        QTest::newRow("removed and made anew under its name") << 2;
    }
    void firingsAreRememberedPerReminder()
    {
        QFETCH(int, change);
        const store::ReminderId standup =
            add(QStringLiteral("Standup"), QStringLiteral("2"), QStringLiteral("01-1-2026 10:05 AM"));
        add(QStringLiteral("Other"), QStringLiteral("2"), QStringLiteral("01-1-2026 11:00 AM"));
        auto clock = makeClock();
        m_clock.set(at(2026, 6, 1, 10, 5));
        tick(*clock);
        // Only Standup's first firing is expected, except in the last row, where the new reminder
        // also fires on the clock's return to 10:05.
        QList<quint64> expected{standup.value()};
        switch (change) {
        case 0:
            QCOMPARE(m_book.rename(standup, QStringLiteral("Team standup")),
                     store::ReminderBook::Result::Saved);
            break;
        case 1:
            QCOMPARE(m_book.replace(standup, *m_book.find(standup), store::ReminderBook::Place::AtEnd),
                     store::ReminderBook::Result::Saved);
            break;
        default:
            m_book.remove(standup);
            expected << add(QStringLiteral("Standup"), QStringLiteral("2"),
                            QStringLiteral("01-1-2026 10:05 AM"))
                            .value();
            break;
        }
        // The clock is set back over the minute.
        m_clock.set(at(2026, 6, 1, 10, 4));
        tick(*clock);
        m_clock.set(at(2026, 6, 1, 10, 5));
        tick(*clock);
        QList<quint64> fired;
        for (const Fired& f : m_fired)
            fired << f.id.value();
        QCOMPARE(fired, expected);
    }

    void gapIsCaughtUpAtTheNextTick_data()
    {
        // In the kinds used, 1 fires on its date, 2 daily, 3 on the date's weekday and 4 on the
        // date's day of month; 5 never fires, and a time that cannot be read never fires.
        QTest::addColumn<QStringList>("reminders"); // "name;kind;time", in collection order
        QTest::addColumn<QDateTime>("before");      // the last tick before the gap
        QTest::addColumn<QDateTime>("after");       // the first tick after it
        QTest::addColumn<QStringList>("fired");     // by the tick after the gap, in order

        // Tuesday 2 June 2026: asleep from 9:00 to 10:10.
        QTest::newRow("70 minutes, every kind")
            << QStringList{"Daily;2;01-1-2026 9:45 AM",
                           "Once;1;06-2-2026 9:30 AM",
                           "Monthly;4;01-2-2026 10:05 AM",
                           "Weekly;3;05-26-2026 9:15 AM",
                           "Also 9:30;2;07-4-2020 9:30:00 AM",
                           "Now;2;01-1-2026 10:10 AM",
                           "At the last tick;2;01-1-2026 9:00 AM",
                           "Next minute;1;06-2-2026 10:11 AM",
                           "Other weekday;3;06-3-2026 9:20 AM",
                           "Other day;4;06-3-2026 9:20 AM",
                           "Unreadable;2;9:20",
                           "Other kind;5;06-2-2026 9:20 AM"}
            << at(2026, 6, 2, 9, 0) << at(2026, 6, 2, 10, 10)
            << QStringList{"Weekly late Jun 2 9:15 AM (EDT)",    "Once late Jun 2 9:30 AM (EDT)",
                           "Also 9:30 late Jun 2 9:30 AM (EDT)", "Daily late Jun 2 9:45 AM (EDT)",
                           "Monthly late Jun 2 10:05 AM (EDT)",  "Now on time Jun 2 10:10 AM (EDT)"};
        // Ten days: only the last 24 hours are caught up, each reminder once, for its latest minute.
        QTest::newRow("10 days")
            << QStringList{"Daily 9:45;2;01-1-2026 9:45 AM",  "Daily 11 AM;2;01-1-2026 11:00 AM",
                           "Day 5;1;06-5-2026 9:45 AM",       "Yesterday;1;06-11-2026 12:00 PM",
                           "A day ago;1;06-11-2026 10:10 AM", "Fridays;3;06-5-2026 8:00 AM",
                           "Thursdays;3;06-4-2026 10:11 AM",  "The 12th;4;01-12-2026 8:00 AM",
                           "The 5th;4;01-5-2026 8:00 AM"}
            << at(2026, 6, 2, 9, 0) << at(2026, 6, 12, 10, 10)
            << QStringList{"Thursdays late Jun 11 10:11 AM (EDT)", "Daily 11 AM late Jun 11 11:00 AM (EDT)",
                           "Yesterday late Jun 11 12:00 PM (EDT)", "Fridays late Jun 12 8:00 AM (EDT)",
                           "The 12th late Jun 12 8:00 AM (EDT)",   "Daily 9:45 late Jun 12 9:45 AM (EDT)"};
        // 10 June is a Wednesday, so that reminder fires on 3 June. Tuesdays 0:10 on 2 June lies
        // before the 23:50 tick, so it is outside the gap.
        QTest::newRow("across midnight")
            << QStringList{"Late night;2;01-1-2026 11:55 PM",  "After midnight;1;06-3-2026 12:05 AM",
                           "Wednesdays;3;06-10-2026 12:10 AM", "The 2nd;4;01-2-2026 11:59 PM",
                           "The 3rd;4;01-3-2026 12:15 AM",     "Tuesdays 0:10;3;06-9-2026 12:10 AM"}
            << at(2026, 6, 2, 23, 50) << at(2026, 6, 3, 0, 20)
            << QStringList{"Late night late Jun 2 11:55 PM (EDT)", "The 2nd late Jun 2 11:59 PM (EDT)",
                           "After midnight late Jun 3 12:05 AM (EDT)", "Wednesdays late Jun 3 12:10 AM (EDT)",
                           "The 3rd late Jun 3 12:15 AM (EDT)"};
        // 8 March 2026: 2:00 AM EST becomes 3:00 AM EDT; there is no 2:30 that day.
        QTest::newRow("across the spring change")
            << QStringList{"Half past one;2;01-1-2026 1:30 AM", "Missing;2;01-1-2026 2:30 AM",
                           "Missing once;1;03-8-2026 2:30 AM", "Half past three;2;01-1-2026 3:30 AM"}
            << at(2026, 3, 8, 1, 0) << at(2026, 3, 8, 4, 0)
            << QStringList{"Half past one late Mar 8 1:30 AM (EST)",
                           "Half past three late Mar 8 3:30 AM (EDT)"};
        // 1 November 2026: 2:00 AM EDT becomes 1:00 AM EST; 1:30 comes twice but fires once.
        QTest::newRow("across the autumn change")
            << QStringList{"Half past one;2;01-1-2026 1:30 AM", "Once at 1:45;1;11-1-2026 1:45 AM",
                           "Quarter past two;2;01-1-2026 2:15 AM"}
            << at(2026, 11, 1, 0, 30)
            << QDateTime::fromSecsSinceEpoch(at(2026, 11, 1, 0, 30).toSecsSinceEpoch() + 3 * 3600)
            << QStringList{"Half past one late Nov 1 1:30 AM (EST)", "Once at 1:45 late Nov 1 1:45 AM (EST)",
                           "Quarter past two late Nov 1 2:15 AM (EST)"};
        // A day of 23 hours: yesterday's 8:30 and today's are both in the last 24 hours.
        QTest::newRow("missed twice, fires once for the latest")
            << QStringList{"Daily 8:30;2;01-1-2026 8:30 AM"} << at(2026, 3, 7, 8, 0) << at(2026, 3, 8, 8, 59)
            << QStringList{"Daily 8:30 late Mar 8 8:30 AM (EDT)"};
        // Due in the tick's own minute too: it fires on time only.
        QTest::newRow("missed, and due again now")
            << QStringList{"Daily 8:30;2;01-1-2026 8:30 AM"} << at(2026, 3, 7, 8, 0) << at(2026, 3, 8, 8, 30)
            << QStringList{"Daily 8:30 on time Mar 8 8:30 AM (EDT)"};
        // Exactly a day: the tick's own minute fires on time, not also late for yesterday's.
        QTest::newRow("a whole day") << QStringList{"Ten;2;01-1-2026 10:00 AM",
                                                    "One past ten;2;01-1-2026 10:01 AM"}
                                     << at(2026, 6, 1, 10, 0) << at(2026, 6, 2, 10, 0)
                                     << QStringList{"One past ten late Jun 1 10:01 AM (EDT)",
                                                    "Ten on time Jun 2 10:00 AM (EDT)"};
        // When the next tick is earlier than the last, no gap is walked, so 9:30 does not fire.
        QTest::newRow("clock set back: nothing skipped")
            << QStringList{"Between;2;01-1-2026 9:30 AM"} << at(2026, 6, 2, 10, 0) << at(2026, 6, 2, 9, 0)
            << QStringList{};
    }
    void gapIsCaughtUpAtTheNextTick()
    {
        QFETCH(QStringList, reminders);
        QFETCH(QDateTime, before);
        QFETCH(QDateTime, after);
        QFETCH(QStringList, fired);
        for (const QString& reminder : reminders) {
            const QStringList fields = reminder.split(QLatin1Char(';'));
            add(fields[0], fields[1], fields[2]);
        }
        auto clock = makeClock();
        // Two ordinary ticks run the clock up to before; what they fire is then cleared, so only
        // the gap's firings remain.
        m_clock.set(before.addSecs(-60));
        tick(*clock);
        m_clock.set(before);
        tick(*clock);
        m_fired.clear();
        // Although the tick is 120 ms late, every firing it makes carries the tick's minute,
        // after.
        m_clock.set(after.addMSecs(120)); // a tick a little late
        tick(*clock);
        QCOMPARE(describeAll(m_fired), fired);
        for (const Fired& f : m_fired)
            QCOMPARE(f.due.tick, after);

        // Ticking on, minute by minute, fires nothing of the gap again.
        m_fired.clear();
        // Three minutes after the catch-up must bring only new, on-time minutes.
        for (int i = 1; i <= 3; ++i) {
            m_clock.set(after.addSecs(60 * i));
            tick(*clock);
        }
        for (const Fired& f : m_fired)
            QVERIFY2(!f.due.isLate() && f.due.minute > after, qPrintable(describe(f)));
    }

    void clockSetBackAfterACatchUpFiresNothingTwice()
    {
        add(QStringLiteral("Daily 8:30"), QStringLiteral("2"), QStringLiteral("01-1-2026 8:30 AM"));
        add(QStringLiteral("Once"), QStringLiteral("1"), QStringLiteral("03-8-2026 8:40 AM"));
        add(QStringLiteral("Sundays"), QStringLiteral("3"), QStringLiteral("03-1-2026 8:50 AM"));
        auto clock = makeClock();
        m_clock.set(at(2026, 3, 7, 8, 0));
        tick(*clock);
        // Sundays, set on 1 March, fires on Sunday 8 March, and Once on its date.
        m_clock.set(at(2026, 3, 8, 8, 59)); // asleep 23 hours, over the spring change
        tick(*clock);
        QCOMPARE(describeAll(m_fired),
                 (QStringList{"Daily 8:30 late Mar 8 8:30 AM (EDT)", "Once late Mar 8 8:40 AM (EDT)",
                              "Sundays late Mar 8 8:50 AM (EDT)"}));
        // The clock set back a day: every minute of the gap comes again, and nothing fires again,
        // not even the 8:30 of 7 March, which was skipped and counted with the later one.
        m_fired.clear();
        // The clock, set back, walks every minute from 7 March 8:01 to 8 March 9:00 again.
        for (QDateTime t = at(2026, 3, 7, 8, 1); t <= at(2026, 3, 8, 9, 0); t = t.addSecs(60)) {
            m_clock.set(t);
            tick(*clock);
        }
        QCOMPARE(describeAll(m_fired), QStringList());
        // The next day is a new day.
        m_clock.set(at(2026, 3, 9, 8, 30));
        tick(*clock);
        QCOMPARE(describeAll(m_fired), QStringList{"Daily 8:30 on time Mar 9 8:30 AM (EDT)"});
    }

    void minutesBeforeTheStartAreNotCaughtUp()
    {
        add(QStringLiteral("Before the start"), QStringLiteral("1"), QStringLiteral("06-2-2026 10:00 AM"));
        add(QStringLiteral("Minute of the start"), QStringLiteral("1"), QStringLiteral("06-2-2026 10:15 AM"));
        add(QStringLiteral("After the start"), QStringLiteral("1"), QStringLiteral("06-2-2026 10:30 AM"));
        auto clock = makeClock();
        m_clock.set(at(2026, 6, 2, 10, 15, 20));
        // Started at 10:15:20, so 10:15 is the minute of the start, and 10:00 lies before it.
        clock->start();
        // Asleep before the first tick came.
        m_clock.set(at(2026, 6, 2, 11, 0));
        tick(*clock);
        QCOMPARE(describeAll(m_fired), QStringList{"After the start late Jun 2 10:30 AM (EDT)"});
    }

    void wakeTicksAtOnceAndReAimsTheTimer()
    {
        add(QStringLiteral("Slept through"), QStringLiteral("2"), QStringLiteral("01-1-2026 9:30 AM"));
        add(QStringLiteral("Waking minute"), QStringLiteral("2"), QStringLiteral("01-1-2026 10:10 AM"));
        auto clock = makeClock();
        QSignalSpy ticks(clock.get(), &ReminderClock::ticked);
        // Before start, wake neither ticks nor starts the timer.
        clock->wake(); // not started: nothing
        QCOMPARE(ticks.size(), 0);

        m_clock.set(at(2026, 6, 2, 9, 0, 10));
        clock->start();
        m_clock.set(at(2026, 6, 2, 9, 1));
        tick(*clock);
        // The computer sleeps; the system says it has woken in the middle of 10:10.
        m_clock.set(at(2026, 6, 2, 10, 10, 30));
        clock->wake();
        // wake ticks at once for 10:10, the minute it falls in, as the second tick; the first was
        // 9:01.
        QCOMPARE(ticks.size(), 2);
        QCOMPARE(ticks.last().first().toDateTime(), at(2026, 6, 2, 10, 10));
        QCOMPARE(describeAll(m_fired), (QStringList{"Slept through late Jun 2 9:30 AM (EDT)",
                                                    "Waking minute on time Jun 2 10:10 AM (EDT)"}));
        QVERIFY(clock->isActive());
        // 10:10:30 leaves 30,000 ms to 10:11:00.
        QCOMPARE(timerOf(*clock)->interval(), 30000);
        // A second announcement in the same minute changes nothing.
        clock->wake();
        QCOMPARE(ticks.size(), 2);
        QCOMPARE(m_fired.size(), size_t(2));

        clock->stop();
        m_clock.set(at(2026, 6, 2, 11, 0, 0));
        // After stop, wake neither ticks nor restarts the timer.
        clock->wake();
        QCOMPARE(ticks.size(), 2);
        QVERIFY(!clock->isActive());
    }

    void springForwardSkipsTheMissingHour()
    {
        add(QStringLiteral("Missing"), QStringLiteral("2"), QStringLiteral("01-1-2026 2:30 AM"));
        add(QStringLiteral("After"), QStringLiteral("2"), QStringLiteral("01-1-2026 3:00 AM"));
        auto clock = makeClock();
        // 8 March 2026, New York: 2:00 AM EST becomes 3:00 AM EDT.
        const qint64 from = at(2026, 3, 8, 0, 0).toSecsSinceEpoch();
        // One tick every 60 s of real time for three days, 4,320 ticks. 8 March never shows 2:30,
        // because the clock jumps from 1:59 EST to 3:00 EDT.
        for (qint64 s = from; s < from + 3 * 86400; s += 60) {
            m_clock.set(QDateTime::fromSecsSinceEpoch(s));
            tick(*clock);
        }
        QStringList fired;
        for (const Fired& f : m_fired)
            fired << f.name + f.minute.toString(QStringLiteral(" d hh:mm"));
        QCOMPARE(fired, QStringList({"After 8 03:00", "Missing 9 02:30", "After 9 03:00", "Missing 10 02:30",
                                     "After 10 03:00"}));
    }

    void simulatedMonthMatchesAnIndependentOracle()
    {
        // 25 October to 25 November 2026 in New York, through the repeated hour of 1 November.
        const QDate first(2026, 10, 25);
        const QDate last(2026, 11, 25);
        // A fixed seed makes every run generate the same reminders.
        QRandomGenerator random(20261212);
        std::vector<Generated> generated;
        store::Alarms alarms;
        for (int i = 0; i < 2500; ++i) {
            Generated g;
            // bounded(1, 7) gives 1 to 6.
            const int kind = random.bounded(1, 7); // 5 and 6: kinds that never fire
            g.type = QString::number(kind);
            // The dates range from 40 days before to 39 days after 25 October.
            g.date = first.addDays(random.bounded(-40, 40));
            // Many reminders in the repeated hour.
            g.minuteOfDay = random.bounded(4) == 0 ? 60 + random.bounded(60) : random.bounded(1440);
            g.exactForm = true;
            QString time;
            if (kind == 1 && random.bounded(5) == 0) {
                g.exactForm = false; // a leading zero on the hour: never the stored form
                // For example, 11-1-2026 01:30 AM.
                time = QString::asprintf("%02d-%d-%04d 0", g.date.month(), g.date.day(), g.date.year()) +
                       twelveHour(g.minuteOfDay);
            } else if (kind == 1) {
                // The stored form: a two-digit month, and day and hour without leading zeros, as
                // in 11-1-2026 1:30 AM.
                time = QString::asprintf("%02d-%d-%04d ", g.date.month(), g.date.day(), g.date.year()) +
                       twelveHour(g.minuteOfDay);
            } else {
                const char* separator = random.bounded(2) ? "-" : "/";
                // Any other kind is written with - or / and with or without zero padding, as in
                // 3/7/2026 or 03-07-2026.
                time = QString::asprintf(random.bounded(2) ? "%d%s%d%s%04d " : "%02d%s%02d%s%04d ",
                                         g.date.month(), separator, g.date.day(), separator, g.date.year()) +
                       twelveHour(g.minuteOfDay);
            }
            generated.push_back(g);
            const QString name = QStringLiteral("R%1").arg(i);
            // The reminders are collected here and saved to the file in one write, then loaded
            // with reload, rather than each going through add.
            alarms.Add(name, {}, g.type, time, {}, store::reminderKey(name));
        }
        QVERIFY(store::RemindersFile(m_book.path()).save(alarms));
        QCOMPARE(m_book.reload(), store::RemindersFile::LoadStatus::Loaded);
        QCOMPARE(m_book.count(), alarms.Count());
        // The oracle numbers reminders i + 1 in generation order, so firings are matched by their
        // position in the loaded book. The size check confirms that no two positions share an id.
        QHash<store::ReminderId, int> positions;
        for (qsizetype position = 1; position <= m_book.count(); ++position)
            positions.insert(m_book.idAt(position), int(position));
        QCOMPARE(positions.size(), m_book.count());

        auto clock = makeClock();
        QSet<qint64> walked;
        const qint64 from = QDateTime(first, QTime(0, 0)).toSecsSinceEpoch();
        const qint64 to = QDateTime(last, QTime(0, 0)).toSecsSinceEpoch();
        int ticks = 0;
        // The walk covers 25 October to 25 November, one tick each 60 s of real time, and 1
        // November's hour from 1:00 to 1:59 is walked twice.
        for (qint64 s = from; s < to; s += 60, ++ticks) {
            const QDateTime local = QDateTime::fromSecsSinceEpoch(s);
            m_clock.set(local);
            tick(*clock);
            walked.insert(wallKey(local));
        }
        QVERIFY(ticks > walked.size()); // the repeated hour came twice

        // A second firing in the repeated hour would repeat a pair of position and wall minute,
        // and fail here.
        QSet<QPair<int, qint64>> actual;
        for (const Fired& f : m_fired) {
            const auto entry = qMakePair(positions.value(f.id), wallKey(f.minute));
            QVERIFY2(!actual.contains(entry), qPrintable(f.name + QLatin1String(" fired twice")));
            actual.insert(entry);
        }

        QSet<QPair<int, qint64>> expected;
        for (size_t i = 0; i < generated.size(); ++i) {
            const Generated& g = generated[i];
            for (QDate day = first; day < last; day = day.addDays(1)) {
                bool due = false;
                // Kind 1 is due only on its date, and only in the exact stored form; kinds 5 and 6
                // leave due false.
                if (g.type == QLatin1String("1"))
                    due = g.exactForm && day == g.date;
                else if (g.type == QLatin1String("2"))
                    due = true;
                else if (g.type == QLatin1String("3"))
                    due = day.dayOfWeek() == g.date.dayOfWeek();
                else if (g.type == QLatin1String("4"))
                    due = day.day() == g.date.day();
                const qint64 key = day.toJulianDay() * 1440 + g.minuteOfDay;
                // Only wall minutes the walk reached are expected.
                if (due && walked.contains(key))
                    expected.insert(qMakePair(int(i) + 1, key));
            }
        }
        // The oracle must expect many firings, so that matching it says something.
        QVERIFY(expected.size() > 10000);
        // Sizes are compared first, so a failure reports the counts before the sets.
        QCOMPARE(actual.size(), expected.size());
        QVERIFY(actual == expected);
    }
};

KELDRO_TEST_GUILESS_MAIN(TestReminderClock)
#include "tst_reminderclock.moc"
