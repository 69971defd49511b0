#pragma once

#include "app/wizard/AlarmTimeText.h"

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

// The time text the wizard writes for a local date and clock time.
inline QString wizardText(const QDateTime& local)
{
    const QTime clock = local.time();
    const auto time = wizard::AlarmTimeText::normalise(
        QStringLiteral("%1:%2").arg(clock.hour()).arg(clock.minute(), 2, 10, QLatin1Char('0')),
        clock.hour() < 12 ? wizard::AlarmTimeText::kAm : wizard::AlarmTimeText::kPm);
    return time ? wizard::AlarmTimeText::compose(local.date(), time->time, time->half) : QString();
}

} // namespace calendartest
