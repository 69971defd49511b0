// The notification list reader: entries, their kinds and the SMS split of any text.
#include "app/store/NotifyList.h"
#include "fuzz/targets/FuzzCheck.h"

using namespace store;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fromUtf8 replaces invalid byte sequences, so every check below compares against the decoded
    // text rather than the raw bytes.
    const QString list = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList entries = NotifyList::entries(list);
    for (const QString& entry : entries) {
        FUZZ_CHECK(!entry.contains(QLatin1Char(';')), "an entry holds no separator");
        // The count of spaces must be below the length, so each entry needs at least one non-space
        // character. An empty entry fails because 0 < 0 is false.
        FUZZ_CHECK(entry.count(QLatin1Char(' ')) < entry.size(), "no entry is empty or only spaces");
        FUZZ_CHECK(list.contains(entry), "an entry is a piece of the list");
        const bool sound = NotifyList::isSoundFile(entry);
        FUZZ_CHECK((NotifyList::kindOf(entry) == NotifyList::EntryKind::SoundFile) == sound,
                   "kindOf agrees with isSoundFile");
        const NotifyList::SmsDestination sms = NotifyList::splitSmsDestination(entry);
        // The split is at the first @. For example, "555@a@b" gives number "555" and address
        // "a@b", and joining them with @ restores the entry.
        if (entry.contains(QLatin1Char('@')))
            FUZZ_CHECK(sms.number + QLatin1Char('@') + sms.providerAddress == entry,
                       "the split loses nothing");
        else
            FUZZ_CHECK(sms.number == entry && sms.providerAddress.isEmpty(), "no address without an @");
        FUZZ_CHECK(!sms.number.contains(QLatin1Char('@')), "the number ends at the first @");
    }
    const QString joined = NotifyList::join(entries);
    // Joining and reading again must give back the same entries. A third pass must then give the
    // same text, so a joined list is a fixed point of the pair.
    FUZZ_CHECK(NotifyList::entries(joined) == entries, "join then entries gives the same entries");
    FUZZ_CHECK(joined.isEmpty() || joined.endsWith(QLatin1Char(';')), "every entry is followed by ;");
    FUZZ_CHECK(NotifyList::join(NotifyList::entries(joined)) == joined, "a joined list is stable");
    return 0;
}
