/*
 * Turns one event or to-do component into either a reminder or a left-out entry with its reason,
 * both added to the shared ImportResult. read tests in a fixed order: parse damage, a changed
 * single occurrence, status and completion, the times (start or due, plus the first usable display
 * alarm), the repeat rule's shape, excluded dates ahead, the first occurrence's time, whether a
 * repeat is still to come, and a monthly day shift. The first failing test gives the reason. Only
 * an accepted item gets its name, message and notification list.
 */
#include "app/calendar/ItemReader.h"

#include "app/calendar/CalendarText.h"
#include "app/calendar/IcalPtr.h"
#include "app/store/NotifyList.h"
#include "app/store/TimeText.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cctype>

namespace calendar {
namespace {

using EventTime::Read;

// Repeats looked at to find the next one after now: the search starts a few days before it.
constexpr int kMostRepeatsLookedAt = 64;

// Given when the summary and every line of the description are blank.
const QString kUntitled = QStringLiteral("Untitled");

// The properties this reader takes meaning from, by name.
bool readsProperty(QByteArrayView text)
{
    // A name matches at the start of the text regardless of case, and only when the text ends
    // there or goes on with something other than a letter, digit or "-": "DUE;VALUE=DATE:..."
    // matches "DUE", while "DUEDATE:" and "DUE-X:" do not.
    static const char* const names[] = {"DTSTART",     "DTEND",    "DUE",       "DURATION",      "RRULE",
                                        "RDATE",       "EXDATE",   "EXRULE",    "RECURRENCE-ID", "SUMMARY",
                                        "DESCRIPTION", "STATUS",   "COMPLETED", "TRIGGER",       "ACTION",
                                        "ATTACH",      "ATTENDEE", "UID",       "BEGIN",         "END"};
    for (const char* name : names) {
        const qsizetype length = qsizetype(qstrlen(name));
        if (text.size() < length || qstrnicmp(text.data(), name, length) != 0)
            continue;
        if (text.size() == length)
            return true;
        const char after = text[length];
        if (!std::isalnum(static_cast<unsigned char>(after)) && after != '-')
            return true;
    }
    return false;
}

// An error the library noted while reading a property, which means the item may not be what its
// file says: everything but a property the reader takes no meaning from, and an empty value.
bool harmful(icalproperty* error)
{
    const QByteArray text(icalproperty_get_xlicerror(error));
    icalparameter* type = icalproperty_get_first_parameter(error, ICAL_XLICERRORTYPE_PARAMETER);
    const icalparameter_xlicerrortype kind =
        type ? icalparameter_get_xlicerrortype(type) : ICAL_XLICERRORTYPE_NONE;
    if (kind == ICAL_XLICERRORTYPE_VALUEPARSEERROR && text.startsWith("No value for "))
        return false;
    static const QByteArray unknownName = "Parse error in property name: ";
    static const QByteArray lineWithoutName = "could not find a property name or component begin tag: ";
    // For an unknown name, or a line the library found no name in, the text after the phrase is
    // the line itself; it is harmful only when it begins with a name this reader takes meaning
    // from.
    if (kind == ICAL_XLICERRORTYPE_PROPERTYPARSEERROR && text.startsWith(unknownName))
        return readsProperty(QByteArrayView(text).sliced(unknownName.size()));
    if (kind == ICAL_XLICERRORTYPE_COMPONENTPARSEERROR) {
        const qsizetype at = text.indexOf(lineWithoutName);
        if (at >= 0)
            return readsProperty(QByteArrayView(text).sliced(at + lineWithoutName.size()));
    }
    return true;
}

bool damaged(icalcomponent* component)
{
    // Errors and alarms are each collected into a list before being looked at, so two walks of one
    // component never interleave; each alarm is checked the same way by recursion.
    for (icalproperty* error : IcalWalk::properties(component, ICAL_XLICERROR_PROPERTY)) {
        if (harmful(error))
            return true;
    }
    for (icalcomponent* alarm : IcalWalk::children(component, ICAL_VALARM_COMPONENT)) {
        if (damaged(alarm))
            return true;
    }
    return false;
}

icalproperty* first(icalcomponent* component, icalproperty_kind kind)
{
    return icalcomponent_get_first_property(component, kind);
}

QString textOf(icalcomponent* component, icalproperty_kind kind)
{
    // Only the first property of the kind counts, and only a TEXT value; any other value, or no
    // property, gives an empty string.
    icalproperty* property = first(component, kind);
    if (!property)
        return QString();
    icalvalue* value = icalproperty_get_value(property);
    if (!value || icalvalue_isa(value) != ICAL_TEXT_VALUE)
        return QString();
    return CalendarText::fromFile(icalvalue_get_text(value));
}

bool isSpaceOrControl(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

// The path of a local MP3 file an AUDIO alarm names, or nothing.
std::optional<QString> soundPath(const char* address, const ImportOptions& options)
{
    const QString text = CalendarText::fromFile(address);
    QString path;
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile() ||
            !(url.host().isEmpty() ||
              url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0))
            return std::nullopt;
        path = url.toLocalFile();
    } else if (text.startsWith(QLatin1Char('/'))) {
        path = text;
    } else {
        return std::nullopt;
    }
    // The notification list separates its entries with ";" and keeps only what XML can carry.
    if (!QDir::isAbsolutePath(path) || path.contains(store::NotifyList::kSeparator) ||
        CalendarText::name(path) != path || !path.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
        return std::nullopt;
    path = QDir::cleanPath(path);
    // ImportOptions can replace the existence check; without it only an existing regular file
    // passes, so a directory named "x.mp3" gives nothing.
    const bool exists = options.fileExists ? options.fileExists(path) : QFileInfo(path).isFile();
    if (!exists)
        return std::nullopt;
    return path;
}

// The e-mail address of an attendee ("mailto:"), or nothing when it is none a reminder can keep.
std::optional<QString> emailAddress(const char* attendee)
{
    const QString text = CalendarText::fromFile(attendee);
    static const QLatin1String scheme("mailto:");
    if (!text.startsWith(scheme, Qt::CaseInsensitive))
        return std::nullopt;
    QString address = text.mid(scheme.size());
    const qsizetype query = address.indexOf(QLatin1Char('?'));
    if (query >= 0)
        address.truncate(query);
    address = QUrl::fromPercentEncoding(address.toUtf8());
    // An entry the firing takes for a sound file cannot be an address, and ";" ends an entry.
    if (!address.contains(QLatin1Char('@')) || address.contains(store::NotifyList::kSeparator) ||
        store::NotifyList::isSoundFile(address) || CalendarText::name(address) != address ||
        std::any_of(address.begin(), address.end(), isSpaceOrControl))
        return std::nullopt;
    return address;
}

} // namespace

std::optional<SkipReason> ItemReader::readTime(icalproperty* property, WallTime& time, bool& present)
{
    // present is cleared first so it is true only for Ok; Missing is no reason to leave out, the
    // caller deciding by present whether the item can do without that time.
    present = false;
    switch (EventTime::read(property, m_zones, time)) {
    case Read::Ok:
        present = true;
        return std::nullopt;
    case Read::Missing:
        return std::nullopt;
    case Read::UnknownZone:
        return SkipReason::UnknownZone;
    case Read::Unreadable:
        return SkipReason::OutOfRange;
    }
    return SkipReason::Damaged;
}

std::optional<SkipReason> ItemReader::alarmOffset(icalcomponent* alarm, icalcomponent* item, bool todo,
                                                  const WallTime& base, std::optional<TimeSpan>& offset)
{
    // offset stays empty when the alarm has no trigger, which makes times() try the next display
    // alarm instead of leaving the item out.
    offset.reset();
    icalproperty* trigger = first(alarm, ICAL_TRIGGER_PROPERTY);
    if (!trigger)
        return std::nullopt;
    icalvalue* value = icalproperty_get_value(trigger);
    if (!value)
        return SkipReason::Damaged;
    std::optional<icaltimetype> at;
    std::optional<TimeSpan> relative;
    // A fixed moment comes from a DATE-TIME value or a TRIGGER value whose time is set, a span
    // from a DURATION value or a TRIGGER value with a null time. Any other value type means
    // damage, and a span that cannot be held means out of range.
    switch (icalvalue_isa(value)) {
    case ICAL_DATETIME_VALUE:
        at = icalvalue_get_datetime(value);
        break;
    case ICAL_DURATION_VALUE:
        relative = EventTime::span(icalvalue_get_duration(value));
        if (!relative)
            return SkipReason::OutOfRange;
        break;
    case ICAL_TRIGGER_VALUE: {
        const icaltriggertype when = icalvalue_get_trigger(value);
        if (!icaltime_is_null_time(when.time)) {
            at = when.time;
        } else {
            relative = EventTime::span(when.duration);
            if (!relative)
                return SkipReason::OutOfRange;
        }
        break;
    }
    default:
        return SkipReason::Damaged;
    }

    if (at) {
        // A fixed moment: for a repeating item, that far before or after each occurrence.
        WallTime moment;
        // The moment is read with the zone given on the trigger itself; as a value is known to be
        // there, Missing counts as out of range.
        switch (EventTime::read(*at, trigger, m_zones, moment)) {
        case Read::Ok:
            break;
        case Read::UnknownZone:
            return SkipReason::UnknownZone;
        case Read::Missing:
        case Read::Unreadable:
            return SkipReason::OutOfRange;
        }
        offset = EventTime::between(base, moment);
        if (!offset)
            return SkipReason::OutOfRange;
        return std::nullopt;
    }

    icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
    // With no RELATED parameter the span counts from the start and is the offset as it stands:
    // -PT15M gives minus 15 minutes.
    const icalparameter_related relatedTo = related ? icalparameter_get_related(related) : ICAL_RELATED_START;
    if (relatedTo == ICAL_RELATED_START) {
        offset = *relative;
        return std::nullopt;
    }
    if (relatedTo != ICAL_RELATED_END)
        return SkipReason::Damaged;

    // The end: DTEND (an event) or DUE (a to-do), else the start and DURATION, else the start (the
    // end of the day for an all-day event).
    WallTime end;
    bool present = false;
    if (auto skip = readTime(first(item, todo ? ICAL_DUE_PROPERTY : ICAL_DTEND_PROPERTY), end, present))
        return skip;
    TimeSpan toEnd;
    // The end is DTEND or DUE measured from the base, else DURATION as given, else one day for an
    // all-day event.
    if (present) {
        const std::optional<TimeSpan> span = EventTime::between(base, end);
        if (!span)
            return SkipReason::OutOfRange;
        toEnd = *span;
    } else if (icalproperty* duration = first(item, ICAL_DURATION_PROPERTY)) {
        const std::optional<TimeSpan> span = EventTime::span(icalproperty_get_duration(duration));
        if (!span)
            return SkipReason::OutOfRange;
        toEnd = *span;
    } else if (!todo && base.allDay) {
        toEnd = TimeSpan{1, 0};
    }
    // An all-day event with no end and a RELATED=END trigger of -PT1H gets one day plus minus one
    // hour from its start.
    offset = toEnd + *relative;
    return std::nullopt;
}

std::optional<SkipReason> ItemReader::times(icalcomponent* item, bool todo, ItemTimes& times)
{
    WallTime start;
    WallTime due;
    bool hasStart = false;
    bool hasDue = false;
    if (auto skip = readTime(first(item, ICAL_DTSTART_PROPERTY), start, hasStart))
        return skip;
    if (todo) {
        if (auto skip = readTime(first(item, ICAL_DUE_PROPERTY), due, hasDue))
            return skip;
    }
    if (!hasStart && !hasDue)
        return SkipReason::NoTime;
    times.base = hasStart ? start : due;

    // Only DISPLAY alarms set the reminder time, and the first one with a trigger wins; an error
    // in any display alarm met before it leaves the whole item out, and later alarms are not
    // looked at.
    for (icalcomponent* alarm : IcalWalk::children(item, ICAL_VALARM_COMPONENT)) {
        icalproperty* action = first(alarm, ICAL_ACTION_PROPERTY);
        if (!action || icalproperty_get_action(action) != ICAL_ACTION_DISPLAY)
            continue;
        std::optional<TimeSpan> offset;
        if (auto skip = alarmOffset(alarm, item, todo, times.base, offset))
            return skip;
        if (offset) {
            times.offset = *offset;
            return std::nullopt;
        }
    }

    // No display alarm: the event's start, the to-do's due time.
    const WallTime& own = todo && hasDue ? due : times.base;
    if (own.allDay)
        return SkipReason::NoTime;
    const std::optional<TimeSpan> offset = EventTime::between(times.base, own);
    if (!offset)
        return SkipReason::OutOfRange;
    times.offset = *offset;
    return std::nullopt;
}

std::optional<SkipReason> ItemReader::skippedDatesAhead(icalcomponent* item)
{
    // Only excluded dates still to come matter: a date today or later, or a time after now, leaves
    // the item out as repeating in a way reminders cannot. Past ones are ignored.
    for (icalproperty* skipped : IcalWalk::properties(item, ICAL_EXDATE_PROPERTY)) {
        WallTime date;
        bool present = false;
        if (auto skip = readTime(skipped, date, present))
            return skip;
        if (!present)
            continue;
        const std::optional<QDateTime> local = EventTime::localWall(date, TimeSpan());
        if (!local)
            return SkipReason::OutOfRange;
        if (date.allDay ? local->date() >= m_now.date() : *local > m_now)
            return SkipReason::OtherRule;
    }
    return std::nullopt;
}

bool ItemReader::untilAllows(const RepeatRule& rule, const WallTime& start)
{
    if (!rule.until())
        return true;
    const icaltimetype& until = *rule.until();
    const QDate date(until.year, until.month, until.day);
    if (until.is_date)
        return start.wall.date() <= date;
    // Seconds are held to 59 so that a leap second still gives a valid time; an UNTIL that gives
    // no valid time ends the repeats.
    const QDateTime wall(date, QTime(until.hour, until.minute, std::min(until.second, 59)), QTimeZone::utc());
    if (!wall.isValid())
        return false;
    // A UTC end is compared as an instant with the start's own, and a start without one fails.
    if (icaltime_is_utc(until)) {
        const std::optional<qint64> at = EventTime::instant(start);
        return at && *at <= wall.toSecsSinceEpoch();
    }
    // A floating end is read on the start's own clock.
    return start.wall <= wall;
}

std::optional<SkipReason> ItemReader::repeats(const RepeatRule& rule, const ItemTimes& times)
{
    if (!rule.count() && !rule.until())
        return std::nullopt;
    // The first repeat whose reminder time is still to come, looked for from a few days before now
    // less the span to the reminder time.
    const qint64 daysBefore = times.offset.days + times.offset.seconds / 86400 + 2;
    const QDate from = m_now.date().addDays(-daysBefore);
    RepeatRule::Occurrence occurrence = rule.firstFrom(from);
    // At most 64 occurrences are tried; running out of them, an invalid date from the rule, or a
    // time that cannot be formed all count as ended.
    for (int looked = 0; looked < kMostRepeatsLookedAt && occurrence.date.isValid(); ++looked) {
        const std::optional<QDateTime> at =
            EventTime::localWall(times.base.onDate(occurrence.date), times.offset);
        if (!at)
            return SkipReason::Ended;
        // The first occurrence whose reminder time is after now decides alone: its index must be
        // below COUNT and its start within UNTIL, else the repeats count as ended.
        if (*at > m_now) {
            if (rule.count() && occurrence.index >= *rule.count())
                return SkipReason::Ended;
            if (!untilAllows(rule, times.base.onDate(occurrence.date)))
                return SkipReason::Ended;
            return std::nullopt;
        }
        occurrence = rule.next(occurrence);
    }
    return SkipReason::Ended;
}

QString ItemReader::notifications(icalcomponent* item)
{
    std::optional<QString> sound;
    QStringList addresses;
    for (icalcomponent* alarm : IcalWalk::children(item, ICAL_VALARM_COMPONENT)) {
        icalproperty* action = first(alarm, ICAL_ACTION_PROPERTY);
        if (!action)
            continue;
        switch (icalproperty_get_action(action)) {
        case ICAL_ACTION_AUDIO: {
            icalproperty* attach = first(alarm, ICAL_ATTACH_PROPERTY);
            if (!attach)
                break; // the alert's own sound
            icalattach* file = icalproperty_get_attach(attach);
            const std::optional<QString> path = file && icalattach_get_is_url(file)
                                                    ? soundPath(icalattach_get_url(file), m_options)
                                                    : std::nullopt;
            // One sound is kept: the first usable path wins and a repeat of it passes silently.
            // Every other one, unusable, not a URL, or a second different file, counts as left
            // out.
            if (path && (!sound || *sound == *path))
                sound = path;
            else
                ++m_result.soundsLeftOut;
            break;
        }
        case ICAL_ACTION_EMAIL:
            // Unusable attendees count as left out; an address already listed, compared exactly,
            // is added once.
            for (icalproperty* attendee : IcalWalk::properties(alarm, ICAL_ATTENDEE_PROPERTY)) {
                const std::optional<QString> address = emailAddress(icalproperty_get_attendee(attendee));
                if (!address)
                    ++m_result.addressesLeftOut;
                else if (!addresses.contains(*address))
                    addresses.append(*address);
            }
            break;
        default:
            break;
        }
    }
    QStringList entries;
    if (sound)
        entries.append(*sound);
    entries.append(addresses);
    return store::NotifyList::join(entries);
}

void ItemReader::read(icalcomponent* item, bool todo)
{
    const QString summary = textOf(item, ICAL_SUMMARY_PROPERTY);
    const auto skip = [&](SkipReason reason) {
        m_result.skipped.push_back({CalendarText::name(summary), reason});
    };

    // The first failing check gives the reason, so an item both damaged and cancelled is listed as
    // damaged.
    if (damaged(item))
        return skip(SkipReason::Damaged);
    if (first(item, ICAL_RECURRENCEID_PROPERTY))
        return skip(SkipReason::SingleOccurrence);
    // CANCELLED leaves out events and to-dos alike; COMPLETED, as a status or as a COMPLETED time,
    // leaves out only to-dos.
    if (icalproperty* status = first(item, ICAL_STATUS_PROPERTY)) {
        const icalproperty_status state = icalproperty_get_status(status);
        if (state == ICAL_STATUS_CANCELLED)
            return skip(SkipReason::Cancelled);
        if (todo && state == ICAL_STATUS_COMPLETED)
            return skip(SkipReason::Done);
    }
    if (todo && first(item, ICAL_COMPLETED_PROPERTY))
        return skip(SkipReason::Done);

    ItemTimes itemTimes;
    if (auto reason = times(item, todo, itemTimes))
        return skip(*reason);

    // The repeat rule, if any, in a shape a reminder can follow.
    const std::vector<icalproperty*> rules = IcalWalk::properties(item, ICAL_RRULE_PROPERTY);
    // Only a single RRULE can be followed; a second one, any EXRULE or any RDATE counts as another
    // rule.
    if (rules.size() > 1 || first(item, ICAL_EXRULE_PROPERTY) || first(item, ICAL_RDATE_PROPERTY))
        return skip(SkipReason::OtherRule);
    std::optional<RepeatRule> rule;
    if (!rules.empty()) {
        RepeatRule::Refusal refusal = RepeatRule::Refusal::None;
        // The rule is read against the start's date; each refusal maps to its own reason, and no
        // rule without a refusal counts as another rule.
        rule = RepeatRule::from(icalproperty_get_rrule(rules.front()), itemTimes.base.wall.date(), refusal);
        switch (refusal) {
        case RepeatRule::Refusal::None:
            break;
        case RepeatRule::Refusal::Yearly:
            return skip(SkipReason::Yearly);
        case RepeatRule::Refusal::Interval:
            return skip(SkipReason::Interval);
        case RepeatRule::Refusal::SeveralDays:
            return skip(SkipReason::SeveralDays);
        case RepeatRule::Refusal::Other:
            return skip(SkipReason::OtherRule);
        }
        if (!rule)
            return skip(SkipReason::OtherRule);
        if (auto reason = skippedDatesAhead(item))
            return skip(*reason);
    }

    // The reminder's time is that of the first occurrence.
    const std::optional<QDateTime> at = EventTime::localWall(itemTimes.base, itemTimes.offset);
    if (!at)
        return skip(SkipReason::OutOfRange);
    QString kind = store::AlarmTypes::OneTime;
    if (rule) {
        if (auto reason = repeats(*rule, itemTimes))
            return skip(*reason);
        switch (rule->frequency()) {
        case RepeatRule::Frequency::Daily:
            kind = store::AlarmTypes::Daily;
            break;
        case RepeatRule::Frequency::Weekly:
            kind = store::AlarmTypes::Weekly;
            break;
        case RepeatRule::Frequency::Monthly: {
            // Every month on one day of the month: the reminder's day must move with the event's in
            // every month, so it may not cross into another month in any of them.
            kind = store::AlarmTypes::Monthly;
            const int eventDay = itemTimes.base.wall.date().day();
            const qint64 shift = itemTimes.base.wall.date().daysTo(at->date());
            // Allowed is no shift, or a start on day 28 or earlier whose reminder day stays within
            // days 1 to 28, which every month has. A start on day 10 with a reminder 2 days before
            // gives day 8 and is kept. A start on day 2 with 3 days before gives day -1 and is
            // refused, as is any shift from day 30.
            if (shift != 0 && !(eventDay <= 28 && eventDay + shift >= 1 && eventDay + shift <= 28))
                return skip(SkipReason::OtherRule);
            break;
        }
        }
    } else if (*at <= m_now) {
        return skip(SkipReason::Past);
    }

    QString name = CalendarText::name(summary);
    const QString message = CalendarText::message(textOf(item, ICAL_DESCRIPTION_PROPERTY));
    // A blank summary gives way to the first non-blank description line, trimmed, else to
    // kUntitled.
    if (CalendarText::isBlank(name)) {
        name = kUntitled;
        for (const QString& line : message.split(QLatin1Char('\n'))) {
            if (!CalendarText::isBlank(line)) {
                name = CalendarText::name(line.trimmed());
                break;
            }
        }
    }
    const QString uid = CalendarText::name(textOf(item, ICAL_UID_PROPERTY));
    // The message is the description, or the name when that is blank. notifications() runs only
    // here, so sounds and addresses of left-out items are never counted.
    m_result.reminders.push_back({store::Alarm(name, CalendarText::isBlank(message) ? name : message, kind,
                                               store::TimeText::stamp(*at), notifications(item)),
                                  uid});
}

} // namespace calendar
