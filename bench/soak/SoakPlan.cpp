/*
 * Builds the soak's reminders and, apart from them, the list of what they must cause.
 * makeReminders draws from a generator with a fixed seed, so one day and sound file always give
 * the same 1,000 reminders. isDueIn reparses a reminder's type and time texts for one minute;
 * destinationsOf picks the addressed entries out of a notification list; expectedCalls walks every
 * minute of a window for every reminder and counts one call per listed destination whenever it is
 * due.
 */
#include "bench/soak/SoakPlan.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>

namespace soak {
namespace {

// Two-digit month, unpadded day and hour, 12-hour clock: 2026-03-07 at minute 1145 gives
// "03-7-2026 7:05 PM", and minute 0 gives "12:00 AM".
QString stamp(const QDate& date, int minuteOfDay, bool lowerCase = false)
{
    const int hour = minuteOfDay / 60;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    const char* half = hour < 12 ? (lowerCase ? "am" : "AM") : (lowerCase ? "pm" : "PM");
    return QString::asprintf("%02d-%d-%04d %d:%02d %s", date.month(), date.day(), date.year(), hour12,
                             minuteOfDay % 60, half);
}

} // namespace

QList<store::Alarm> makeReminders(const QDate& day, const QString& soundFile)
{
    QRandomGenerator random(20261213);
    // The minutes of the day in which something is due, spread over it, one reminder each at most:
    // none in the first and last twenty minutes, so that the edges of the run never matter.
    QList<int> minutes;
    // The reminders draw 640 due minutes (100 one-time, 100 unmatched forms, 240 daily, 100
    // weekly, 100 monthly), fewer than these 1,400, so dueMinute never wraps and no two draws
    // share a minute.
    for (int m = 20; m < 1420; ++m)
        minutes << m;
    std::shuffle(minutes.begin(), minutes.end(), random);
    int nextMinute = 0;
    const auto dueMinute = [&] { return minutes.at(nextMinute++ % minutes.size()); };
    // Repeats are possible but harmless: anyMinute serves only reminders not due on the day, and
    // its margins keep them off the run's edges.
    const auto anyMinute = [&] { return 20 + int(random.bounded(1400)); };
    const auto otherDate = [&] { return QDate(2020, 1, 1).addDays(random.bounded(3650)); };

    QList<store::Alarm> reminders;
    for (int i = 0; i < 1000; ++i) {
        QString type;
        QString time;
        if (i < 300) {
            type = QStringLiteral("1");
            switch (i % 3) {
            case 0: // due on the day
                time = stamp(day, dueMinute());
                break;
            case 1: // due the day before or after, never in the run
                // Odd indexes fall on the next day, even ones on the previous day, between 9:00
                // and 13:58, hours the run never reaches.
                time = stamp(day.addDays(i % 2 ? 1 : -1), 9 * 60 + i % 600);
                break;
            default: { // the day's minute in a form that never matches
                const int m = dueMinute();
                // Indexes 2, 5, 8 and 11 give 2, 1, 0 and 3, so all four forms recur.
                switch (i % 4) {
                case 0:
                    time = stamp(day, m, true);
                    break;
                case 1:
                    time = stamp(day, m).replace(QLatin1Char(' '), QLatin1String("  "));
                    break;
                case 2: {
                    // leading zeros in the day and the hour
                    const int hour12 = (m / 60) % 12 == 0 ? 12 : (m / 60) % 12;
                    time = QString::asprintf("%02d-%02d-%04d %02d:%02d %s", day.month(), day.day(),
                                             day.year(), hour12, m % 60, m < 720 ? "AM" : "PM");
                    // When nothing gets padded, ":00" goes in before " AM" or " PM": "12-15-2026
                    // 11:05 PM" becomes "12-15-2026 11:05:00 PM".
                    if (day.day() >= 10 && hour12 >= 10) // no zero to add: a time with seconds instead
                        time.insert(time.size() - 3, QStringLiteral(":00"));
                    break;
                }
                default:
                    time = stamp(day, m) + QLatin1Char(' ');
                }
            }
            }
        } else if (i < 550) {
            type = QStringLiteral("2");
            // Ten daily reminders, at indexes 300 to 525, get month 13 and day 40, an invalid date
            // that isDueIn rejects.
            time = i % 25 == 0 ? QStringLiteral("13-40-2026 9:00 AM") : stamp(otherDate(), dueMinute());
        } else if (i < 750) {
            type = QStringLiteral("3");
            QDate date = otherDate();
            const bool sameWeekday = i % 2 == 0;
            // When the weekday must differ, one step is enough; when it must agree, six at most.
            while ((date.dayOfWeek() == day.dayOfWeek()) != sameWeekday)
                date = date.addDays(1);
            time = stamp(date, sameWeekday ? dueMinute() : anyMinute());
        } else if (i < 950) {
            type = QStringLiteral("4");
            const bool sameDay = i % 2 == 0;
            QDate date = otherDate();
            while ((date.day() == day.day()) != sameDay)
                date = date.addDays(1);
            time = stamp(date, sameDay ? dueMinute() : anyMinute());
        } else {
            // Kinds 5 and empty never pass isDueIn, whatever their time.
            type = i % 2 ? QStringLiteral("5") : QString();
            time = stamp(day, anyMinute());
        }
        QString notify;
        if (i % 4 == 0)
            notify += soundFile + QLatin1Char(';');
        // Every entry ends with ';', leaving an empty last entry that destinationsOf skips.
        notify += QStringLiteral("r%1@soak.example;").arg(i);
        if (i % 5 == 0)
            notify += QStringLiteral("r%1-second@soak.example;").arg(i);
        reminders << store::Alarm(
            QStringLiteral("Soak reminder %1").arg(i),
            QStringLiteral("Reminder %1 of the soak, kind %2, due %3.").arg(i).arg(type, time), type, time,
            notify);
    }
    return reminders;
}

bool isDueIn(const QString& type, const QString& time, const QDateTime& minute)
{
    const QDate date = minute.date();
    const QTime clock = minute.time();
    if (type == QLatin1String("1"))
        return time == stamp(date, clock.hour() * 60 + clock.minute());
    if (type != QLatin1String("2") && type != QLatin1String("3") && type != QLatin1String("4"))
        return false;
    // month-day-year, a 12-hour clock and the half of the day
    static const QRegularExpression form(
        QStringLiteral("^ *(\\d{1,2})([-/])(\\d{1,2})\\2(\\d{4}) +(\\d{1,2}):(\\d{2}) *([AaPp][Mm]) *$"));
    const QRegularExpressionMatch match = form.match(time);
    if (!match.hasMatch())
        return false;
    const QDate stored(match.captured(4).toInt(), match.captured(1).toInt(), match.captured(3).toInt());
    const int hour = match.captured(5).toInt();
    const int minutes = match.captured(6).toInt();
    if (!stored.isValid() || hour < 1 || hour > 12 || minutes > 59)
        return false;
    const bool afternoon = match.captured(7).toUpper() == QLatin1String("PM");
    // Hour 12 wraps to 0 before PM adds 12: "12:05 AM" is minute 5, "1:30 PM" minute 810.
    const int storedMinute = (hour % 12 + (afternoon ? 12 : 0)) * 60 + minutes;
    if (storedMinute != clock.hour() * 60 + clock.minute())
        return false;
    if (type == QLatin1String("3"))
        return stored.dayOfWeek() == date.dayOfWeek();
    if (type == QLatin1String("4"))
        return stored.day() == date.day();
    return true;
}

QStringList destinationsOf(const QString& notify)
{
    QStringList result;
    for (const QString& entry : notify.split(QLatin1Char(';'))) {
        // Sound paths start with a slash; the remaining entries keep their order and duplicates.
        if (entry.trimmed().isEmpty() || entry.contains(QLatin1Char(':')) ||
            entry.startsWith(QLatin1Char('/')))
            continue;
        result << entry;
    }
    return result;
}

QHash<QString, int> expectedCalls(const QList<store::Alarm>& reminders, const QDateTime& from,
                                  const QDateTime& to, int* firings)
{
    QHash<QString, int> calls;
    int fired = 0;
    for (const store::Alarm& reminder : reminders) {
        for (const QString& destination : destinationsOf(reminder.AlarmNotify()))
            calls[destination] += 0;
        // Inclusive, in steps of 60 s: a window from 23:45 to 00:05 two days later is 1,461 tests
        // per reminder.
        for (QDateTime minute = from; minute <= to; minute = minute.addSecs(60)) {
            if (!isDueIn(reminder.AlarmType(), reminder.AlarmTime(), minute))
                continue;
            ++fired;
            for (const QString& destination : destinationsOf(reminder.AlarmNotify()))
                ++calls[destination];
        }
    }
    // firings may be null.
    if (firings)
        *firings = fired;
    return calls;
}

} // namespace soak
