#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Helpers shared by the calendar tests.
namespace calendartest {

// A calendar holding `body` (lines ended by "\n"), with lines ended by CR LF as files have them.
inline QByteArray calendarOf(const QByteArray& body)
{
    QByteArray text =
        "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//Calendar tests//EN\n" + body + "END:VCALENDAR\n";
    return text.replace("\n", "\r\n");
}

// The time text the wizard writes for a local date and clock time, spelt out here on its own:
// "MM-D-YYYY h:mm AM".
inline QString wizardText(const QDateTime& local)
{
    const QDate date = local.date();
    const QTime clock = local.time();
    return QString::asprintf("%02d-%d-%04d %d:%02d %s", date.month(), date.day(), date.year(),
                             clock.hour() % 12 == 0 ? 12 : clock.hour() % 12, clock.minute(),
                             clock.hour() < 12 ? "AM" : "PM");
}

} // namespace calendartest
