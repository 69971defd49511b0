// The snoozes file beside the reminders file: any bytes read without harm; what is read is written
// whole, reads back as the same snoozes and minute, and is written the same way again.
#include "app/snooze/SnoozeFile.h"
#include "fuzz/targets/FuzzCheck.h"

#include <QSet>

using namespace snooze;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SnoozeFile::Reading first = SnoozeFile::read(bytes);
    FUZZ_CHECK(first.state.snoozes.size() <= size_t(SnoozeFile::kMaxSnoozes), "a bounded number of snoozes");
    QSet<QPair<quint64, qint64>> alerts;
    for (const PendingSnooze& snooze : first.state.snoozes) {
        FUZZ_CHECK(!snooze.id.isNull(), "every snooze names a reminder");
        FUZZ_CHECK(snooze.dueMinute.isValid() && snooze.until.isValid(), "every snooze has its times");
        alerts.insert({snooze.id.value(), snooze.dueMinute.toSecsSinceEpoch()});
    }
    FUZZ_CHECK(alerts.size() == qsizetype(first.state.snoozes.size()), "one snooze an alert");

    const QByteArray written = SnoozeFile::document(first.state);
    FUZZ_CHECK(written.size() <= SnoozeFile::kMaxFileBytes, "what is written can be read again");
    const SnoozeFile::Reading second = SnoozeFile::read(written);
    FUZZ_CHECK(!second.damaged, "what is written reads whole");
    FUZZ_CHECK(second.state.lastChecked == first.state.lastChecked, "the minute reads back");
    FUZZ_CHECK(second.state.snoozes == first.state.snoozes, "the snoozes read back");
    FUZZ_CHECK(SnoozeFile::document(second.state) == written, "a second write changes nothing");
    return 0;
}
