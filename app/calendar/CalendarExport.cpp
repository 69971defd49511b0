#include "app/calendar/CalendarExport.h"

#include "app/calendar/EventTime.h"
#include "app/calendar/IcalPtr.h"
#include "app/calendar/NameAllocator.h"
#include "app/scheduler/DueTest.h"
#include "app/store/NotifyList.h"

#include <QUrl>
#include <QUuid>

namespace calendar {
namespace {

// The namespace of the UIDs made from names.
const QUuid kNameUidSpace = QUuid::fromString(QStringLiteral("{6b7d3c2e-41a4-5f3b-9f0e-2c8d51a7e9b4}"));

const char* const kProductId = "-//Keldro//Keldro Reminder//EN";

icaltimetype floatingTime(const QDate& date, int minuteOfDay)
{
    icaltimetype time = icaltime_null_time();
    time.year = date.year();
    time.month = date.month();
    time.day = date.day();
    time.hour = minuteOfDay / 60;
    time.minute = minuteOfDay % 60;
    time.is_date = 0;
    return time;
}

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

icalcomponent* alarmAtStart(icalproperty_action action)
{
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(alarm, icalproperty_new_action(action));
    icalcomponent_add_property(alarm, icalproperty_new_trigger(icaltriggertype_from_int(0)));
    return alarm;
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
    return "mailto:" + QUrl::toPercentEncoding(address, "@!$&'()*+,=");
}

std::optional<scheduler::ReadableTime> exportableTime(const store::Alarm& alarm, bool& knownKind)
{
    const QString kind = alarm.AlarmType();
    knownKind = kind == store::AlarmTypes::OneTime || kind == store::AlarmTypes::Daily ||
                kind == store::AlarmTypes::Weekly || kind == store::AlarmTypes::Monthly;
    if (!knownKind)
        return std::nullopt;
    return scheduler::readAlarmTime(alarm.timeRef());
}

icalcomponent* eventOf(const ExportItem& item, const scheduler::ReadableTime& time, const icaltimetype& stamp)
{
    const store::Alarm& alarm = item.alarm;
    const QString name = alarm.AlarmName();
    const QByteArray nameText = name.toUtf8();
    const QByteArray message = alarm.AlarmDescription().toUtf8();
    const QByteArray uid = (item.uid.isEmpty() ? uidForName(name) : item.uid).toUtf8();

    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(event, icalproperty_new_uid(uid.constData()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(event, icalproperty_new_dtstart(floatingTime(time.date, time.minuteOfDay)));
    const QString kind = alarm.AlarmType();
    if (kind != store::AlarmTypes::OneTime) {
        icalrecurrencetype rule;
        icalrecurrencetype_clear(&rule);
        rule.freq = kind == store::AlarmTypes::Daily    ? ICAL_DAILY_RECURRENCE
                    : kind == store::AlarmTypes::Weekly ? ICAL_WEEKLY_RECURRENCE
                                                        : ICAL_MONTHLY_RECURRENCE;
        icalcomponent_add_property(event, icalproperty_new_rrule(rule));
    }
    icalcomponent_add_property(event, icalproperty_new_summary(nameText.constData()));
    if (!message.isEmpty())
        icalcomponent_add_property(event, icalproperty_new_description(message.constData()));

    icalcomponent* display = alarmAtStart(ICAL_ACTION_DISPLAY);
    icalcomponent_add_property(display, icalproperty_new_description(
                                            message.isEmpty() ? nameText.constData() : message.constData()));
    icalcomponent_add_component(event, display);

    QStringList addresses;
    for (const QString& entry : store::NotifyList::entries(alarm.AlarmNotify())) {
        if (store::NotifyList::isSoundFile(entry)) {
            icalcomponent* audio = alarmAtStart(ICAL_ACTION_AUDIO);
            icalattach* file = icalattach_new_from_url(soundAddress(entry).constData());
            icalproperty* attach = icalproperty_new_attach(file);
            icalattach_unref(file);
            icalproperty_add_parameter(attach, icalparameter_new_fmttype("audio/mpeg"));
            icalcomponent_add_property(audio, attach);
            icalcomponent_add_component(event, audio);
        } else {
            addresses.append(entry);
        }
    }
    if (!addresses.isEmpty()) {
        icalcomponent* email = alarmAtStart(ICAL_ACTION_EMAIL);
        icalcomponent_add_property(email, icalproperty_new_summary(nameText.constData()));
        icalcomponent_add_property(
            email,
            icalproperty_new_description(message.isEmpty() ? nameText.constData() : message.constData()));
        for (const QString& address : addresses)
            icalcomponent_add_property(email, icalproperty_new_attendee(mailto(address).constData()));
        icalcomponent_add_component(event, email);
    }
    return event;
}

} // namespace

QString uidForName(const QString& name)
{
    const QUuid uid = QUuid::createUuidV5(kNameUidSpace, NameAllocator::folded(name));
    return uid.toString(QUuid::WithoutBraces) + QStringLiteral("@keldro-reminder");
}

ExportResult exportCalendar(const std::vector<ExportItem>& items, const QDateTime& now)
{
    ExportResult result;
    icalerror_set_errors_are_fatal(0);

    // The calendar's own lines from the library, the events each written by it in turn between them.
    const IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    const IcalTextPtr frame(icalcomponent_as_ical_string_r(calendar.get()));
    QByteArray whole(frame.get());
    static const QByteArray end = "END:VCALENDAR\r\n";
    if (!whole.endsWith(end))
        whole.append(end);
    const qsizetype endAt = whole.size() - end.size();

    result.data.reserve(qsizetype(items.size()) * 600 + whole.size());
    result.data.append(whole.left(endAt));
    const icaltimetype stamp = utcTime(now);
    for (const ExportItem& item : items) {
        bool knownKind = false;
        const std::optional<scheduler::ReadableTime> time = exportableTime(item.alarm, knownKind);
        if (!time || time->date.year() < EventTime::kFirstYear || time->date.year() > EventTime::kLastYear) {
            ++(!knownKind ? result.unknownKinds : time ? result.beyondLastYear : result.unreadableTimes);
            result.leftOutNames.append(item.alarm.AlarmName());
            continue;
        }
        const IcalComponentPtr event(eventOf(item, *time, stamp));
        const IcalTextPtr text(icalcomponent_as_ical_string_r(event.get()));
        result.data.append(text.get());
        ++result.exported;
    }
    result.data.append(whole.mid(endAt));
    return result;
}

QString ExportResult::summary() const
{
    QString text = exported == 1  ? QStringLiteral("Exported 1 reminder.")
                   : exported > 1 ? QStringLiteral("Exported %1 reminders.").arg(exported)
                                  : QStringLiteral("No reminders were exported.");
    const int leftOut = unreadableTimes + unknownKinds + beyondLastYear;
    if (leftOut > 0) {
        QStringList reasons;
        if (unreadableTimes > 0)
            reasons.append(QStringLiteral("%1 whose time cannot be read").arg(unreadableTimes));
        if (unknownKinds > 0)
            reasons.append(QStringLiteral("%1 of an unknown kind").arg(unknownKinds));
        if (beyondLastYear > 0)
            reasons.append(
                QStringLiteral("%1 dated after the year %2").arg(beyondLastYear).arg(EventTime::kLastYear));
        text += QStringLiteral(" Left out %1: %2.").arg(leftOut).arg(reasons.join(QStringLiteral(", ")));
    }
    return text;
}

} // namespace calendar
