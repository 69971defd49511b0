// The reminders file reader: any bytes load without harm, the short way through a document reads
// what the general reader reads, and what loads survives a save and a load.
#include "app/store/RemindersXml.h"
#include "fuzz/targets/FuzzCheck.h"

#include <QList>

using namespace store;

namespace {

QList<Alarm> records(const Alarms& alarms)
{
    QList<Alarm> result;
    for (const AlarmPtr& alarm : alarms)
        result << *alarm;
    return result;
}

bool allCarriable(const QList<Alarm>& list)
{
    for (const Alarm& a : list) {
        for (const QString& text :
             {a.AlarmName(), a.AlarmDescription(), a.AlarmType(), a.AlarmTime(), a.AlarmNotify()}) {
            if (!fuzz::carriable(text))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const RemindersXml::ReadResult first = RemindersXml::read(bytes);
    // A document in the written form is read without a tree; the result must be the tree's.
    const RemindersXml::ReadResult tree = RemindersXml::readTree(bytes);
    FUZZ_CHECK(first.wellFormed == tree.wellFormed && first.recognised == tree.recognised,
               "the short way judges a document as the tree does");
    FUZZ_CHECK(records(*first.alarms) == records(*tree.alarms), "the short way reads what the tree reads");
    FUZZ_CHECK(!first.recognised || first.wellFormed, "only a well-formed document is recognised");
    if (!first.recognised) {
        FUZZ_CHECK(first.alarms->Count() == 0, "an unrecognised document yields no reminders");
        return 0;
    }
    const QList<Alarm> loaded = records(*first.alarms);
    for (const Alarm& a : loaded)
        FUZZ_CHECK(first.alarms->Item(reminderKey(a.AlarmName())) != nullptr, "each record is under its key");

    // Save and load again: the same records, unless a text held characters no XML file can carry;
    // then a second round changes nothing more.
    const QByteArray saved = RemindersXml::write(*first.alarms);
    const RemindersXml::ReadResult second = RemindersXml::read(saved);
    FUZZ_CHECK(second.recognised, "a saved document reads back");
    const QList<Alarm> reloaded = records(*second.alarms);
    if (allCarriable(loaded)) {
        FUZZ_CHECK(reloaded == loaded, "a save and a load keep every text");
    } else {
        FUZZ_CHECK(reloaded.size() <= loaded.size(), "a save adds no records");
        const RemindersXml::ReadResult third = RemindersXml::read(RemindersXml::write(*second.alarms));
        FUZZ_CHECK(records(*third.alarms) == reloaded, "a second save and load change nothing");
    }
    return 0;
}
