// The wizard's reading of time texts: a stored time read back for an edit, and a typed time.
#include "app/store/TimeText.h"
#include "app/wizard/AlarmTimeText.h"
#include "fuzz/targets/FuzzCheck.h"

using namespace wizard;
namespace TimeText = store::TimeText;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    // A stored time text read back for an edit. A text the clock reads shows what the clock reads;
    // what is shown and finished unchanged makes a text the clock reads, on the date shown.
    const TimeText::Parts parts = TimeText::readParts(text);
    FUZZ_CHECK(parts.half == TimeText::kAm || parts.half == TimeText::kPm, "the day half is AM or PM");
    if (const std::optional<TimeText::Time> time = TimeText::read(text)) {
        FUZZ_CHECK(parts.date == time->date, "the edit shows the date the clock reads");
        FUZZ_CHECK(parts.clock && AlarmTimeText::normalise(*parts.clock, parts.half) == time->minuteOfDay,
                   "the edit shows the minute the clock reads");
    }
    if (parts.date) {
        FUZZ_CHECK(parts.date->isValid(), "a date read is a real date");
        const std::optional<int> minute =
            parts.clock ? AlarmTimeText::normalise(*parts.clock, parts.half) : std::nullopt;
        if (minute && *parts.date >= TimeText::firstDate() && *parts.date <= TimeText::lastDate()) {
            const QString again = TimeText::write(*parts.date, *minute);
            const std::optional<TimeText::Time> reread = TimeText::read(again);
            FUZZ_CHECK(reread && reread->date == *parts.date && reread->minuteOfDay == *minute,
                       "a text written from an edit reads as what was shown");
            const TimeText::Parts shownAgain = TimeText::readParts(again);
            FUZZ_CHECK(shownAgain.date == parts.date && shownAgain.half == TimeText::half(*minute) &&
                           shownAgain.clock == TimeText::clock(*minute),
                       "a written text shows as it was written");
        }
    }

    // A typed time with the chosen day half.
    const QString chosen = data[0] & 1 ? TimeText::kPm : TimeText::kAm;
    const std::optional<int> minute = AlarmTimeText::normalise(text, chosen);
    if (minute) {
        FUZZ_CHECK(*minute >= 0 && *minute < 1440, "a minute of the day");
        // The clock text of a typed time is already in its final form.
        FUZZ_CHECK(AlarmTimeText::normalise(TimeText::clock(*minute), TimeText::half(*minute)) == minute,
                   "a written clock time reads as itself");
    }
    return 0;
}
