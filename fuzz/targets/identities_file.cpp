// The identities file beside the reminders file: any bytes give every reminder an identity of its
// own, never null, and what is written for them reads back as the same identities.
#include "app/store/IdentitiesFile.h"
#include "fuzz/targets/FuzzCheck.h"

#include <QSet>

using namespace store;

namespace {

// Reminders the seeds name, and the text after the first tab of each line of the input (as
// written, escapes and all), so that mutated lines still meet reminders of their names.
void fillFor(const QByteArray& bytes, Alarms& alarms)
{
    const auto add = [&alarms](const QString& name) {
        alarms.Add(Alarm(name, {}, QStringLiteral("1"), {}, {}), reminderKey(name));
    };
    for (const char* name : {"Dentist", "Gym", "Rent", "Back\\slash", "Caf\xc3\xa9"})
        add(QString::fromUtf8(name));
    int lines = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab >= 0 && ++lines <= 64)
            add(QString::fromUtf8(line.mid(tab + 1)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Alarms alarms;
    fillFor(bytes, alarms);
    const IdentitiesFile::Assignment first = IdentitiesFile::assign(bytes, alarms);
    FUZZ_CHECK(first.ids.size() == size_t(alarms.Count()), "one identity a reminder");
    QSet<quint64> distinct;
    for (ReminderId id : first.ids) {
        FUZZ_CHECK(!id.isNull(), "no reminder is left without an identity");
        distinct.insert(id.value());
    }
    FUZZ_CHECK(distinct.size() == alarms.Count(), "no two reminders share an identity");

    // Written and read again: the same identities, the file in step.
    const QByteArray written = IdentitiesFile::document(alarms, first.ids);
    const IdentitiesFile::Assignment second = IdentitiesFile::assign(written, alarms);
    FUZZ_CHECK(second.ids == first.ids, "what is written reads back");
    FUZZ_CHECK(second.inStep, "a file just written is in step");
    FUZZ_CHECK(IdentitiesFile::document(alarms, second.ids) == written, "a second write changes nothing");
    return 0;
}
