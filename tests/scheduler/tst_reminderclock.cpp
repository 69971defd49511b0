#include "app/scheduler/ReminderClock.h"
#include "app/scheduler/WallClock.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>

using namespace scheduler;

namespace {

// A clock that stands where the test puts it, or runs on from a chosen moment in real time.
class FakeClock : public WallClock
{
public:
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
    int index;
    QString name;
    QDateTime minute;
};

QDateTime at(int year, int month, int day, int hour, int minute, int second = 0, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

qint64 wallKey(const QDateTime& local)
{
    return local.date().toJulianDay() * 1440 + local.time().hour() * 60 + local.time().minute();
}

QTimer* timerOf(ReminderClock& clock)
{
    return clock.findChild<QTimer*>(QStringLiteral("tmrClock"));
}

// Lets the clock timer run out at the clock's current time.
void tick(ReminderClock& clock)
{
    QMetaObject::invokeMethod(timerOf(clock), "timeout");
}

// The parameters a generated reminder was made from, for the independent oracle.
struct Generated
{
    QString type;
    QDate date;
    int minuteOfDay;
    bool exactForm; // a one-time text in the exact stored form
};

QString twelveHour(int minuteOfDay)
{
    const int hour = minuteOfDay / 60;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return QString::asprintf("%d:%02d %s", hour12, minuteOfDay % 60, hour < 12 ? "AM" : "PM");
}

} // namespace

class TestReminderClock : public QObject
{
    Q_OBJECT

private:
    store::Alarms m_alarms;
    FakeClock m_clock;
    std::vector<Fired> m_fired;

    std::unique_ptr<ReminderClock> makeClock()
    {
        auto clock = std::make_unique<ReminderClock>(m_clock);
        clock->setAlarmsProvider([this]() -> const store::Alarms& { return m_alarms; });
        clock->setFireCallback([this](int index, const store::Alarm& snapshot) {
            m_fired.push_back({index, snapshot.AlarmName(), m_clock.now()});
        });
        return clock;
    }

    void add(const QString& name, const QString& type, const QString& time)
    {
        QCOMPARE(m_alarms.Add(name, QStringLiteral("msg"), type, time, {}, store::reminderKey(name)),
                 store::AlarmsStatus::Ok);
    }

private slots:
    void init()
    {
        while (m_alarms.Count() > 0)
            m_alarms.Remove(1);
        m_fired.clear();
    }

    void firstEvaluationAtTheNextMinuteStart_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("10:15:20 waits for 10:16:00") << at(2026, 12, 12, 22, 15, 20) << 40000;
        QTest::newRow("one second before") << at(2026, 12, 12, 22, 15, 59) << 1000;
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
        add(QStringLiteral("Late"), QStringLiteral("2"), QStringLiteral("12-1-2026 10:15 PM"));
        add(QStringLiteral("Now"), QStringLiteral("2"), QStringLiteral("12-1-2026 10:16 PM"));
        auto clock = makeClock();
        QSignalSpy ticks(clock.get(), &ReminderClock::ticked);
        QSignalSpy labels(clock.get(), &ReminderClock::clockLabelChanged);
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
        QCOMPARE(timerOf(*clock)->interval(), 59750);
        m_clock.set(at(2026, 6, 1, 9, 0, 59, 995)); // and once a little early
        tick(*clock);
        QCOMPARE(timerOf(*clock)->interval(), 5);
    }

    void dueReminderFiresOnceAndIsStillListed()
    {
        add(QStringLiteral("Dinner"), QStringLiteral("1"), QStringLiteral("03-7-2026 7:05 PM"));
        auto clock = makeClock();
        for (QDateTime t = at(2026, 3, 7, 18, 0); t < at(2026, 3, 7, 21, 0); t = t.addSecs(60)) {
            m_clock.set(t);
            tick(*clock);
        }
        QCOMPARE(m_fired.size(), size_t(1));
        QCOMPARE(m_fired.front().minute, at(2026, 3, 7, 19, 5));
        QCOMPARE(m_alarms.Count(), 1);
    }

    void slowFiringDoesNotMakeOthersMissTheirMinute()
    {
        add(QStringLiteral("First"), QStringLiteral("2"), QStringLiteral("01-1-2026 8:00 AM"));
        add(QStringLiteral("Second"), QStringLiteral("2"), QStringLiteral("01-1-2026 8:00 AM"));
        add(QStringLiteral("Third"), QStringLiteral("2"), QStringLiteral("01-1-2026 8:01 AM"));
        auto clock = makeClock();
        clock->setFireCallback([this](int index, const store::Alarm& snapshot) {
            m_fired.push_back({index, snapshot.AlarmName(), m_clock.now()});
            // The first firing takes past the end of the minute and empties the collection.
            m_clock.set(m_clock.now().addSecs(90));
            while (m_alarms.Count() > 0)
                m_alarms.Remove(1);
        });
        m_clock.set(at(2026, 6, 1, 8, 0));
        tick(*clock);
        QCOMPARE(m_fired.size(), size_t(2));
        QCOMPARE(m_fired[0].index, 1);
        QCOMPARE(m_fired[0].name, QStringLiteral("First"));
        QCOMPARE(m_fired[1].index, 2);
        QCOMPARE(m_fired[1].name, QStringLiteral("Second"));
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
        QCOMPARE(m_fired.size(), size_t(2));
        QCOMPARE(m_fired[1].minute, at(2026, 6, 2, 10, 5));
    }

    void springForwardSkipsTheMissingHour()
    {
        add(QStringLiteral("Missing"), QStringLiteral("2"), QStringLiteral("01-1-2026 2:30 AM"));
        add(QStringLiteral("After"), QStringLiteral("2"), QStringLiteral("01-1-2026 3:00 AM"));
        auto clock = makeClock();
        // 8 March 2026, New York: 2:00 AM EST becomes 3:00 AM EDT.
        const qint64 from = at(2026, 3, 8, 0, 0).toSecsSinceEpoch();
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
        QRandomGenerator random(20261212);
        std::vector<Generated> generated;
        for (int i = 0; i < 2500; ++i) {
            Generated g;
            const int kind = random.bounded(1, 7); // 5 and 6: kinds that never fire
            g.type = QString::number(kind);
            g.date = first.addDays(random.bounded(-40, 40));
            // Many reminders in the repeated hour.
            g.minuteOfDay = random.bounded(4) == 0 ? 60 + random.bounded(60) : random.bounded(1440);
            g.exactForm = true;
            QString time;
            if (kind == 1 && random.bounded(5) == 0) {
                g.exactForm = false; // a leading zero on the hour: never the stored form
                time = QString::asprintf("%02d-%d-%04d 0", g.date.month(), g.date.day(), g.date.year()) +
                       twelveHour(g.minuteOfDay);
            } else if (kind == 1) {
                time = QString::asprintf("%02d-%d-%04d ", g.date.month(), g.date.day(), g.date.year()) +
                       twelveHour(g.minuteOfDay);
            } else {
                const char* separator = random.bounded(2) ? "-" : "/";
                time = QString::asprintf(random.bounded(2) ? "%d%s%d%s%04d " : "%02d%s%02d%s%04d ",
                                         g.date.month(), separator, g.date.day(), separator, g.date.year()) +
                       twelveHour(g.minuteOfDay);
            }
            generated.push_back(g);
            const QString name = QStringLiteral("R%1").arg(i);
            m_alarms.Add(name, {}, g.type, time, {}, store::reminderKey(name));
        }

        auto clock = makeClock();
        QSet<qint64> walked;
        const qint64 from = QDateTime(first, QTime(0, 0)).toSecsSinceEpoch();
        const qint64 to = QDateTime(last, QTime(0, 0)).toSecsSinceEpoch();
        int ticks = 0;
        for (qint64 s = from; s < to; s += 60, ++ticks) {
            const QDateTime local = QDateTime::fromSecsSinceEpoch(s);
            m_clock.set(local);
            tick(*clock);
            walked.insert(wallKey(local));
        }
        QVERIFY(ticks > walked.size()); // the repeated hour came twice

        QSet<QPair<int, qint64>> actual;
        for (const Fired& f : m_fired) {
            const auto entry = qMakePair(f.index, wallKey(f.minute));
            QVERIFY2(!actual.contains(entry), qPrintable(f.name + QLatin1String(" fired twice")));
            actual.insert(entry);
        }

        QSet<QPair<int, qint64>> expected;
        for (size_t i = 0; i < generated.size(); ++i) {
            const Generated& g = generated[i];
            for (QDate day = first; day < last; day = day.addDays(1)) {
                bool due = false;
                if (g.type == QLatin1String("1"))
                    due = g.exactForm && day == g.date;
                else if (g.type == QLatin1String("2"))
                    due = true;
                else if (g.type == QLatin1String("3"))
                    due = day.dayOfWeek() == g.date.dayOfWeek();
                else if (g.type == QLatin1String("4"))
                    due = day.day() == g.date.day();
                const qint64 key = day.toJulianDay() * 1440 + g.minuteOfDay;
                if (due && walked.contains(key))
                    expected.insert(qMakePair(int(i) + 1, key));
            }
        }
        QVERIFY(expected.size() > 10000);
        QCOMPARE(actual.size(), expected.size());
        QVERIFY(actual == expected);
    }
};

KELDRO_TEST_GUILESS_MAIN(TestReminderClock)
#include "tst_reminderclock.moc"
