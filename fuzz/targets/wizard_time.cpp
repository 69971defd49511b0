// The wizard's reading of time texts: a stored time read back for an edit, and a typed time.
#include "app/wizard/AlarmTimeText.h"
#include "fuzz/targets/FuzzCheck.h"

using namespace wizard;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    // A stored time text read back for an edit; what is read composes a text that reads the same.
    const AlarmTimeText::Fields fields = AlarmTimeText::read(text);
    FUZZ_CHECK(fields.half == AlarmTimeText::kAm || fields.half == AlarmTimeText::kPm,
               "the day half is AM or PM");
    if (fields.date) {
        FUZZ_CHECK(fields.date->isValid(), "a date read is a real date");
        if (fields.time && !fields.time->isEmpty() && fields.date->year() >= 1000 &&
            fields.date->year() <= 9999) {
            const QString again = AlarmTimeText::compose(*fields.date, *fields.time, fields.half);
            const AlarmTimeText::Fields reread = AlarmTimeText::read(again);
            FUZZ_CHECK(reread.date == fields.date, "a composed text keeps its date");
            FUZZ_CHECK(reread.half == fields.half, "a composed text keeps its day half");
        }
    }

    // A typed time with the chosen day half.
    const QString& chosen = data[0] & 1 ? AlarmTimeText::kPm : AlarmTimeText::kAm;
    const std::optional<AlarmTimeText::ClockTime> clock = AlarmTimeText::normalise(text, chosen);
    if (clock) {
        FUZZ_CHECK(clock->half == AlarmTimeText::kAm || clock->half == AlarmTimeText::kPm,
                   "the day half is AM or PM");
        const QStringList parts = clock->time.split(QLatin1Char(':'));
        FUZZ_CHECK(parts.size() == 2, "hours and minutes");
        bool hoursOk = false;
        bool minutesOk = false;
        const int hours = parts.value(0).toInt(&hoursOk);
        const int minutes = parts.value(1).toInt(&minutesOk);
        FUZZ_CHECK(hoursOk && hours >= 1 && hours <= 12 && !parts.value(0).startsWith(QLatin1Char('0')),
                   "hours 1 to 12 without a leading zero");
        FUZZ_CHECK(minutesOk && minutes >= 0 && minutes <= 59 && parts.value(1).size() == 2,
                   "two-digit minutes");
        // A normalised time is already in its final form.
        const std::optional<AlarmTimeText::ClockTime> again =
            AlarmTimeText::normalise(clock->time, clock->half);
        FUZZ_CHECK(again && *again == *clock, "a normalised time stays as it is");
    }
    return 0;
}
