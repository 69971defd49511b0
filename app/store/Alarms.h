#pragma once

#include "app/store/Alarm.h"
#include "app/store/KeyIndex.h"

#include <vector>

namespace store {

// The outcome of a change to the collection. A failed change changes nothing.
enum class AlarmsStatus
{
    Ok,
    DuplicateKey,  // a record is already filed under that key (names equal without regard to case)
    NoSuchElement, // no record under that key, or a position outside 1 to Count
};

// The keyed, ordered collection of reminders. Positions run from 1 to Count; keys are compared
// without regard to letter case. Look-ups by position and by key take constant time on average.
// Records are shared: Item hands out the stored record itself.
class Alarms
{
public:
    Alarms() = default;
    Alarms(const Alarms&) = delete;
    Alarms& operator=(const Alarms&) = delete;

    // Makes a new record from the five texts and appends it, under AlarmID when that is not empty.
    // On DuplicateKey the new record is dropped. The new record is handed out through `added`.
    AlarmsStatus Add(const QString& AlarmName, const QString& AlarmDescription, const QString& AlarmType,
                     const QString& AlarmTime, const QString& AlarmNotify, const QString& AlarmID = QString(),
                     AlarmPtr* added = nullptr);
    AlarmsStatus Add(Alarm fields, const QString& AlarmID, AlarmPtr* added = nullptr);
    // Add under the key "k" followed by the record's name, as the program files every reminder,
    // without making the key's text.
    AlarmsStatus AddUnderNameKey(Alarm fields, AlarmPtr* added = nullptr);
    // The same with the key made ready by prepareNameKey from the record's name beforehand, which
    // lets a long run of additions overlap each look-up with the work before it.
    KeyIndex::PreparedKey prepareNameKey(CompactText::TextRef name) const
    {
        return m_keys.preparePrefixed(kNameKeyHead, name);
    }
    AlarmsStatus AddUnderNameKey(Alarm fields, KeyIndex::PreparedKey key);

    // The record at a position (from 1), or null when there is no such element.
    AlarmPtr Item(qsizetype vntIndexKey) const;
    // The record filed under a key, or null when there is no such element.
    AlarmPtr Item(const QString& vntIndexKey) const;

    qint32 Count() const { return static_cast<qint32>(m_records.size()); }

    // Puts a new record in the place of the one at a position (from 1), filed under "k" followed by
    // its name. DuplicateKey when another record is filed under that key; the former record is then
    // kept.
    AlarmsStatus ReplaceUnderNameKey(qsizetype position, Alarm fields);

    AlarmsStatus Remove(qsizetype vntIndexKey);
    AlarmsStatus Remove(const QString& vntIndexKey);

    bool containsKey(const QString& key) const;
    // The position (from 1) of the record filed under a key, or 0.
    qsizetype positionOf(const QString& key) const;

    void reserve(qsizetype count);
    // Gives back room reserved beyond what is used.
    void squeeze();

    class const_iterator
    {
    public:
        using Inner = std::vector<AlarmPtr>::const_iterator;
        explicit const_iterator(Inner it) : m_it(it) {}
        const AlarmPtr& operator*() const { return *m_it; }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        Inner m_it;
    };
    // NewEnum: walks the records in order.
    const_iterator begin() const { return const_iterator(m_records.begin()); }
    const_iterator end() const { return const_iterator(m_records.end()); }

private:
    static constexpr QChar kNameKeyHead = QLatin1Char('k');
    std::vector<AlarmPtr> m_records;
    KeyIndex m_keys; // the key of each position
};

} // namespace store
