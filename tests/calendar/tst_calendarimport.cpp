// Reading calendar files: each kind of item and rule, times in zones of the file and of the system
// across changes of the clocks, alarms, notifications, what is left out and why, and bad input.
#include "app/calendar/CalendarFile.h"
#include "app/calendar/CalendarImport.h"
#include "app/calendar/ImportBatch.h"
#include "app/calendar/ImportSummary.h"
#include "app/calendar/NameAllocator.h"
#include "app/scheduler/DueTest.h"
#include "app/store/NotifyList.h"
#include "tests/calendar/CalendarTestData.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

using namespace calendar;
using calendartest::calendarOf;

namespace {

// The moment every import of this test happens at: noon on 1 March 2026 in New York (the tests'
// zone), a week before its clocks go forward.
QDateTime now()
{
    // No zone is given, so the value is in the system's local time, and every past or ended case
    // below is judged against this minute.
    return QDateTime(QDate(2026, 3, 1), QTime(12, 0));
}

// The wall-clock minute in the system's zone. It is the expected due time for floating times and
// for times already in the local zone.
QDateTime local(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// A wall-clock time of another zone, as the local clock reads it.
QDateTime from(const QTimeZone& zone, int year, int month, int day, int hour, int minute)
{
    // Builds the moment in the given zone first and then converts it, so the result follows both
    // zones' offsets on that date. For example, Berlin 15:00 on 20 March is 14:00 UTC, which is
    // 10:00 here once New York is on UTC-4.
    return QDateTime(QDate(year, month, day), QTime(hour, minute), zone).toLocalTime();
}

QDateTime fromUtc(int year, int month, int day, int hour, int minute)
{
    // For times written with a Z. For example, 14:00 UTC is 09:00 here on 5 March (UTC-5) and
    // 10:00 on 15 March (UTC-4).
    return from(QTimeZone::utc(), year, month, day, hour, minute);
}

QByteArray vevent(const QByteArray& lines)
{
    // The lines are joined without adding anything, so each line passed in must end in its own
    // newline. Every item made here has the same UID and the summary "Item".
    return "BEGIN:VEVENT\nUID:item@test\nSUMMARY:Item\n" + lines + "END:VEVENT\n";
}

// A zone no system has: UTC+3, UTC+4 from the first Sunday of March to the first Sunday of November.
const QByteArray kSeesawZone = "BEGIN:VTIMEZONE\n"
                               "TZID:Test/Seesaw\n"
                               "BEGIN:STANDARD\n"
                               "DTSTART:19701101T020000\n"
                               "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\n"
                               "TZOFFSETFROM:+0400\n"
                               "TZOFFSETTO:+0300\n"
                               "END:STANDARD\n"
                               "BEGIN:DAYLIGHT\n"
                               "DTSTART:19700301T020000\n"
                               "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=1SU\n"
                               "TZOFFSETFROM:+0300\n"
                               "TZOFFSETTO:+0400\n"
                               "END:DAYLIGHT\n"
                               "END:VTIMEZONE\n";

// A file's own definition under a name the system knows: the file's word counts.
const QByteArray kOwnBerlin = "BEGIN:VTIMEZONE\n"
                              "TZID:Europe/Berlin\n"
                              "BEGIN:STANDARD\n"
                              "DTSTART:19700101T000000\n"
                              "TZOFFSETFROM:+0500\n"
                              "TZOFFSETTO:+0500\n"
                              "END:STANDARD\n"
                              "END:VTIMEZONE\n";

// A definition whose rule would ask for a change every second since 1970.
const QByteArray kHostileZone = "BEGIN:VTIMEZONE\n"
                                "TZID:Test/Busy\n"
                                "BEGIN:STANDARD\n"
                                "DTSTART:19700101T000000\n"
                                "RRULE:FREQ=SECONDLY\n"
                                "TZOFFSETFROM:+0100\n"
                                "TZOFFSETTO:+0100\n"
                                "END:STANDARD\n"
                                "END:VTIMEZONE\n";

} // namespace

// Qt Test runs each private slot as a test, and each slot ending in _data supplies the rows for
// the slot of the same name without it.
class tst_CalendarImport : public QObject
{
    Q_OBJECT

private slots:
    void items_data();
    void items();
    void keepsTheFileOrderAndUids();
    void texts_data();
    void texts();
    void notifications_data();
    void notifications();
    void zoneNamesReachNoFile();
    void badInput_data();
    void badInput();
    void fileLimits();
    void nameCollisions();
    void batchOfFiles();
    void summary_data();
    void summary();
};

// Each row is one calendar item. Either it becomes a reminder of the given kind due at the given
// local minute, or it is left out: then kind is empty, the time is null and reason holds the
// expected SkipReason.
void tst_CalendarImport::items_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("kind"); // empty: left out
    QTest::addColumn<QDateTime>("at"); // the local minute the reminder is due in
    QTest::addColumn<int>("reason");   // when left out

    // The expected kinds are the store's own type strings, compared directly with AlarmType().
    const QString oneTime = store::AlarmTypes::OneTime;
    const QString daily = store::AlarmTypes::Daily;
    const QString weekly = store::AlarmTypes::Weekly;
    const QString monthly = store::AlarmTypes::Monthly;
    // The reason given to rows that become reminders; items() never reads it for them.
    const int none = -1;
    const QTimeZone berlin("Europe/Berlin");
    // Fixed offsets used for the file's own zone definitions. For example, Seesaw summer 12:00 on
    // 10 April is 08:00 UTC and 04:00 here, and its winter 12:00 on 10 November is 09:00 UTC and
    // 04:00 here again, since New York has gone back to UTC-5 by then.
    const QTimeZone plus3(3 * 3600);
    const QTimeZone plus4(4 * 3600);
    const QTimeZone plus5(5 * 3600);

    // The kinds.
    QTest::newRow("one time, floating")
        << vevent("DTSTART:20260315T093000\n") << oneTime << local(2026, 3, 15, 9, 30) << none;
    // Seconds are cut off, not rounded: 09:30:59 still gives 09:30.
    QTest::newRow("one time, seconds dropped")
        << vevent("DTSTART:20260315T093059\n") << oneTime << local(2026, 3, 15, 9, 30) << none;
    QTest::newRow("one time, past") << vevent("DTSTART:20260201T093000\n") << QString() << QDateTime()
                                    << int(SkipReason::Past);
    // A start in the very minute of the import counts as past; only a start at least one minute
    // later, as in the next row, is kept.
    QTest::newRow("one time, this very minute")
        << vevent("DTSTART:20260301T120000\n") << QString() << QDateTime() << int(SkipReason::Past);
    QTest::newRow("one time, the next minute")
        << vevent("DTSTART:20260301T120100\n") << oneTime << local(2026, 3, 1, 12, 1) << none;
    // The expected minute is the rule's first occurrence, even though it is long past. A repeating
    // item is kept as long as its rule still has occurrences ahead.
    QTest::newRow("daily, begun long ago") << vevent("DTSTART:20250110T071500\nRRULE:FREQ=DAILY\n") << daily
                                           << local(2025, 1, 10, 7, 15) << none;
    // 3 March 2026 is a Tuesday, so BYDAY only repeats the start's own weekday and the rule stays
    // plain weekly. The row with a start on Monday 2 March and BYDAY=TU is refused.
    QTest::newRow("weekly, its own weekday named")
        << vevent("DTSTART:20260303T180000\nRRULE:FREQ=WEEKLY;BYDAY=TU\n") << weekly
        << local(2026, 3, 3, 18, 0) << none;
    // The start falls on the 31st, and UNTIL at the end of 2027 lies ahead, so the rule is still a
    // plain monthly one.
    QTest::newRow("monthly on the 31st, end ahead")
        << vevent("DTSTART:20260131T080000\nRRULE:FREQ=MONTHLY;UNTIL=20271231T000000Z\n") << monthly
        << local(2026, 1, 31, 8, 0) << none;
    // A BYMONTHDAY equal to the start's own day adds nothing and is accepted, unlike a list of
    // days.
    QTest::newRow("monthly, its own day named")
        << vevent("DTSTART:20260215T080000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=15\n") << monthly
        << local(2026, 2, 15, 8, 0) << none;
    // A date-only UNTIL of 1 February 2026 lies before the import, so no occurrence is left.
    QTest::newRow("monthly, ended") << vevent("DTSTART:20250615T080000\nRRULE:FREQ=MONTHLY;UNTIL=20260201\n")
                                    << QString() << QDateTime() << int(SkipReason::Ended);
    // Five days from 20 February end on 24 February, before 1 March, so the rule is used up.
    QTest::newRow("daily, counted out") << vevent("DTSTART:20260220T090000\nRRULE:FREQ=DAILY;COUNT=5\n")
                                        << QString() << QDateTime() << int(SkipReason::Ended);
    // 20 days from 20 February: the last is 11 March.
    QTest::newRow("daily, count not used up")
        << vevent("DTSTART:20260220T090000\nRRULE:FREQ=DAILY;COUNT=20\n") << daily << local(2026, 2, 20, 9, 0)
        << none;
    // The 29th of each month from January 2025 (none in February): the 13th is 29 March 2026.
    QTest::newRow("monthly on the 29th, counted out")
        << vevent("DTSTART:20250129T090000\nRRULE:FREQ=MONTHLY;COUNT=12\n") << QString() << QDateTime()
        << int(SkipReason::Ended);
    // With COUNT=12 the last occurrence is 29 January 2026: eleven in 2025, February having none,
    // then one in January. That is past, so the row above is Ended; one more occurrence reaches a
    // date still ahead.
    QTest::newRow("monthly on the 29th, count not used up")
        << vevent("DTSTART:20250129T090000\nRRULE:FREQ=MONTHLY;COUNT=13\n") << monthly
        << local(2025, 1, 29, 9, 0) << none;
    // 1 February and 1 March 2026 are both Sundays. The last occurrence, today at 09:00, is before
    // the import's noon, so the rule has ended.
    QTest::newRow("weekly, until today, past today's time")
        << vevent("DTSTART:20260201T090000\nRRULE:FREQ=WEEKLY;UNTIL=20260301T090000\n") << QString()
        << QDateTime() << int(SkipReason::Ended);
    // Here the last occurrence, today at 15:00, is still after noon, so the weekly reminder is
    // kept.
    QTest::newRow("weekly, until today, before today's time")
        << vevent("DTSTART:20260201T150000\nRRULE:FREQ=WEEKLY;UNTIL=20260301T150000\n") << weekly
        << local(2026, 2, 1, 15, 0) << none;

    // Rules a reminder cannot follow.
    QTest::newRow("yearly") << vevent("DTSTART:20260401T090000\nRRULE:FREQ=YEARLY\n") << QString()
                            << QDateTime() << int(SkipReason::Yearly);
    // Any INTERVAL above one is refused, since a weekly reminder fires every week.
    QTest::newRow("every second week") << vevent("DTSTART:20260401T090000\nRRULE:FREQ=WEEKLY;INTERVAL=2\n")
                                       << QString() << QDateTime() << int(SkipReason::Interval);
    // More than one weekday, or more than one day of the month in the next row, is its own reason,
    // apart from other rules.
    QTest::newRow("list of weekdays") << vevent("DTSTART:20260302T090000\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR\n")
                                      << QString() << QDateTime() << int(SkipReason::SeveralDays);
    QTest::newRow("list of days of the month")
        << vevent("DTSTART:20260301T090000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=1,15\n") << QString() << QDateTime()
        << int(SkipReason::SeveralDays);
    // 2 March 2026 is a Monday, so a Tuesday-only rule does not repeat the start's day.
    QTest::newRow("another weekday than the start's")
        << vevent("DTSTART:20260302T090000\nRRULE:FREQ=WEEKLY;BYDAY=TU\n") << QString() << QDateTime()
        << int(SkipReason::OtherRule);
    // An ordinal weekday such as 2TU falls on a different date each month and cannot be a monthly
    // reminder.
    QTest::newRow("second Tuesday of the month")
        << vevent("DTSTART:20260310T090000\nRRULE:FREQ=MONTHLY;BYDAY=2TU\n") << QString() << QDateTime()
        << int(SkipReason::OtherRule);
    // Frequencies without a kind of their own, and two rules at once, fall under OtherRule rather
    // than a reason of their own.
    QTest::newRow("hourly") << vevent("DTSTART:20260310T090000\nRRULE:FREQ=HOURLY\n") << QString()
                            << QDateTime() << int(SkipReason::OtherRule);
    QTest::newRow("two rules") << vevent("DTSTART:20260310T090000\nRRULE:FREQ=DAILY\nRRULE:FREQ=WEEKLY\n")
                               << QString() << QDateTime() << int(SkipReason::OtherRule);
    // RDATE adds dates outside the rule, which a single reminder cannot carry.
    QTest::newRow("extra dates") << vevent("DTSTART:20260310T090000\nRDATE:20260320T090000\n") << QString()
                                 << QDateTime() << int(SkipReason::OtherRule);
    // The excluded date, 9 March, lies ahead, so a weekly reminder would wrongly fire on it and
    // the item is refused.
    QTest::newRow("a skipped date ahead")
        << vevent("DTSTART:20260302T090000\nRRULE:FREQ=WEEKLY\nEXDATE:20260309T090000\n") << QString()
        << QDateTime() << int(SkipReason::OtherRule);
    // The only excluded date, 9 February, is already past, so it changes nothing ahead and the
    // plain weekly reminder is kept.
    QTest::newRow("skipped dates all past")
        << vevent("DTSTART:20260202T090000\nRRULE:FREQ=WEEKLY\nEXDATE:20260209T090000\n") << weekly
        << local(2026, 2, 2, 9, 0) << none;
    // RECURRENCE-ID marks an item as the change of one occurrence of some other event, not an item
    // of its own.
    QTest::newRow("a changed occurrence")
        << vevent("DTSTART:20260310T100000\nRECURRENCE-ID:20260310T090000\n") << QString() << QDateTime()
        << int(SkipReason::SingleOccurrence);

    // Alarms.
    QTest::newRow("alarm before the start") << vevent("DTSTART:20260315T093000\nBEGIN:VALARM\nACTION:"
                                                      "DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT15M\nEND:VALARM\n")
                                            << oneTime << local(2026, 3, 15, 9, 15) << none;
    // The start is in a named zone that is the system's own. The alarm lands on the same
    // wall-clock time a day earlier, 8 March, which is the day the clocks go forward here.
    QTest::newRow("alarm a day before, across the change of the clocks")
        << vevent(
               "DTSTART;TZID=America/New_York:20260309T093000\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\n"
               "TRIGGER:-P1D\nEND:VALARM\n")
        << oneTime << local(2026, 3, 8, 9, 30) << none;
    // With RELATED=END the offset counts from DTEND, 10:30, so the alarm is due at 10:25.
    QTest::newRow("alarm before the end") << vevent("DTSTART:20260315T093000\nDTEND:20260315T103000\n"
                                                    "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\n"
                                                    "TRIGGER;RELATED=END:-PT5M\nEND:VALARM\n")
                                          << oneTime << local(2026, 3, 15, 10, 25) << none;
    // Without DTEND, the end is the start plus DURATION: 09:30 plus 2 hours is 11:30, and PT0S
    // puts the alarm exactly there.
    QTest::newRow("alarm at the end, from the duration")
        << vevent("DTSTART:20260315T093000\nDURATION:PT2H\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\n"
                  "TRIGGER;RELATED=END:PT0S\nEND:VALARM\n")
        << oneTime << local(2026, 3, 15, 11, 30) << none;
    // Spans written without their T are still read. The end is 09:30 plus one day and two hours,
    // that is 16 March 11:30, and 300 seconds before it is 11:25.
    QTest::newRow("spans written without their T") << vevent("DTSTART:20260315T093000\nDURATION:P1D2H\n"
                                                             "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\n"
                                                             "TRIGGER;RELATED=END:-P300S\nEND:VALARM\n")
                                                   << oneTime << local(2026, 3, 16, 11, 25) << none;
    // An absolute trigger ignores the start: 12:00 UTC on 15 March is 08:00 here.
    QTest::newRow("alarm at a fixed moment")
        << vevent("DTSTART:20260315T093000\nBEGIN:VALARM\nACTION:DISPLAY\n"
                  "DESCRIPTION:x\nTRIGGER;VALUE=DATE-TIME:20260315T120000Z\n"
                  "END:VALARM\n")
        << oneTime << fromUtc(2026, 3, 15, 12, 0) << none;
    // The AUDIO alarm gives no time. The first DISPLAY alarm, ten minutes before the start, sets
    // 09:20, and the later thirty-minute one is not used.
    QTest::newRow("the first display alarm counts")
        << vevent("DTSTART:20260315T093000\nBEGIN:VALARM\nACTION:AUDIO\nTRIGGER:-PT1H\nEND:VALARM\n"
                  "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT10M\nEND:VALARM\n"
                  "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-PT30M\nEND:VALARM\n")
        << oneTime << local(2026, 3, 15, 9, 20) << none;
    // The event is on Mondays at 00:05, so an alarm ten minutes earlier moves to Sundays at 23:55.
    // The first of these, 1 March, is still after noon.
    QTest::newRow("alarm of a repeating event")
        << vevent("DTSTART:20260302T000500\nRRULE:FREQ=WEEKLY\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\n"
                  "TRIGGER:-PT10M\nEND:VALARM\n")
        << weekly << local(2026, 3, 1, 23, 55) << none;
    // Ten minutes before 00:05 on the 15th is 23:55 on the 14th, a day every month has, so the
    // reminder stays monthly on the 14th.
    QTest::newRow("monthly alarm staying in its month")
        << vevent("DTSTART:20260315T000500\nRRULE:FREQ=MONTHLY\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\n"
                  "TRIGGER:-PT10M\nEND:VALARM\n")
        << monthly << local(2026, 3, 14, 23, 55) << none;
    // Ten minutes before 00:05 on the 1st is the last day of the previous month, which runs from
    // the 28th to the 31st. No fixed day of the month can express that.
    QTest::newRow("monthly alarm crossing into the month before")
        << vevent("DTSTART:20260301T000500\nRRULE:FREQ=MONTHLY\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\n"
                  "TRIGGER:-PT10M\nEND:VALARM\n")
        << QString() << QDateTime() << int(SkipReason::OtherRule);
    // The event, 2 March, is ahead, but two days before it is 28 February, which is already past.
    // The alarm's own time decides.
    QTest::newRow("an alarm whose time has gone, of an event to come")
        << vevent("DTSTART:20260302T090000\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-P2D\nEND:"
                  "VALARM\n")
        << QString() << QDateTime() << int(SkipReason::Past);

    // All-day items and items without a time.
    QTest::newRow("all day, no alarm")
        << vevent("DTSTART;VALUE=DATE:20260320\n") << QString() << QDateTime() << int(SkipReason::NoTime);
    // An all-day start is taken as midnight beginning 20 March, so three hours earlier is 21:00 on
    // the 19th.
    QTest::newRow("all day, alarm the evening before")
        << vevent("DTSTART;VALUE=DATE:20260320\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:-"
                  "PT3H\nEND:VALARM\n")
        << oneTime << local(2026, 3, 19, 21, 0) << none;
    // The end of an all-day item is the midnight that begins 21 March, so one hour before it is
    // 23:00 on the 20th.
    QTest::newRow("all day, alarm at the end of the day")
        << vevent("DTSTART;VALUE=DATE:20260320\nBEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\n"
                  "TRIGGER;RELATED=END:-PT1H\nEND:VALARM\n")
        << oneTime << local(2026, 3, 20, 23, 0) << none;
    QTest::newRow("no start") << vevent("") << QString() << QDateTime() << int(SkipReason::NoTime);
    // A to-do takes its time from DUE.
    QTest::newRow("to-do, due") << QByteArray("BEGIN:VTODO\nSUMMARY:Task\nDUE:20260310T170000\nEND:VTODO\n")
                                << oneTime << local(2026, 3, 10, 17, 0) << none;
    // When a to-do has both, DUE wins over DTSTART: the reminder is on 10 March at 17:00, not on 9
    // March at 08:00.
    QTest::newRow("to-do, start and due")
        << QByteArray("BEGIN:VTODO\nSUMMARY:Task\nDTSTART:20260309T080000\nDUE:20260310T170000\nEND:VTODO\n")
        << oneTime << local(2026, 3, 10, 17, 0) << none;
    QTest::newRow("to-do, no time") << QByteArray("BEGIN:VTODO\nSUMMARY:Task\nEND:VTODO\n") << QString()
                                    << QDateTime() << int(SkipReason::NoTime);
    // STATUS:COMPLETED and, below, STATUS:CANCELLED are checked before anything is scheduled; each
    // has its own reason.
    QTest::newRow("to-do, done") << QByteArray("BEGIN:VTODO\nSUMMARY:Task\nDUE:20260310T170000\n"
                                               "STATUS:COMPLETED\nEND:VTODO\n")
                                 << QString() << QDateTime() << int(SkipReason::Done);
    QTest::newRow("cancelled") << vevent("DTSTART:20260310T170000\nSTATUS:CANCELLED\n") << QString()
                               << QDateTime() << int(SkipReason::Cancelled);

    // Time zones: UTC and the system's zones on either side of the changes of the clocks here (8
    // March) and in Europe (29 March), a zone of the file, and the file's word over the system's.
    QTest::newRow("UTC, after the change here")
        << vevent("DTSTART:20260315T140000Z\n") << oneTime << fromUtc(2026, 3, 15, 14, 0) << none;
    // On 5 March New York is still on UTC-5, so 14:00 UTC gives 09:00 here, one hour earlier by
    // the clock than the row above.
    QTest::newRow("UTC, before the change here")
        << vevent("DTSTART:20260305T140000Z\n") << oneTime << fromUtc(2026, 3, 5, 14, 0) << none;
    // 15:00 in Berlin (UTC+1) is 14:00 UTC, which is 09:00 here.
    QTest::newRow("Berlin, both before their changes")
        << vevent("DTSTART;TZID=Europe/Berlin:20260305T150000\n") << oneTime
        << from(berlin, 2026, 3, 5, 15, 0) << none;
    // Berlin is still on UTC+1 while New York is already on UTC-4, so 15:00 there is 10:00 here.
    QTest::newRow("Berlin, between the two changes") << vevent("DTSTART;TZID=Europe/Berlin:20260320T150000\n")
                                                     << oneTime << from(berlin, 2026, 3, 20, 15, 0) << none;
    // Berlin is now on UTC+2, so 15:00 there is 13:00 UTC and 09:00 here.
    QTest::newRow("Berlin, both after their changes")
        << vevent("DTSTART;TZID=Europe/Berlin:20260401T150000\n") << oneTime
        << from(berlin, 2026, 4, 1, 15, 0) << none;
    // A TZID with a path-like prefix before a known name still resolves to that zone.
    QTest::newRow("a name with a prefix")
        << vevent("DTSTART;TZID=/example.org/2026_1/Europe/Berlin:20260320T150000\n") << oneTime
        << from(berlin, 2026, 3, 20, 15, 0) << none;
    // The expected minute is that of the first occurrence, in Berlin's winter: 15:00 on 5 January
    // is 14:00 UTC and 09:00 here.
    QTest::newRow("weekly in Berlin, begun in winter")
        << vevent("DTSTART;TZID=Europe/Berlin:20260105T150000\nRRULE:FREQ=WEEKLY\n") << weekly
        << from(berlin, 2026, 1, 5, 15, 0) << none;
    QTest::newRow("the file's zone, in its summer time")
        << kSeesawZone + vevent("DTSTART;TZID=Test/Seesaw:20260410T120000\n") << oneTime
        << from(plus4, 2026, 4, 10, 12, 0) << none;
    QTest::newRow("the file's zone, in its winter time")
        << kSeesawZone + vevent("DTSTART;TZID=Test/Seesaw:20261110T120000\n") << oneTime
        << from(plus3, 2026, 11, 10, 12, 0) << none;
    // The file defines Europe/Berlin as UTC+5, so 15:00 is 10:00 UTC and 06:00 here, not the 10:00
    // the system's Berlin would give.
    QTest::newRow("the file's zone over the system's")
        << kOwnBerlin + vevent("DTSTART;TZID=Europe/Berlin:20260320T150000\n") << oneTime
        << from(plus5, 2026, 3, 20, 15, 0) << none;
    // A name that neither the file nor the system defines leaves the item out and never falls back
    // to local time.
    QTest::newRow("unknown zone") << vevent("DTSTART;TZID=Mars/Olympus_Mons:20260320T150000\n") << QString()
                                  << QDateTime() << int(SkipReason::UnknownZone);
    // A definition that would need a change of offset every second is given up and treated as an
    // unknown zone.
    QTest::newRow("a zone of the file too busy to work out")
        << kHostileZone + vevent("DTSTART;TZID=Test/Busy:20260320T150000\n") << QString() << QDateTime()
        << int(SkipReason::UnknownZone);

    // What the reader cannot make sense of is never taken as something else.
    QTest::newRow("unreadable rule") << vevent("DTSTART:20260320T150000\nRRULE:FREQ=WEEKLY;COUNT=abc\n")
                                     << QString() << QDateTime() << int(SkipReason::Damaged);
    // Unreadable text in the start or, in the next row, in a trigger is reported as Damaged and
    // never taken for a default.
    QTest::newRow("unreadable start")
        << vevent("DTSTART:2026XX20T150000\n") << QString() << QDateTime() << int(SkipReason::Damaged);
    QTest::newRow("unreadable trigger") << vevent("DTSTART:20260320T150000\nBEGIN:VALARM\nACTION:DISPLAY\n"
                                                  "TRIGGER:soon\nEND:VALARM\n")
                                        << QString() << QDateTime() << int(SkipReason::Damaged);
    // An empty DESCRIPTION and a property the reader does not know are both ignored; the item is
    // still imported.
    QTest::newRow("empty description and an unknown property")
        << vevent("DTSTART:20260320T150000\nDESCRIPTION:\nCOLOUR:red\n") << oneTime
        << local(2026, 3, 20, 15, 0) << none;
    // A start in the year 3001 is refused as OutOfRange even though it lies in the future.
    QTest::newRow("after the year 3000")
        << vevent("DTSTART:30010101T090000\n") << QString() << QDateTime() << int(SkipReason::OutOfRange);
    // Ten minutes after 23:59 on 31 December 9999 falls in the year 10000, so the alarm time is
    // out of range.
    QTest::newRow("beyond the year 9999") << vevent("DTSTART:99991231T235900\nBEGIN:VALARM\nACTION:DISPLAY\n"
                                                    "DESCRIPTION:x\nTRIGGER:PT10M\nEND:VALARM\n")
                                          << QString() << QDateTime() << int(SkipReason::OutOfRange);
}

// Imports one row's item and checks that it yields exactly one reminder or exactly one skipped
// entry, never both.
void tst_CalendarImport::items()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, kind);
    QFETCH(QDateTime, at);
    QFETCH(int, reason);

    const ImportResult result = importCalendar(calendarOf(body), now());
    // The import itself succeeds even when the item is left out: skipping is recorded per item,
    // not as a failure of the file.
    QCOMPARE(result.error, ImportError::None);
    if (kind.isEmpty()) {
        QCOMPARE(result.reminders.size(), size_t(0));
        QCOMPARE(result.skipped.size(), size_t(1));
        QCOMPARE(int(result.skipped.front().reason), reason);
        return;
    }
    QCOMPARE(result.skipped.size(), size_t(0));
    QCOMPARE(result.reminders.size(), size_t(1));
    const store::Alarm& alarm = result.reminders.front().alarm;
    QCOMPARE(alarm.AlarmType(), kind);
    // The time text is the one the wizard writes for that minute, and the reminder is due in it.
    QCOMPARE(alarm.AlarmTime(), calendartest::wizardText(at));
    // The reminder must be due in that minute and not in the next one, which pins the time to the
    // exact minute.
    QVERIFY(scheduler::isDue(alarm, at));
    QVERIFY(!scheduler::isDue(alarm, at.addSecs(60)));
}

// Reminders come out in the order of the file, events and to-dos mixed, each with its UID, or an
// empty UID when there is none.
void tst_CalendarImport::keepsTheFileOrderAndUids()
{
    const QByteArray body =
        "BEGIN:VEVENT\nUID:first@test\nSUMMARY:First\nDTSTART:20260310T090000\nEND:VEVENT\n"
        "BEGIN:VTODO\nUID:second@test\nSUMMARY:Second\nDUE:20260311T090000\nEND:VTODO\n"
        "BEGIN:VEVENT\nSUMMARY:Third\nDTSTART:20260312T090000\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:gone@test\nSUMMARY:Gone\nDTSTART:20250312T090000\nEND:VEVENT\n";
    // The fourth item, from 2025, is past. It appears only among the skipped entries, with its
    // summary kept for the report.
    const ImportResult result = importCalendar(calendarOf(body), now());
    QCOMPARE(result.reminders.size(), size_t(3));
    QCOMPARE(result.reminders[0].alarm.AlarmName(), QStringLiteral("First"));
    QCOMPARE(result.reminders[0].uid, QStringLiteral("first@test"));
    QCOMPARE(result.reminders[1].alarm.AlarmName(), QStringLiteral("Second"));
    QCOMPARE(result.reminders[1].uid, QStringLiteral("second@test"));
    QCOMPARE(result.reminders[2].alarm.AlarmName(), QStringLiteral("Third"));
    QVERIFY(result.reminders[2].uid.isEmpty());
    QCOMPARE(result.skipped.size(), size_t(1));
    QCOMPARE(result.skipped[0].summary, QStringLiteral("Gone"));

    // Two calendars in one file are both read.
    const ImportResult two = importCalendar(calendarOf(body.left(body.indexOf("BEGIN:VTODO"))) +
                                                calendarOf(body.mid(body.indexOf("BEGIN:VTODO"))),
                                            now());
    QCOMPARE(two.reminders.size(), size_t(3));
    QCOMPARE(two.skipped.size(), size_t(1));
}

// Each row gives the text lines of an event and the reminder name and message expected from them.
void tst_CalendarImport::texts_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // The escaped comma, semicolon and backslash are restored in the text, and an escaped n
    // becomes a real line break.
    QTest::newRow("escapes") << QByteArray("SUMMARY:Lunch\\, with Ann\\; bring \\\\ cake\n"
                                           "DESCRIPTION:At noon.\\nTable 4.\n")
                             << QStringLiteral("Lunch, with Ann; bring \\ cake")
                             << QStringLiteral("At noon.\nTable 4.");
    // Without a description, the message repeats the name.
    QTest::newRow("no description: the name")
        << QByteArray("SUMMARY:Dentist\n") << QStringLiteral("Dentist") << QStringLiteral("Dentist");
    // The name is the first non-empty line of the description, trimmed, while the message keeps
    // the description unchanged, blank lines and spaces included.
    QTest::newRow("no summary: the description's first line")
        << QByteArray("DESCRIPTION:\\n  Call the garage\\nabout the car\n")
        << QStringLiteral("Call the garage") << QStringLiteral("\n  Call the garage\nabout the car");
    // With neither a summary nor a description, both the name and the message fall back to
    // "Untitled".
    QTest::newRow("neither") << QByteArray("") << QStringLiteral("Untitled") << QStringLiteral("Untitled");
    // A name is kept on one line: a line break and a tab each become a single space.
    QTest::newRow("a name on one line")
        << QByteArray("SUMMARY:Two\\nlines\tand a tab\n") << QStringLiteral("Two lines and a tab")
        << QStringLiteral("Two lines and a tab");
    // A line that starts with a space continues the one before it, and that space is dropped, so
    // "a" and "nd on" join into "and on".
    QTest::newRow("folded lines and characters beyond Latin-1")
        << QByteArray(
               "SUMMARY:Caf\xc3\xa9 \xe2\x98\x95 with Zo\xc3\xab and a long name that goes on and on a\n"
               " nd on\n")
        << QStringLiteral(u"Café ☕ with Zoë and a long name that goes on and on and on")
        << QStringLiteral(u"Café ☕ with Zoë and a long name that goes on and on and on");
    // The control character is dropped without a space in its place, so only the space already
    // there remains.
    QTest::newRow("what the reminders file cannot carry")
        << QByteArray("SUMMARY:Bell\x07 ring\n") << QStringLiteral("Bell ring")
        << QStringLiteral("Bell ring");
    // A byte that is not valid UTF-8 becomes U+FFFD instead of making the item unreadable.
    QTest::newRow("bytes that are no UTF-8")
        << QByteArray("SUMMARY:caf\xe9\n") << QStringLiteral(u"caf\uFFFD") << QStringLiteral(u"caf\uFFFD");
}

// The given lines are placed before a start on 10 March, which always becomes a reminder, so only
// the texts vary.
void tst_CalendarImport::texts()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, name);
    QFETCH(QString, message);

    // Only one reminder is expected, so a row whose text broke the item would fail on the count.
    const ImportResult result =
        importCalendar(calendarOf("BEGIN:VEVENT\n" + lines + "DTSTART:20260310T090000\nEND:VEVENT\n"), now());
    QCOMPARE(result.reminders.size(), size_t(1));
    QCOMPARE(result.reminders.front().alarm.AlarmName(), name);
    QCOMPARE(result.reminders.front().alarm.AlarmDescription(), message);
}

// Each row gives the alarms of an event, the notify entries expected from them in order, and how
// many sounds and addresses are reported as left out.
void tst_CalendarImport::notifications_data()
{
    QTest::addColumn<QByteArray>("alarms");   // "@SOUND@" stands for a real MP3 file's path
    QTest::addColumn<QStringList>("entries"); // "@SOUND@" likewise
    QTest::addColumn<int>("soundsLeftOut");
    QTest::addColumn<int>("addressesLeftOut");

    const QByteArray display = "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:x\nTRIGGER:PT0S\nEND:VALARM\n";
    QTest::newRow("none") << display << QStringList() << 0 << 0;
    // The mailto scheme is matched without regard to case, and a repeated address is kept only
    // once, in the order of first use.
    QTest::newRow("e-mail")
        << QByteArray("BEGIN:VALARM\nACTION:EMAIL\nTRIGGER:PT0S\nSUMMARY:s\nDESCRIPTION:d\n"
                      "ATTENDEE:mailto:ann@example.com\nATTENDEE:MAILTO:5551234@sms.example.net\n"
                      "ATTENDEE:mailto:ann@example.com\nEND:VALARM\n")
        << QStringList{QStringLiteral("ann@example.com"), QStringLiteral("5551234@sms.example.net")} << 0
        << 0;
    // Three addresses are left out: a percent-encoded one, one that is not a mailto link, and one
    // without an @ sign. For the last one, only the part before its query is kept.
    QTest::newRow("addresses a reminder cannot keep")
        << QByteArray("BEGIN:VALARM\nACTION:EMAIL\nTRIGGER:PT0S\nSUMMARY:s\nDESCRIPTION:d\n"
                      "ATTENDEE:mailto:a%3bb@example.com\nATTENDEE:https://example.com/a@b\n"
                      "ATTENDEE:mailto:no-at-sign\nATTENDEE:mailto:bob@example.com?subject=hi\nEND:VALARM\n")
        << QStringList{QStringLiteral("bob@example.com")} << 0 << 3;
    // A local file URL is stored as the plain path. The FMTTYPE parameter does not stop it from
    // being read.
    QTest::newRow("a local MP3 file") << QByteArray("BEGIN:VALARM\nACTION:AUDIO\nTRIGGER:PT0S\n"
                                                    "ATTACH;FMTTYPE=audio/mpeg:@SOUND@\nEND:VALARM\n")
                                      << QStringList{QStringLiteral("@SOUND@")} << 0 << 0;
    // The sound entry comes first even though the e-mail alarm comes first in the file.
    QTest::newRow("sound and e-mail, sound first")
        << QByteArray("BEGIN:VALARM\nACTION:EMAIL\nTRIGGER:PT0S\nSUMMARY:s\nDESCRIPTION:d\n"
                      "ATTENDEE:mailto:ann@example.com\nEND:VALARM\n"
                      "BEGIN:VALARM\nACTION:AUDIO\nTRIGGER:PT0S\nATTACH:@SOUND@\nEND:VALARM\n")
        << QStringList{QStringLiteral("@SOUND@"), QStringLiteral("ann@example.com")} << 0 << 0;
    // All four are counted as left out: a remote URL, a local file that does not exist, a file URL
    // with a host, and inline binary data.
    QTest::newRow("sounds that are no local MP3 file")
        << QByteArray(
               "BEGIN:VALARM\nACTION:AUDIO\nTRIGGER:PT0S\nATTACH:https://example.com/bell.mp3\nEND:VALARM\n"
               "BEGIN:VALARM\nACTION:AUDIO\nTRIGGER:PT0S\nATTACH:file:///nowhere/bell.mp3\nEND:VALARM\n"
               "BEGIN:VALARM\nACTION:AUDIO\nTRIGGER:PT0S\nATTACH:file://elsewhere.example/"
               "bell.mp3\nEND:VALARM\n"
               "BEGIN:VALARM\nACTION:AUDIO\nTRIGGER:PT0S\nATTACH;VALUE=BINARY;ENCODING=BASE64:AAAA\nEND:"
               "VALARM\n")
        << QStringList() << 4 << 0;
    // An AUDIO alarm without an attachment adds no entry, and nothing is counted as left out.
    QTest::newRow("the alert's own sound")
        << QByteArray("BEGIN:VALARM\nACTION:AUDIO\nTRIGGER:PT0S\nEND:VALARM\n") << QStringList() << 0 << 0;
}

void tst_CalendarImport::notifications()
{
    QFETCH(QByteArray, alarms);
    QFETCH(QStringList, entries);
    QFETCH(int, soundsLeftOut);
    QFETCH(int, addressesLeftOut);

    // A real MP3 file, in a folder whose name needs escaping in a URL, and a file that is no MP3.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("my sounds")));
    const QString sound = folder.filePath(QStringLiteral("my sounds/bell.mp3"));
    QVERIFY(QFile::copy(QStringLiteral(KELDRO_TEST_BELL), sound));
    // The placeholder is replaced with the encoded URL in the calendar text and with the plain
    // path in the expected entries.
    alarms.replace("@SOUND@", QUrl::fromLocalFile(sound).toEncoded());
    entries.replaceInStrings(QStringLiteral("@SOUND@"), sound);

    const ImportResult result =
        importCalendar(calendarOf(vevent("DTSTART:20260310T090000\n" + alarms)), now());
    QCOMPARE(result.reminders.size(), size_t(1));
    const QString notify = result.reminders.front().alarm.AlarmNotify();
    // The stored notify text must parse back into the expected entries and must also be exactly
    // their joined form.
    QCOMPARE(store::NotifyList::entries(notify), entries);
    QCOMPARE(notify, store::NotifyList::join(entries));
    // The first entry is classified as a sound file only when it is the MP3 path.
    if (!entries.isEmpty())
        QCOMPARE(store::NotifyList::kindOf(entries.front()) == store::NotifyList::EntryKind::SoundFile,
                 entries.front() == sound);
    QCOMPARE(result.soundsLeftOut, soundsLeftOut);
    QCOMPARE(result.addressesLeftOut, addressesLeftOut);
}

// Zone names must only be looked up by name. One relative and one absolute path to a real zone
// file must both give UnknownZone.
void tst_CalendarImport::zoneNamesReachNoFile()
{
    // A zone file that a TZID could reach by climbing out of the system's zone folder: were the name
    // used as a path, the event would come in on Tokyo's clock.
    QTemporaryDir folder;
    const QString zoneFile = folder.filePath(QStringLiteral("Tokyo"));
    // The test relies on the system's zone data at /usr/share/zoneinfo.
    QVERIFY(QFile::copy(QStringLiteral("/usr/share/zoneinfo/Asia/Tokyo"), zoneFile));
    const QByteArray climb = "../../../../../../../.." + QFileInfo(zoneFile).absoluteFilePath().toUtf8();
    for (const QByteArray& tzid : {climb, QFileInfo(zoneFile).absoluteFilePath().toUtf8()}) {
        const ImportResult result =
            importCalendar(calendarOf(vevent("DTSTART;TZID=\"" + tzid + "\":20260320T150000\n")), now());
        QCOMPARE(result.reminders.size(), size_t(0));
        QCOMPARE(result.skipped.size(), size_t(1));
        QCOMPARE(result.skipped.front().reason, SkipReason::UnknownZone);
    }
}

// Each row is raw file content and the error it must give; all but the last are refused as a
// whole.
void tst_CalendarImport::badInput_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<ImportError>("error");

    // A valid one-event calendar that the rows below cut or change.
    const QByteArray whole = calendarOf(vevent("DTSTART:20260310T090000\n"));
    QTest::newRow("empty") << QByteArray() << ImportError::NotCalendar;
    QTest::newRow("not a calendar") << QByteArray("Dear diary,\r\ntoday nothing happened.\r\n")
                                    << ImportError::NotCalendar;
    // Calendar lines with CRLF endings but without the VCALENDAR wrapper are still not a calendar.
    QTest::newRow("an event without a calendar")
        << vevent("DTSTART:20260310T090000\n").replace("\n", "\r\n") << ImportError::NotCalendar;
    // A file cut at any of these points is refused as a whole; none of it is read.
    for (const char* cut : {"END:VCALENDAR", "END:VEVENT", "DTSTART"})
        QTest::newRow(qPrintable(QStringLiteral("cut before ") + QLatin1String(cut)))
            << whole.left(whole.indexOf(cut)) << ImportError::NotCalendar;
    // An END with no BEGIN before it breaks the file's structure.
    QTest::newRow("an end before its beginning")
        << QByteArray(whole).insert(whole.indexOf("BEGIN:VEVENT"), "END:VALARM\r\n") << ImportError::NotCalendar;
    // Nine bytes after the start of SUMMARY is inside the summary's value, so the NUL sits within
    // the item's text.
    QTest::newRow("a NUL byte") << QByteArray(whole).insert(whole.indexOf("SUMMARY") + 9, '\0')
                                << ImportError::NotCalendar;
    // 500,000 nested components of an unknown kind are refused as not a calendar.
    QTest::newRow("nested half a million deep")
        << "BEGIN:VCALENDAR\r\n" + QByteArray("BEGIN:X\r\n").repeated(500000) +
               QByteArray("END:X\r\n").repeated(500000) + "END:VCALENDAR\r\n"
        << ImportError::NotCalendar;
    // The spaces alone equal the limit, so together with the calendar the data is larger than
    // kMaxCalendarBytes.
    QTest::newRow("over 10 MiB") << whole + QByteArray(kMaxCalendarBytes, ' ') << ImportError::TooLarge;
    // A calendar with no items is not an error; it just yields nothing.
    QTest::newRow("nothing in it") << calendarOf("") << ImportError::None;
}

// Every row must also give no reminders and no skipped entries, including the valid empty
// calendar.
void tst_CalendarImport::badInput()
{
    QFETCH(QByteArray, data);
    QFETCH(ImportError, error);

    const ImportResult result = importCalendar(data, now());
    QCOMPARE(result.error, error);
    QCOMPARE(result.reminders.size(), size_t(0));
    QCOMPARE(result.skipped.size(), size_t(0));
}

void tst_CalendarImport::fileLimits()
{
    QTemporaryDir folder;
    // A file over the limit is refused from its size, its bytes never read.
    const QString large = folder.filePath(QStringLiteral("large.ics"));
    {
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(calendarOf(vevent("DTSTART:20260310T090000\n"))) > 0);
        // resize pads the file with zero bytes to one byte over the limit. Only its size can then
        // refuse it, since its start is a valid calendar.
        QVERIFY(file.resize(kMaxCalendarBytes + 1));
    }
    QCOMPARE(CalendarFile::read(large).error, ImportError::TooLarge);
    QVERIFY(CalendarFile::read(large).data.isEmpty());

    const QString good = folder.filePath(QStringLiteral("good.ics"));
    QVERIFY(CalendarFile::write(good, calendarOf(vevent("DTSTART:20260310T090000\n"))));
    QCOMPARE(CalendarFile::import(good, now()).reminders.size(), size_t(1));

    // A folder, a missing path and a device file all give NotAFile.
    QCOMPARE(CalendarFile::read(folder.path()).error, ImportError::NotAFile);
    QCOMPARE(CalendarFile::read(folder.filePath(QStringLiteral("missing.ics"))).error, ImportError::NotAFile);
    QCOMPARE(CalendarFile::read(QStringLiteral("/dev/zero")).error, ImportError::NotAFile);

    // Only the owner's write permission is left, so reading should fail.
    QFile::setPermissions(good, QFileDevice::WriteOwner);
    if (!QFileInfo(good).isReadable()) // root reads every file
        QCOMPARE(CalendarFile::read(good).error, ImportError::Unreadable);
    QFile::setPermissions(good, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A write that cannot be made leaves what was there.
    QString error;
    // The parent folders do not exist, so the write fails. The error names the file by its name
    // only, without its folder.
    QVERIFY(!CalendarFile::write(folder.filePath(QStringLiteral("no/such/folder/out.ics")), "data", &error));
    QVERIFY(error.contains(QStringLiteral("\"out.ics\" could not be written")));
}

// NameAllocator hands out names that do not clash, ignoring case, with the collection or with each
// other. A name that is taken gets the next free number appended in brackets.
void tst_CalendarImport::nameCollisions()
{
    const QByteArray body = "BEGIN:VEVENT\nSUMMARY:Dentist\nDTSTART:20260310T090000\nEND:VEVENT\n"
                            "BEGIN:VEVENT\nSUMMARY:dentist\nDTSTART:20260311T090000\nEND:VEVENT\n"
                            "BEGIN:VEVENT\nSUMMARY:Dentist (2)\nDTSTART:20260312T090000\nEND:VEVENT\n"
                            "BEGIN:VEVENT\nSUMMARY:Gym\nDTSTART:20260313T090000\nEND:VEVENT\n"
                            "BEGIN:VEVENT\nSUMMARY:\xc3\x84RZTIN\nDTSTART:20260314T090000\nEND:VEVENT\n";
    ImportResult result = importCalendar(calendarOf(body), now());
    QCOMPARE(result.reminders.size(), size_t(5));

    // The collection already holds "DENTIST" and "Ärztin", keys compared without regard to case.
    const QSet<QString> collection = {NameAllocator::folded(QStringLiteral("DENTIST")),
                                      NameAllocator::folded(QStringLiteral(u"Ärztin"))};
    // The predicate only says whether a name is taken in the collection. The allocator must itself
    // remember the names it has already given out.
    NameAllocator names(
        [&](const QString& name) { return collection.contains(NameAllocator::folded(name)); });
    QStringList given;
    int renamed = 0;
    for (ImportedReminder& reminder : result.reminders) {
        // Traced: "Dentist" clashes with "DENTIST" and becomes "Dentist (2)". "dentist" then finds
        // (2) taken and becomes "dentist (3)". "Dentist (2)" clashes with a name just given and
        // gets a suffix of its own, "Dentist (2) (2)". "ÄRZTIN" folds to the same key as the
        // collection's name.
        const QString name = names.take(reminder.alarm.AlarmName());
        renamed += name != reminder.alarm.AlarmName();
        reminder.alarm.setAlarmName(name);
        given.append(name);
    }
    QCOMPARE(given, (QStringList{QStringLiteral("Dentist (2)"), QStringLiteral("dentist (3)"),
                                 QStringLiteral("Dentist (2) (2)"), QStringLiteral("Gym"),
                                 QStringLiteral(u"ÄRZTIN (2)")}));
    QCOMPARE(renamed, 4);
    // Every name is free of every other and of the collection, as the collection's keys count.
    QSet<QString> keys = collection;
    for (const QString& name : given)
        QVERIFY2(!keys.contains(NameAllocator::folded(name)), qPrintable(name));
    for (const QString& name : given)
        keys.insert(NameAllocator::folded(name));
    QCOMPARE(keys.size(), collection.size() + given.size());
}

void tst_CalendarImport::batchOfFiles()
{
    // The batch reads the files in order. The missing file in the middle is reported without
    // stopping the other two.
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("work.ics"));
    const QString second = folder.filePath(QStringLiteral("home.ics"));
    QVERIFY(CalendarFile::write(
        first, calendarOf(vevent("DTSTART:20260310T090000\n") +
                          "BEGIN:VEVENT\nSUMMARY:Gym\nDTSTART:20260311T090000\nEND:VEVENT\n")));
    QVERIFY(CalendarFile::write(second, calendarOf(vevent("DTSTART:20260312T090000\n") +
                                                   vevent("DTSTART:20260410T090000\nRRULE:FREQ=YEARLY\n"))));
    const QString missing = folder.filePath(QStringLiteral("missing.ics"));

    // "item" is taken in the collection already; the two files each have an "Item".
    const ImportBatch batch =
        ImportBatch::fromFiles({first, missing, second}, now(), [](const QString& name) {
            return name.compare(QStringLiteral("ITEM"), Qt::CaseInsensitive) == 0;
        });
    QStringList names;
    for (const ImportedReminder& reminder : batch.reminders)
        names.append(reminder.alarm.AlarmName());
    // Numbering carries on across files: the second file's "Item" gets (3), since (2) went to the
    // first. The yearly item is left out.
    QCOMPARE(names,
             (QStringList{QStringLiteral("Item (2)"), QStringLiteral("Gym"), QStringLiteral("Item (3)")}));
    QCOMPARE(batch.summary.importedCount(), 3);
    // The failure line comes first, followed by the counts summed over both files: three imported,
    // one yearly left out, two renamed.
    QCOMPARE(batch.summary.text(),
             QStringLiteral(
                 "\"missing.ics\" could not be imported: it is not a file.\n"
                 "Imported 3 reminders. Left out 1: 1 with a yearly rule. 2 were renamed, as their names "
                 "were already taken."));

    // With only a missing file and an empty predicate, nothing is imported, allFailed() holds, and
    // the text is just the failure line.
    const ImportBatch failed = ImportBatch::fromFiles({missing}, now(), {});
    QVERIFY(failed.reminders.empty());
    QVERIFY(failed.summary.allFailed());
    QCOMPARE(failed.summary.text(),
             QStringLiteral("\"missing.ics\" could not be imported: it is not a file."));
}

// Each row gives a calendar body, the number of renames to add, and the exact report expected.
void tst_CalendarImport::summary_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("renamed");
    QTest::addColumn<QString>("text");

    QTest::newRow("all in") << vevent("DTSTART:20260310T090000\n") + vevent("DTSTART:20260311T090000\n") << 0
                            << QStringLiteral("Imported 2 reminders.");
    // The report uses the singular for exactly one reminder.
    QTest::newRow("one in") << vevent("DTSTART:20260310T090000\n") << 0
                            << QStringLiteral("Imported 1 reminder.");
    // Five events: three ahead, one yearly, and one from 2025 that is past. Each reason is counted
    // in the report.
    QTest::newRow("some left out")
        << vevent("DTSTART:20260310T090000\n") + vevent("DTSTART:20260311T090000\n") +
               vevent("DTSTART:20260312T090000\n") + vevent("DTSTART:20260410T090000\nRRULE:FREQ=YEARLY\n") +
               vevent("DTSTART:20250310T090000\n")
        << 0 << QStringLiteral("Imported 3 reminders. Left out 2: 1 with a yearly rule, 1 in the past.");
    QTest::newRow("none in") << vevent("DTSTART:20250310T090000\n") + vevent("DTSTART:20250311T090000\n") << 0
                             << QStringLiteral("No reminders were imported. Left out 2: 2 in the past.");
    // An empty body gives a calendar with no items, which the report explains instead of giving
    // counts.
    QTest::newRow("empty") << QByteArray() << 0
                           << QStringLiteral("No reminders were imported: the file has no events or to-dos.");
    // The http sound and the address without an @ are counted as left out while the reminder
    // itself is kept. The one rename is added through addRenamed.
    QTest::newRow("renamed, and a sound and an address left out")
        << vevent("DTSTART:20260310T090000\nBEGIN:VALARM\nACTION:AUDIO\nTRIGGER:PT0S\nATTACH:http://x/y.mp3\n"
                  "END:VALARM\nBEGIN:VALARM\nACTION:EMAIL\nTRIGGER:PT0S\nSUMMARY:s\nDESCRIPTION:d\n"
                  "ATTENDEE:mailto:nobody\nEND:VALARM\n")
        << 1
        << QStringLiteral(
               "Imported 1 reminder. 1 was renamed, as its name was already taken. Left out 1 sound "
               "that is not an MP3 file on this computer. Left out 1 e-mail address that cannot be used.");
}

void tst_CalendarImport::summary()
{
    QFETCH(QByteArray, body);
    QFETCH(int, renamed);
    QFETCH(QString, text);

    // Renames are added separately because the import alone never renames. The file name given to
    // add() shows up only in failure lines.
    ImportSummary summary;
    summary.add(QStringLiteral("a.ics"), importCalendar(calendarOf(body), now()));
    summary.addRenamed(renamed);
    QCOMPARE(summary.text(), text);
}

KELDRO_TEST_GUILESS_MAIN(tst_CalendarImport)
#include "tst_calendarimport.moc"
