/*
 * Tests the scheduler's due rules and the time text they rely on: ordinal suffixes, the stamp made
 * by TimeText, the clock label, isDue for each alarm kind and stored time form, and DueRuleCache.
 * The rows show that kind 1 is due only when the stored text equals the stamp for that minute
 * exactly. Kinds 2 to 4 read the stored time instead, so leading zeros and seconds are allowed.
 * The cache is asked for a rule by list position and must notice when the record there changes or
 * is replaced.
 */
#include "app/scheduler/DueTest.h"
#include "app/scheduler/ReminderClock.h"
#include "app/store/TimeText.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

using namespace scheduler;

namespace {

// Builds a local time with zero seconds, the minute value the due rules are checked against.
QDateTime at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

class TestDueTest : public QObject
{
    Q_OBJECT

private slots:
    // Works out the expected suffix independently: 11, 12 and 13 take th even though they end in
    // 1, 2 or 3, so 21 gives st but 12 gives th.
    void ordinalSuffix_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("suffix");
        for (int day = 1; day <= 31; ++day) {
            QString suffix = QStringLiteral("th");
            if (day % 10 == 1 && day != 11)
                suffix = QStringLiteral("st");
            else if (day % 10 == 2 && day != 12)
                suffix = QStringLiteral("nd");
            else if (day % 10 == 3 && day != 13)
                suffix = QStringLiteral("rd");
            QTest::addRow("%d", day) << day << suffix;
        }
    }
    void ordinalSuffix()
    {
        QFETCH(int, day);
        QFETCH(QString, suffix);
        // OrdinalSuffix takes the day as text, not as a number.
        QCOMPARE(OrdinalSuffix(QString::number(day)), suffix);
    }

    // The stamp is month with two digits, day without a leading zero, then a 12-hour time; for
    // example 0:00 on 31 December 2026 becomes 12-31-2026 12:00 AM, and its label is Dec 31st 2026
    // 12:00 AM.
    void stampAndClockLabel_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("label");
        QTest::newRow("evening") << at(2026, 3, 7, 19, 5) << "03-7-2026 7:05 PM"
                                 << "Mar 7th 2026 7:05 PM";
        QTest::newRow("midnight") << at(2026, 12, 31, 0, 0) << "12-31-2026 12:00 AM"
                                  << "Dec 31st 2026 12:00 AM";
        QTest::newRow("noon") << at(2027, 1, 22, 12, 30) << "01-22-2027 12:30 PM"
                              << "Jan 22nd 2027 12:30 PM";
        QTest::newRow("morning") << at(2026, 10, 13, 9, 59) << "10-13-2026 9:59 AM"
                                 << "Oct 13th 2026 9:59 AM";
        QTest::newRow("23rd") << at(2026, 5, 23, 23, 1) << "05-23-2026 11:01 PM"
                              << "May 23rd 2026 11:01 PM";
    }
    void stampAndClockLabel()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, stamp);
        QFETCH(QString, label);
        QCOMPARE(store::TimeText::stamp(now), stamp);
        QCOMPARE(ReminderClock::clockLabelText(now, QLocale::c()), label);
    }

    void clockLabelUsesTheUsersLanguage()
    {
        const QString german = ReminderClock::clockLabelText(at(2026, 3, 7, 19, 5), QLocale(QLocale::German));
        // The month name follows the locale while the suffix stays English; only the start is
        // compared because the AM/PM text depends on the locale.
        QVERIFY2(german.startsWith(QStringLiteral("März 7th 2026 7:05 ")), qPrintable(german));
    }

    // Row names treat type 1 as one time, 2 as daily, 3 as weekly and 4 as monthly; any other
    // text, even 2 with a leading space, is never due.
    void dueRule_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QDateTime>("minute");
        QTest::addColumn<bool>("due");
        const QDateTime sat705pm = at(2026, 3, 7, 19, 5);
        QTest::newRow("one time, its minute") << "1"
                                              << "03-7-2026 7:05 PM" << sat705pm << true;
        QTest::newRow("one time, a minute later") << "1"
                                                  << "03-7-2026 7:05 PM" << sat705pm.addSecs(60) << false;
        QTest::newRow("one time, next day") << "1"
                                            << "03-7-2026 7:05 PM" << sat705pm.addDays(1) << false;
        QTest::newRow("one time, next year") << "1"
                                             << "03-7-2026 7:05 PM" << sat705pm.addYears(1) << false;
        // One-time alarms compare the exact stamp text, so a zero-padded hour or day, or a
        // lower-case pm, is not due even at the same minute.
        QTest::newRow("one time, leading zero hour") << "1"
                                                     << "03-7-2026 07:05 PM" << sat705pm << false;
        QTest::newRow("one time, two-digit day") << "1"
                                                 << "03-07-2026 7:05 PM" << sat705pm << false;
        QTest::newRow("one time, lower-case pm") << "1"
                                                 << "03-7-2026 7:05 pm" << sat705pm << false;
        QTest::newRow("one time, day with leading zero")
            << "1"
            << "03-05-2007 9:30 AM" << at(2007, 3, 5, 9, 30) << false;
        QTest::newRow("daily, any stored date") << "2"
                                                << "01-1-1999 7:05 PM" << sat705pm << true;
        QTest::newRow("daily, leading zeros read") << "2"
                                                   << "01-01-1999 07:05 PM" << sat705pm << true;
        QTest::newRow("daily, other minute") << "2"
                                             << "01-1-1999 7:06 PM" << sat705pm << false;
        QTest::newRow("daily, AM is not PM") << "2"
                                             << "01-1-1999 7:05 AM" << sat705pm << false;
        QTest::newRow("daily, unreadable") << "2"
                                           << "soon" << sat705pm << false;
        // For the repeating kinds the seconds are ignored: 7:05:15 PM is due in the 7:05 minute,
        // while 7:04:59 PM is not.
        QTest::newRow("daily, stored with seconds") << "2"
                                                    << "01-1-1999 7:05:15 PM" << sat705pm << true;
        QTest::newRow("daily, stored with seconds, next minute")
            << "2"
            << "01-1-1999 7:04:59 PM" << sat705pm << false;
        QTest::newRow("weekly, stored with seconds") << "3"
                                                     << "02-28-2026 7:05:30 PM" << sat705pm << true;
        QTest::newRow("monthly, stored with seconds") << "4"
                                                      << "01-7-2026 7:05:00 PM" << sat705pm << true;
        QTest::newRow("one time, stored with seconds: exact text only")
            << "1"
            << "03-7-2026 7:05:00 PM" << sat705pm << false;
        // Weekly alarms match on weekday alone; the row names give both dates as Tuesdays, months
        // apart.
        QTest::newRow("weekly, stored Tuesday on a Tuesday")
            << "3"
            << "03-3-2026 8:00 AM" << at(2026, 12, 15, 8, 0) << true;
        QTest::newRow("weekly, stored Tuesday on a Wednesday")
            << "3"
            << "03-3-2026 8:00 AM" << at(2026, 12, 16, 8, 0) << false;
        // Monthly alarms match the day of the month only, so day 31 is never moved to the last day
        // of a shorter month, and day 30 is never due in February.
        QTest::newRow("monthly, day 31 in December")
            << "4"
            << "01-31-2026 8:00 AM" << at(2026, 12, 31, 8, 0) << true;
        QTest::newRow("monthly, day 31 on the 30th")
            << "4"
            << "01-31-2026 8:00 AM" << at(2026, 11, 30, 8, 0) << false;
        QTest::newRow("monthly, day 30 on 28 Feb") << "4"
                                                   << "01-30-2026 8:00 AM" << at(2026, 2, 28, 8, 0) << false;
        QTest::newRow("monthly, day 29 in a leap February")
            << "4"
            << "01-29-2026 8:00 AM" << at(2028, 2, 29, 8, 0) << true;
        QTest::newRow("kind 5 never") << "5"
                                      << "03-7-2026 7:05 PM" << sat705pm << false;
        QTest::newRow("empty kind never") << ""
                                          << "03-7-2026 7:05 PM" << sat705pm << false;
        QTest::newRow("kind with a space never") << " 2"
                                                 << "03-7-2026 7:05 PM" << sat705pm << false;
    }
    void dueRule()
    {
        QFETCH(QString, type);
        QFETCH(QString, time);
        QFETCH(QDateTime, minute);
        QFETCH(bool, due);
        QCOMPARE(isDue(store::Alarm(QStringLiteral("n"), {}, type, time, {}), minute), due);
    }

    // The cache is keyed by position 0, while Alarms numbers its items from 1. After setAlarmTime
    // the rule must follow the new time, and after setAlarmType to 7 the alarm is never due.
    void cacheFollowsChangedRecords()
    {
        store::Alarms alarms;
        alarms.Add(QStringLiteral("A"), {}, QStringLiteral("2"), QStringLiteral("01-1-2026 8:00 AM"), {},
                   QStringLiteral("kA"));
        DueRuleCache cache;
        const DueRule::Minute eight(at(2026, 6, 1, 8, 0));
        const DueRule::Minute nine(at(2026, 6, 1, 9, 0));
        QVERIFY(cache.ruleFor(0, alarms.Item(1)).isDue(eight));
        alarms.Item(1)->setAlarmTime(QStringLiteral("01-1-2026 9:00 AM"));
        QVERIFY(!cache.ruleFor(0, alarms.Item(1)).isDue(eight));
        QVERIFY(cache.ruleFor(0, alarms.Item(1)).isDue(nine));
        alarms.Item(1)->setAlarmType(QStringLiteral("7"));
        QVERIFY(!cache.ruleFor(0, alarms.Item(1)).isDue(nine));

        // Another record at the position (a reload, a removal before it) gets its own rule.
        store::Alarms reloaded;
        reloaded.Add(QStringLiteral("A"), {}, QStringLiteral("2"), QStringLiteral("01-1-2026 8:00 AM"), {},
                     QStringLiteral("kA"));
        QVERIFY(cache.ruleFor(0, reloaded.Item(1)).isDue(eight));
        reloaded.Add(QStringLiteral("B"), {}, QStringLiteral("2"), QStringLiteral("01-1-2026 9:00 AM"), {},
                     QStringLiteral("kB"));
        // After removing the first item, B is now at Item(1), so position 0 must give B's 9:00
        // rule, not A's cached 8:00 one.
        reloaded.Remove(1);
        QVERIFY(cache.ruleFor(0, reloaded.Item(1)).isDue(nine));
        QVERIFY(!cache.ruleFor(0, reloaded.Item(1)).isDue(eight));
    }
};

KELDRO_TEST_GUILESS_MAIN(TestDueTest)
#include "tst_duetest.moc"
