// Calendar files: what an import takes in is a reminder the program can keep and find due, and it
// goes out through an export and comes back in unchanged.
#include "app/calendar/CalendarExport.h"
#include "app/calendar/CalendarImport.h"
#include "app/calendar/ImportSummary.h"
#include "app/store/NotifyList.h"
#include "app/store/TimeText.h"
#include "fuzz/targets/FuzzCheck.h"

#include <QTimeZone>
#include <cstdlib>

using namespace calendar;

namespace {

// Sounds are looked for only under this folder, so that no input makes the target touch the disk.
const QString kSoundFolder = QStringLiteral("/fuzz-sounds/");

ImportOptions options()
{
    ImportOptions options;
    options.fileExists = [](const QString& path) { return path.startsWith(kSoundFolder); };
    return options;
}

bool sameRecords(const ImportResult& a, const ImportResult& b)
{
    if (a.reminders.size() != b.reminders.size())
        return false;
    for (size_t i = 0; i < a.reminders.size(); ++i) {
        if (!(a.reminders[i].alarm == b.reminders[i].alarm))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A zone with changes of the clocks, so that the conversions have some to cross.
    setenv("TZ", "America/New_York", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
    const QDateTime nowMinute(now.date(), now.time(), QTimeZone::utc());
    const ImportResult result = importCalendar(bytes, now, options());

    if (result.error != ImportError::None) {
        FUZZ_CHECK(result.reminders.empty() && result.skipped.empty(), "a refused file gives nothing");
        return 0;
    }
    for (const ImportedReminder& reminder : result.reminders) {
        const store::Alarm& alarm = reminder.alarm;
        FUZZ_CHECK(fuzz::carriable(alarm.AlarmName()) && fuzz::carriable(alarm.AlarmDescription()) &&
                       fuzz::carriable(alarm.AlarmNotify()),
                   "every text can be kept in the reminders file");
        FUZZ_CHECK(!alarm.AlarmName().trimmed().isEmpty(), "a reminder has a name");
        FUZZ_CHECK(!alarm.AlarmName().contains(QLatin1Char('\n')), "a name is one line");
        FUZZ_CHECK(!alarm.AlarmDescription().trimmed().isEmpty(), "a reminder has a message");
        const QString kind = alarm.AlarmType();
        FUZZ_CHECK(kind == store::AlarmTypes::OneTime || kind == store::AlarmTypes::Daily ||
                       kind == store::AlarmTypes::Weekly || kind == store::AlarmTypes::Monthly,
                   "one of the four kinds");

        // The time is in the form the wizard writes, and a one-time reminder is due in a minute to come.
        const std::optional<store::TimeText::Time> time = store::TimeText::read(alarm.AlarmTime());
        FUZZ_CHECK(time.has_value(), "the time can be read");
        const QDateTime at(time->date, QTime(time->minuteOfDay / 60, time->minuteOfDay % 60),
                           QTimeZone::utc());
        FUZZ_CHECK(store::TimeText::write(time->date, time->minuteOfDay) == alarm.AlarmTime(),
                   "the time is written as the wizard writes it");
        if (kind == store::AlarmTypes::OneTime)
            FUZZ_CHECK(at > nowMinute, "a one-time reminder is still to come");

        const QStringList entries = store::NotifyList::entries(alarm.AlarmNotify());
        FUZZ_CHECK(store::NotifyList::join(entries) == alarm.AlarmNotify(),
                   "the notifications are a proper list");
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const bool sound = store::NotifyList::isSoundFile(entries[i]);
            FUZZ_CHECK(sound == (i == 0 && entries[i].startsWith(kSoundFolder)),
                       "only the first entry is a sound, and only one that was looked for");
            if (!sound)
                FUZZ_CHECK(entries[i].contains(QLatin1Char('@')), "a destination is an address");
        }
    }

    ImportSummary summary;
    summary.add(QStringLiteral("fuzz.ics"), result);
    FUZZ_CHECK(summary.importedCount() == int(result.reminders.size()) &&
                   summary.leftOutCount() == int(result.skipped.size()),
               "the message counts every item");

    // Out and in again: the same reminders, each under its own UID.
    std::vector<ExportItem> items;
    for (const ImportedReminder& reminder : result.reminders)
        items.push_back({reminder.alarm, reminder.uid});
    const ExportResult exported = exportCalendar(items, now);
    FUZZ_CHECK(exported.exported == int(items.size()), "every imported reminder can be exported");
    const ImportResult again = importCalendar(exported.data, now, options());
    FUZZ_CHECK(again.error == ImportError::None && again.skipped.empty(), "an export reads back whole");
    FUZZ_CHECK(sameRecords(result, again), "an export reads back as the same reminders");
    for (size_t i = 0; i < result.reminders.size() && i < again.reminders.size(); ++i) {
        if (!result.reminders[i].uid.isEmpty())
            FUZZ_CHECK(again.reminders[i].uid == result.reminders[i].uid, "a reminder keeps its UID");
    }
    return 0;
}
