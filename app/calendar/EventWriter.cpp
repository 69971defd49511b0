/*
 * Writes the text of an iCalendar export: head, then one append per reminder, then tail. The
 * constructor builds libical properties once (UID, DTSTART, SUMMARY, DESCRIPTION, ATTENDEE,
 * ATTACH). It also renders lines that never change: the three RRULEs, the alarm openings and
 * DTSTAMP. append sets each property's value in place, renders it, and joins the lines with raw
 * BEGIN and END lines. It builds no component tree per event. The destructor frees the six
 * properties.
 */
#include "app/calendar/EventWriter.h"

#include "app/calendar/IcalPtr.h"
#include "app/store/NotifyList.h"

#include <QUrl>

namespace calendar {
namespace {

const char* const kProductId = "-//Keldro//Keldro Reminder//EN";
// These raw lines end in CR LF, as the lines libical renders do, and tail() is matched against the
// same ending.
const QByteArray kEventBegin = "BEGIN:VEVENT\r\n";
const QByteArray kEventEnd = "END:VEVENT\r\n";
const QByteArray kAlarmBegin = "BEGIN:VALARM\r\n";
const QByteArray kAlarmEnd = "END:VALARM\r\n";

// DTSTAMP is written in UTC. Setting the UTC zone makes libical render it with a trailing "Z".
icaltimetype utcTime(const QDateTime& moment)
{
    const QDateTime utc = moment.toUTC();
    icaltimetype time = icaltime_null_time();
    time.year = utc.date().year();
    time.month = utc.date().month();
    time.day = utc.date().day();
    time.hour = utc.time().hour();
    time.minute = utc.time().minute();
    time.second = utc.time().second();
    time.zone = icaltimezone_get_utc_timezone();
    return time;
}

// No zone is set, so the time is written floating, without "Z" or TZID. A minuteOfDay of 570 gives
// 09:30:00.
icaltimetype floatingTime(const QDate& date, int minuteOfDay)
{
    icaltimetype time = icaltime_null_time();
    time.year = date.year();
    time.month = date.month();
    time.day = date.day();
    time.hour = minuteOfDay / 60;
    time.minute = minuteOfDay % 60;
    return time;
}

QByteArray ruleLine(icalrecurrencetype_frequency frequency)
{
    // Clearing leaves every rule part unset, so the rendered rule carries only its frequency, with
    // no interval, count or end.
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    rule.freq = frequency;
    icalproperty* property = icalproperty_new_rrule(rule);
    // The "_r" call returns text the caller owns; IcalTextPtr releases it.
    const IcalTextPtr text(icalproperty_as_ical_string_r(property));
    icalproperty_free(property);
    return QByteArray(text.get());
}

// BEGIN:VALARM, the action, and a trigger at the event's start.
QByteArray alarmHead(icalproperty_action action)
{
    QByteArray head = kAlarmBegin;
    for (icalproperty* property :
         {icalproperty_new_action(action), icalproperty_new_trigger(icaltriggertype_from_int(0))}) {
        const IcalTextPtr text(icalproperty_as_ical_string_r(property));
        head += text.get();
        icalproperty_free(property);
    }
    return head;
}

// The address of a sound file: a file URL for a path of this system, else the entry itself, which
// names a place of its own (it holds ":"), with what a URI cannot hold escaped.
QByteArray soundAddress(const QString& entry)
{
    if (entry.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(entry).toEncoded();
    return QUrl::toPercentEncoding(entry, ":/\\");
}

QByteArray mailto(const QString& address)
{
    // The listed characters stay as they are; anything else, such as a space, is escaped (%20).
    return "mailto:" + QUrl::toPercentEncoding(address, "@!$&'()*+,=");
}

} // namespace

// The values given to these properties here are overwritten in append before each is rendered.
EventWriter::EventWriter(const QDateTime& stamp)
    : m_uid(icalproperty_new_uid("")), m_start(icalproperty_new_dtstart(floatingTime(QDate(2000, 1, 1), 0))),
      m_summary(icalproperty_new_summary("")), m_description(icalproperty_new_description("")),
      m_attendee(icalproperty_new_attendee("mailto:")), m_attach(nullptr),
      m_daily(ruleLine(ICAL_DAILY_RECURRENCE)), m_weekly(ruleLine(ICAL_WEEKLY_RECURRENCE)),
      m_monthly(ruleLine(ICAL_MONTHLY_RECURRENCE)), m_displayAlarm(alarmHead(ICAL_ACTION_DISPLAY)),
      m_audioAlarm(alarmHead(ICAL_ACTION_AUDIO)), m_emailAlarm(alarmHead(ICAL_ACTION_EMAIL))
{
    // ATTACH is created with an attachment, which each sound replaces later. The property keeps
    // its own reference, so this one is released.
    icalattach* none = icalattach_new_from_url("file:");
    m_attach = icalproperty_new_attach(none);
    icalattach_unref(none);
    // The FMTTYPE parameter stays on the ATTACH property for every sound written.
    icalproperty_add_parameter(m_attach, icalparameter_new_fmttype("audio/mpeg"));
    // One DTSTAMP line serves every event in the file.
    icalproperty* dtstamp = icalproperty_new_dtstamp(utcTime(stamp));
    m_stamp = lineOf(dtstamp);
    icalproperty_free(dtstamp);
}

EventWriter::~EventWriter()
{
    for (icalproperty* property : {m_uid, m_start, m_summary, m_description, m_attendee, m_attach})
        icalproperty_free(property);
}

void EventWriter::prepare()
{
    // The UTC zone is made on first use.
    icaltimezone_get_utc_timezone();
}

QByteArray EventWriter::head()
{
    // libical renders the whole calendar, and the closing END:VCALENDAR is cut off so that events
    // can go between head and tail.
    const IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    const IcalTextPtr text(icalcomponent_as_ical_string_r(calendar.get()));
    QByteArray whole(text.get());
    if (whole.endsWith(tail()))
        whole.chop(tail().size());
    return whole;
}

QByteArray EventWriter::tail()
{
    return QByteArrayLiteral("END:VCALENDAR\r\n");
}

void EventWriter::appendLine(QByteArray& out, icalproperty* property)
{
    const IcalTextPtr text(icalproperty_as_ical_string_r(property));
    out += text.get();
}

QByteArray EventWriter::lineOf(icalproperty* property)
{
    QByteArray line;
    appendLine(line, property);
    return line;
}

void EventWriter::append(QByteArray& out, const store::Alarm& alarm, const QByteArray& uid, const QDate& date,
                         int minuteOfDay)
{
    const QByteArray name = alarm.AlarmName().toUtf8();
    const QByteArray message = alarm.AlarmDescription().toUtf8();

    out += kEventBegin;
    // The same property objects are set and rendered for every event, so each line written here
    // carries only this reminder's values.
    icalproperty_set_uid(m_uid, uid.constData());
    appendLine(out, m_uid);
    out += m_stamp;
    icalproperty_set_dtstart(m_start, floatingTime(date, minuteOfDay));
    appendLine(out, m_start);
    const QString kind = alarm.AlarmType();
    // Kinds other than daily, weekly and monthly get no RRULE, so they are written as one-time
    // events.
    if (kind == store::AlarmTypes::Daily)
        out += m_daily;
    else if (kind == store::AlarmTypes::Weekly)
        out += m_weekly;
    else if (kind == store::AlarmTypes::Monthly)
        out += m_monthly;
    icalproperty_set_summary(m_summary, name.constData());
    const QByteArray summaryLine = lineOf(m_summary);
    out += summaryLine;
    // The message; the alarms need a text even when the reminder has none, and take the name.
    icalproperty_set_description(m_description, message.isEmpty() ? name.constData() : message.constData());
    const QByteArray descriptionLine = lineOf(m_description);
    // The event carries DESCRIPTION only when there is a message. Reading it back then takes the
    // name for the message, as the reminder already does.
    if (!message.isEmpty())
        out += descriptionLine;

    // The display alarm always has a text: a reminder "Tea" with no message gives an alarm
    // DESCRIPTION of "Tea".
    out += m_displayAlarm;
    out += descriptionLine;
    out += kAlarmEnd;

    QStringList addresses;
    // Each entry that is a sound file gets its own AUDIO alarm here. The other entries are
    // collected into one EMAIL alarm after the loop.
    for (const QString& entry : store::NotifyList::entries(alarm.AlarmNotify())) {
        if (!store::NotifyList::isSoundFile(entry)) {
            addresses.append(entry);
            continue;
        }
        out += m_audioAlarm;
        // Each sound sets a new attachment on the shared ATTACH property. The local reference is
        // released once it is set.
        icalattach* file = icalattach_new_from_url(soundAddress(entry).constData());
        icalproperty_set_attach(m_attach, file);
        icalattach_unref(file);
        appendLine(out, m_attach);
        out += kAlarmEnd;
    }
    if (!addresses.isEmpty()) {
        out += m_emailAlarm;
        // Under RFC 5545, SUMMARY is an EMAIL alarm's subject and DESCRIPTION its body; one
        // ATTENDEE follows for each address, in list order.
        out += summaryLine;
        out += descriptionLine;
        for (const QString& address : addresses) {
            icalproperty_set_attendee(m_attendee, mailto(address).constData());
            appendLine(out, m_attendee);
        }
        out += kAlarmEnd;
    }
    out += kEventEnd;
}

} // namespace calendar
