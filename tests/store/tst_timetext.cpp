/*
 * Checks the time text a reminder stores: a month-day-year date, then a 12-hour clock with AM or
 * PM. It checks that each writer produces the text character for character, and that both reads
 * give the same date and minute of the day. One read takes a QString and the other a
 * one-byte-a-character reference. It also checks what readParts splits out for an edit. Each table
 * row gives a text, the expected date and minute (or -1 when unreadable), and the date, clock and
 * half-day the edit shows. readsOf runs every applicable read on one text, so the two readers are
 * held to the same expectations.
 */
#include "app/store/TimeText.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

namespace TimeText = store::TimeText;

namespace {

// The reads of a text: as a string, and as a record keeps it (one byte a character where it can).
std::vector<std::optional<TimeText::Time>> readsOf(const QString& text)
{
    // The QString read is always taken, so every text gets at least one read checked, even when it
    // does not fit one byte a character.
    std::vector<std::optional<TimeText::Time>> reads = {TimeText::read(text)};
    const QByteArray latin1 = text.toLatin1();
    // The byte form is tried only when every character fits Latin-1; otherwise toLatin1 would
    // change characters and the byte read would see a different text from the string read.
    if (store::CompactText::fitsLatin1(text))
        reads.push_back(
            TimeText::read(store::CompactText::TextRef{latin1.constData(), latin1.size(), false}));
    return reads;
}

// Marks rows in the shownClock column where readParts gives no clock at all; an empty string means
// an empty clock, as in the tab row.
const QString kNothing = QStringLiteral("<nothing>");

} // namespace

class TestTimeText : public QObject
{
    Q_OBJECT

private slots:
    // What the wizard's Finish and the clock's stamp write, character for character, and that it
    // reads back, for the clock and for an edit.
    void written_data()
    {
        // Each row pairs a date and a minute of the day with the full text, the clock part and the
        // half-day. For example, 19 * 60 + 5 = 1145 is hour 19, written "7:05" with "PM".
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("minuteOfDay");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("half");
        QTest::newRow("evening") << QDate(2026, 3, 7) << 19 * 60 + 5 << "03-7-2026 7:05 PM"
                                 << "7:05"
                                 << "PM";
        // Minute 0 is written with hour 12 and AM, not hour 0.
        QTest::newRow("midnight") << QDate(2026, 12, 31) << 0 << "12-31-2026 12:00 AM"
                                  << "12:00"
                                  << "AM";
        QTest::newRow("a minute before noon") << QDate(2026, 5, 7) << 11 * 60 + 59 << "05-7-2026 11:59 AM"
                                              << "11:59"
                                              << "AM";
        // Minutes from 720 to 779 keep hour 12 but switch to PM: 12 * 60 + 30 = 750 gives "12:30
        // PM".
        QTest::newRow("noon") << QDate(2027, 1, 22) << 12 * 60 + 30 << "01-22-2027 12:30 PM"
                              << "12:30"
                              << "PM";
        QTest::newRow("the last minute") << QDate(2026, 10, 13) << 23 * 60 + 59 << "10-13-2026 11:59 PM"
                                         << "11:59"
                                         << "PM";
        QTest::newRow("morning") << QDate(2007, 5, 7) << 9 * 60 + 30 << "05-7-2007 9:30 AM"
                                 << "9:30"
                                 << "AM";
        // Found by fuzzing: the year is written in four digits, so that the text reads back.
        QTest::newRow("a year before 1000") << QDate(226, 3, 7) << 19 * 60 + 5 << "03-7-0226 7:05 PM"
                                            << "7:05"
                                            << "PM";
        // The range ends, firstDate and lastDate, must also be written with a four-digit year and
        // read back.
        QTest::newRow("the first date") << TimeText::firstDate() << 0 << "01-1-0001 12:00 AM"
                                        << "12:00"
                                        << "AM";
        QTest::newRow("the last date") << TimeText::lastDate() << 23 * 60 + 59 << "12-31-9999 11:59 PM"
                                       << "11:59"
                                       << "PM";
    }
    void written()
    {
        QFETCH(QDate, date);
        QFETCH(int, minuteOfDay);
        QFETCH(QString, text);
        QFETCH(QString, clock);
        QFETCH(QString, half);
        QCOMPARE(TimeText::write(date, minuteOfDay), text);
        // Second 59 must not carry into the next minute, so stamp drops the seconds: 19:05:59
        // still gives "7:05 PM".
        QCOMPARE(TimeText::stamp(QDateTime(date, QTime(minuteOfDay / 60, minuteOfDay % 60, 59))), text);
        QCOMPARE(TimeText::clock(minuteOfDay), clock);
        QCOMPARE(QString(TimeText::half(minuteOfDay)), half);
        // clockWithHalf joins the clock and the caller's designator with one space. Minute 0, for
        // instance, gives "12:00 vorm.".
        QCOMPARE(TimeText::clockWithHalf(minuteOfDay, QStringLiteral("vorm."), QStringLiteral("nachm.")),
                 clock + (half == TimeText::kAm ? QStringLiteral(" vorm.") : QStringLiteral(" nachm.")));

        // Every read of the written text must give back the exact date and minute it was written
        // from.
        for (const auto& read : readsOf(text)) {
            QVERIFY(read);
            QCOMPARE(read->date, date);
            QCOMPARE(read->minuteOfDay, minuteOfDay);
        }
        // The edit's view must split the same text into the date, the written clock and the
        // half-day.
        const TimeText::Parts shown = TimeText::readParts(text);
        QCOMPARE(shown.date, std::optional(date));
        QCOMPARE(shown.clock, std::optional(clock));
        QCOMPARE(shown.half, half);
    }

    // Every minute of a day written and read back, by the clock and by an edit.
    void everyMinuteReadsBack()
    {
        // Read must give back a date and a minute, not a local time, for every minute of this day,
        // including those the local clock skips.
        const QDate date(2026, 3, 8); // the day the clocks go forward here
        QStringList wrong;
        // A day has 1440 minutes, 0 through 1439.
        for (int minute = 0; minute < 1440; ++minute) {
            const QString text = TimeText::write(date, minute);
            const auto read = TimeText::read(text);
            const TimeText::Parts shown = TimeText::readParts(text);
            if (!read || read->date != date || read->minuteOfDay != minute || shown.date != date ||
                shown.clock != TimeText::clock(minute) || shown.half != TimeText::half(minute))
                wrong << text;
        }
        // Failing texts are gathered and compared with an empty list, so one run shows all of them
        // at once.
        QCOMPARE(wrong, QStringList());
    }

    // What the clock reads of a time text (for every kind but one time, which compares texts), and
    // what an edit shows of it. The two were read apart once: an edit read a lower-case "am" as PM,
    // and could not show a time with seconds or spaces around the text, all of which the clock
    // reads; now the edit shows what the clock reads, and guesses only at what it cannot read.
    void read_data()
    {
        // The first three columns describe what read gives; the last three describe what readParts
        // shows.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("minuteOfDay"); // -1: unreadable
        QTest::addColumn<QDate>("shownDate"); // invalid: none
        QTest::addColumn<QString>("shownClock");
        QTest::addColumn<QString>("shownHalf");
        const QDate mar5(2007, 3, 5);
        const QDate jan1(2026, 1, 1);
        const QDate none;
        // Read by both as they always were.
        QTest::newRow("stored form") << "03-5-2007 9:30 AM" << mar5 << 9 * 60 + 30 << mar5 << "9:30"
                                     << "AM";
        // Day and month each take one or two digits; 23 * 60 + 5 = 1385.
        QTest::newRow("two-digit day")
            << "12-25-2026 11:05 PM" << QDate(2026, 12, 25) << 23 * 60 + 5 << QDate(2026, 12, 25) << "11:05"
            << "PM";
        QTest::newRow("one-digit month") << "3-5-2007 9:30 AM" << mar5 << 9 * 60 + 30 << mar5 << "9:30"
                                         << "AM";
        QTest::newRow("slashes") << "12/31/2026 11:59 PM" << QDate(2026, 12, 31) << 23 * 60 + 59
                                 << QDate(2026, 12, 31) << "11:59"
                                 << "PM";
        // 12 AM maps to hour 0, so the minute of the day is 0.
        QTest::newRow("12 AM is midnight") << "01-1-2026 12:00 AM" << jan1 << 0 << jan1 << "12:00"
                                           << "AM";
        // 12 PM stays hour 12: 12 * 60 + 15 = 735.
        QTest::newRow("12 PM is noon") << "01-1-2026 12:15 PM" << jan1 << 12 * 60 + 15 << jan1 << "12:15"
                                       << "PM";
        // Leading zeros: the edit shows the time in the written form.
        QTest::newRow("leading zeros") << "03-05-2007 09:30 PM" << mar5 << 21 * 60 + 30 << mar5 << "9:30"
                                       << "PM";
        // Read apart before.
        QTest::newRow("lower-case am") << "03-5-2007 9:30 am" << mar5 << 9 * 60 + 30 << mar5 << "9:30"
                                       << "AM";
        // Lower-case am with hour 12 still means the first hour, so 12:05 am is minute 5.
        QTest::newRow("lower-case am after midnight") << "03-5-2007 12:05 am" << mar5 << 5 << mar5 << "12:05"
                                                      << "AM";
        QTest::newRow("lower-case half-day, no space before it")
            << "01-1-2026 1:15pm" << jan1 << 13 * 60 + 15 << jan1 << "1:15"
            << "PM";
        QTest::newRow("spaces around") << "  01-1-2026   1:15  PM  " << jan1 << 13 * 60 + 15 << jan1 << "1:15"
                                       << "PM";
        QTest::newRow("a space after AM") << "03-5-2007 9:30 AM " << mar5 << 9 * 60 + 30 << mar5 << "9:30"
                                          << "AM";
        // Seconds are read only as two digits from 00 to 59 and then dropped. The rows below with
        // second 60, one digit, no digits or a fraction are all unreadable.
        QTest::newRow("seconds do not count")
            << "03-5-2007 9:30:15 AM" << mar5 << 9 * 60 + 30 << mar5 << "9:30"
            << "AM";
        QTest::newRow("seconds 59 before PM") << "12-31-2026 11:59:59PM" << QDate(2026, 12, 31)
                                              << 23 * 60 + 59 << QDate(2026, 12, 31) << "11:59"
                                              << "PM";
        // Unreadable: the edit shows the date part when it is one, the text from the first space up
        // to the last two characters, and AM only after "AM".
        QTest::newRow("second 60") << "03-5-2007 9:30:60 AM" << none << -1 << mar5 << "9:30:60"
                                   << "AM";
        // From here on, every read must fail, while readParts still splits what it can.
        QTest::newRow("one-digit seconds") << "03-5-2007 9:30:5 AM" << none << -1 << mar5 << "9:30:5"
                                           << "AM";
        QTest::newRow("colon without seconds") << "03-5-2007 9:30: AM" << none << -1 << mar5 << "9:30:"
                                               << "AM";
        QTest::newRow("fractions of a second")
            << "03-5-2007 9:30:15.5 AM" << none << -1 << mar5 << "9:30:15.5"
            << "AM";
        // The two date separators must match; a dash and a slash mixed make the date part
        // unreadable too.
        QTest::newRow("mixed separators") << "01-1/2026 1:15 PM" << none << -1 << none << "1:15"
                                          << "PM";
        // The first field is always the month, so 31 is not taken as a day.
        QTest::newRow("day-month-year date that cannot be")
            << "31-12-2026 1:15 PM" << none << -1 << none << "1:15"
            << "PM";
        // Day and month are checked together against the calendar, not only against their own
        // ranges.
        QTest::newRow("30 February") << "02-30-2026 1:15 PM" << none << -1 << none << "1:15"
                                     << "PM";
        // Without a half-day, the clock shown loses its tail: "13:15" shows "13", and the half-day
        // falls back to PM.
        QTest::newRow("24-hour clock") << "01-1-2026 13:15" << none << -1 << jan1 << "13"
                                       << "PM";
        QTest::newRow("hour 13 with PM") << "01-1-2026 13:15 PM" << none << -1 << jan1 << "13:15"
                                         << "PM";
        QTest::newRow("hour 0") << "01-1-2026 0:15 AM" << none << -1 << jan1 << "0:15"
                                << "AM";
        QTest::newRow("one-digit minutes") << "01-1-2026 1:5 PM" << none << -1 << jan1 << "1:5"
                                           << "PM";
        QTest::newRow("minute 60") << "01-1-2026 1:60 PM" << none << -1 << jan1 << "1:60"
                                   << "PM";
        // A two-digit year is not read as a date.
        QTest::newRow("two-digit year") << "01-1-26 1:15 PM" << none << -1 << none << "1:15"
                                        << "PM";
        QTest::newRow("no half-day") << "01-1-2026 1:15" << none << -1 << jan1 << "1"
                                     << "PM";
        // The clock shown is cut at the end: "1:15 nachm." shows "1:15 nac".
        QTest::newRow("other designator") << "01-1-2026 1:15 nachm." << none << -1 << jan1 << "1:15 nac"
                                          << "PM";
        QTest::newRow("trailing words") << "01-1-2026 1:15 PM sharp" << none << -1 << jan1 << "1:15 PM sh"
                                        << "PM";
        // The first space here comes just before "AM", so the clock shown is empty rather than
        // absent.
        QTest::newRow("a tab before the time") << "03-5-2007\t9:30 AM" << none << -1 << mar5 << ""
                                               << "AM";
        QTest::newRow("no time") << "01-1-2026" << none << -1 << jan1 << kNothing << "PM";
        QTest::newRow("no date") << "soon 9:30 AM" << none << -1 << none << "9:30"
                                 << "AM";
        QTest::newRow("empty") << "" << none << -1 << none << kNothing << "PM";
        // Characters outside Latin-1 mean only the QString read runs for this row.
        QTest::newRow("non-ASCII digits")
            << QString::fromUtf8("٠١-1-2026 1:15 PM") << none << -1 << none << "1:15"
            << "PM";
        QTest::newRow("full-width half-day")
            << QString::fromUtf8("01-1-2026 1:15 ＰＭ") << none << -1 << jan1 << "1:15"
            << "PM";
        // The letter before "m" fits Latin-1, so the byte read runs too, and both reads must
        // refuse it.
        QTest::newRow("Latin-1 letters for the half-day")
            << QString::fromLatin1("01-1-2026 1:15 \xe0m") << none << -1 << jan1 << "1:15"
            << "PM";
        // Years stop at lastDate, so a five-digit year is neither read nor shown as a date.
        QTest::newRow("year 10000") << "01-1-10000 1:15 AM" << none << -1 << none << "1:15"
                                    << "AM";
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(int, minuteOfDay);
        QFETCH(QDate, shownDate);
        QFETCH(QString, shownClock);
        QFETCH(QString, shownHalf);
        for (const auto& read : readsOf(text)) {
            // A read gives a value exactly when the row expects a minute of 0 or more. For
            // readable rows, both reads must agree on the date and the minute.
            QCOMPARE(read.has_value(), minuteOfDay >= 0);
            if (read) {
                QCOMPARE(read->date, date);
                QCOMPARE(read->minuteOfDay, minuteOfDay);
            }
        }
        const TimeText::Parts shown = TimeText::readParts(text);
        // An invalid QDate in the table means readParts gives no date.
        QCOMPARE(shown.date, shownDate.isValid() ? std::optional(shownDate) : std::nullopt);
        QCOMPARE(shown.clock, shownClock == kNothing ? std::nullopt : std::optional(shownClock));
        QCOMPARE(shown.half, shownHalf);
    }
};

KELDRO_TEST_GUILESS_MAIN(TestTimeText)
#include "tst_timetext.moc"
