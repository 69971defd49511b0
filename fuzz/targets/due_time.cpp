// The stored time texts: the due test of every kind against any minute, read two ways.
#include "app/scheduler/DueTest.h"
#include "app/store/TimeText.h"
#include "fuzz/targets/FuzzCheck.h"

#include <QTimeZone>
#include <cstdlib>

using namespace scheduler;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first four bytes pick the kind and the minute tested; the rest is the stored time text.
    if (size < 4)
        return 0;
    const QString kinds[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("4"), QStringLiteral("5"), QString()};
    const QString& kind = kinds[data[0] % 6];
    const int dayOffset = (data[1] << 8 | data[2]) - 20000; // about 55 years either side of 2026
    const int minuteOfDay = (data[3] * 6 + data[1]) % 1440;
    const QDateTime minute(QDate(2026, 3, 7).addDays(dayOffset), QTime(minuteOfDay / 60, minuteOfDay % 60),
                           QTimeZone::utc());
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));

    const std::optional<store::TimeText::Time> read = store::TimeText::read(text);
    if (read) {
        FUZZ_CHECK(read->date.isValid(), "a readable time has a real date");
        FUZZ_CHECK(read->minuteOfDay >= 0 && read->minuteOfDay < 1440, "a readable time is within a day");
        // Written back in the wizard's form, it reads the same.
        const std::optional<store::TimeText::Time> again =
            store::TimeText::read(store::TimeText::write(read->date, read->minuteOfDay));
        FUZZ_CHECK(again && again->date == read->date && again->minuteOfDay == read->minuteOfDay,
                   "the stamp of a readable time reads the same");
    }

    // The due rule against a plain statement of the rule.
    bool expected = false;
    if (kind == QLatin1String("1")) {
        const QTime t = minute.time();
        const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        expected =
            text == QString::asprintf("%02d-%d-%d %d:%02d %s", minute.date().month(), minute.date().day(),
                                      minute.date().year(), hour12, t.minute(), t.hour() < 12 ? "AM" : "PM");
    } else if (read &&
               (kind == QLatin1String("2") || kind == QLatin1String("3") || kind == QLatin1String("4"))) {
        const bool sameTime = read->minuteOfDay == minute.time().hour() * 60 + minute.time().minute();
        if (kind == QLatin1String("2"))
            expected = sameTime;
        else if (kind == QLatin1String("3"))
            expected = sameTime && read->date.dayOfWeek() == minute.date().dayOfWeek();
        else
            expected = sameTime && read->date.day() == minute.date().day();
    }
    const store::Alarm alarm(QStringLiteral("n"), QString(), kind, text, QString());
    FUZZ_CHECK(isDue(alarm, minute) == expected, "the due test follows the rule");
    DueRuleCache cache;
    const auto shared = std::make_shared<store::Alarm>(alarm);
    FUZZ_CHECK(cache.ruleFor(0, shared).isDue(DueRule::Minute(minute)) == expected, "the cached rule agrees");
    return 0;
}
