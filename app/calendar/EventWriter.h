#pragma once

#include "app/store/Alarm.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <libical/ical.h>

namespace calendar {

// Writes reminders as events (VEVENT), each line written by the calendar library's own writer
// (escapes, folding, value forms). The lines every event shares (the time the file is made, the
// repeat rules, the alarms' actions and triggers) are written once, and one property object per
// field is kept and given each reminder's value in turn, so that a large export does not build
// and take apart a tree of objects per reminder. Writers of their own can work on separate threads.
class EventWriter
{
public:
    // `stamp` is the time the file is made (DTSTAMP).
    explicit EventWriter(const QDateTime& stamp);
    ~EventWriter();
    EventWriter(const EventWriter&) = delete;
    EventWriter& operator=(const EventWriter&) = delete;

    // Appends the event of `alarm`, whose time reads as `date` and `minuteOfDay`, to `out`.
    void append(QByteArray& out, const store::Alarm& alarm, const QByteArray& uid, const QDate& date,
                int minuteOfDay);

    // Readies what the calendar library shares between writers, before writers work side by side.
    static void prepare();

    // The calendar's first lines (up to its first event) and its last line.
    static QByteArray head();
    static QByteArray tail();

private:
    static void appendLine(QByteArray& out, icalproperty* property);
    static QByteArray lineOf(icalproperty* property);

    icalproperty* m_uid;
    icalproperty* m_start;
    icalproperty* m_summary;
    icalproperty* m_description;
    icalproperty* m_attendee;
    icalproperty* m_attach;
    QByteArray m_stamp;
    QByteArray m_daily;
    QByteArray m_weekly;
    QByteArray m_monthly;
    QByteArray m_displayAlarm; // from BEGIN:VALARM to the trigger
    QByteArray m_audioAlarm;
    QByteArray m_emailAlarm;
};

} // namespace calendar
