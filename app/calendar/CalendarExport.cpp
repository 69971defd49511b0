/*
 * Turns reminders into the bytes of one calendar file. Each item's time is read first. Items of an
 * unknown kind, with an unreadable time or with a year out of range are counted, named in the
 * result and left out. The rest are split into contiguous parts, each written by its own
 * EventWriter on its own thread. The parts are then joined between the writer's head and tail in
 * their original order, so the output does not depend on the thread count. summary() turns the
 * counts into the message the user sees.
 */
#include "app/calendar/CalendarExport.h"

#include "app/calendar/EventTime.h"
#include "app/calendar/EventWriter.h"
#include "app/calendar/NameAllocator.h"
#include "app/store/TimeText.h"

#include <QThread>
#include <QUuid>
#include <algorithm>
#include <thread>

namespace calendar {
namespace {

// Exports this large are written in parts side by side, on up to this many threads.
constexpr size_t kItemsPerPart = 2000;
constexpr size_t kMostParts = 8;
// About what an event with a message of a few lines and its alarms takes.
constexpr qsizetype kBytesPerEvent = 900;

// The namespace of the UIDs made from names.
const QUuid kNameUidSpace = QUuid::fromString(QStringLiteral("{6b7d3c2e-41a4-5f3b-9f0e-2c8d51a7e9b4}"));

// Sets knownKind before anything else, so the caller can tell an unknown kind from a time that
// could not be read; only the four listed kinds get their time read.
std::optional<store::TimeText::Time> exportableTime(const store::Alarm& alarm, bool& knownKind)
{
    const QString kind = alarm.AlarmType();
    knownKind = kind == store::AlarmTypes::OneTime || kind == store::AlarmTypes::Daily ||
                kind == store::AlarmTypes::Weekly || kind == store::AlarmTypes::Monthly;
    if (!knownKind)
        return std::nullopt;
    return store::TimeText::read(alarm.timeRef());
}

} // namespace

QString uidForName(const QString& name)
{
    // A name-based version 5 UUID: the same folded name always gives the same UID, so reminders
    // exported without an identity keep their UIDs between exports.
    const QUuid uid = QUuid::createUuidV5(kNameUidSpace, NameAllocator::folded(name));
    return uid.toString(QUuid::WithoutBraces) + QStringLiteral("@keldro-reminder");
}

ExportResult exportCalendar(const std::vector<ExportItem>& items, const QDateTime& now)
{
    ExportResult result;
    icalerror_set_errors_are_fatal(0);

    // What can be written, with the time read from each.
    struct Writable
    {
        const ExportItem* item;
        QDate date;
        int minuteOfDay;
    };
    std::vector<Writable> writable;
    writable.reserve(items.size());
    for (const ExportItem& item : items) {
        bool knownKind = false;
        const std::optional<store::TimeText::Time> time = exportableTime(item.alarm, knownKind);
        if (!time || time->date.year() < EventTime::kFirstYear || time->date.year() > EventTime::kLastYear) {
            // An unknown kind is counted first; a time that was read but lies outside kFirstYear
            // to kLastYear counts under beyondLastYear; otherwise the time could not be read.
            ++(!knownKind ? result.unknownKinds : time ? result.beyondLastYear : result.unreadableTimes);
            result.leftOutNames.append(item.alarm.AlarmName());
            continue;
        }
        writable.push_back({&item, time->date, time->minuteOfDay});
    }
    result.exported = int(writable.size());

    // A large export is written in parts side by side, each by a writer of its own, then joined in
    // order.
    const size_t parts = writable.size() >= kItemsPerPart * 2
                             ? std::clamp<size_t>(size_t(QThread::idealThreadCount()), 1, kMostParts)
                             : 1;
    // One buffer per part. Below 4000 writable items there is one part; at or above that,
    // idealThreadCount clamped to 1 to 8.
    std::vector<QByteArray> texts(parts);
    const auto writePart = [&](size_t part) {
        // Integer division splits the items evenly: 5000 items in 4 parts give 0–1250, 1250–2500,
        // 2500–3750 and 3750–5000, with no gap or overlap.
        const size_t begin = writable.size() * part / parts;
        const size_t end = writable.size() * (part + 1) / parts;
        QByteArray& text = texts[part];
        text.reserve(qsizetype(end - begin) * kBytesPerEvent);
        EventWriter writer(now);
        for (size_t i = begin; i < end; ++i) {
            const ExportItem& item = *writable[i].item;
            const QString uid = item.uid.isEmpty() ? uidForName(item.alarm.AlarmName()) : item.uid;
            writer.append(text, item.alarm, uid.toUtf8(), writable[i].date, writable[i].minuteOfDay);
        }
    };
    EventWriter::prepare();
    std::vector<std::thread> workers;
    for (size_t part = 1; part < parts; ++part)
        workers.emplace_back(writePart, part);
    // The calling thread writes part 0 while the workers write the rest; joining them before the
    // texts are read makes their bytes visible here.
    writePart(0);
    for (std::thread& worker : workers)
        worker.join();

    const QByteArray head = EventWriter::head();
    const QByteArray tail = EventWriter::tail();
    qsizetype size = head.size() + tail.size();
    for (const QByteArray& text : texts)
        size += text.size();
    result.data.reserve(size);
    result.data += head;
    for (QByteArray& text : texts) {
        result.data += text;
        // Each part's buffer is released once it is copied, so the parts and the joined data do
        // not both stay in memory until the end.
        text = QByteArray();
    }
    result.data += tail;
    return result;
}

QString ExportResult::summary() const
{
    // Example: 3 exported, 1 unreadable and 2 of unknown kinds give "Exported 3 reminders. Left
    // out 3: 1 whose time cannot be read, 2 of an unknown kind."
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
