/*
 * Keeps records and their keys in two parallel sequences, where index i of each belongs to the
 * record at position i+1; every change settles the key first, so a failure leaves both untouched,
 * and only then changes the record sequence to match.
 */
#include "app/store/Alarms.h"

namespace store {

AlarmsStatus Alarms::Add(const QString& AlarmName, const QString& AlarmDescription, const QString& AlarmType,
                         const QString& AlarmTime, const QString& AlarmNotify, const QString& AlarmID,
                         AlarmPtr* added)
{
    return Add(Alarm(AlarmName, AlarmDescription, AlarmType, AlarmTime, AlarmNotify), AlarmID, added);
}

AlarmsStatus Alarms::Add(Alarm fields, const QString& AlarmID, AlarmPtr* added)
{
    // A record without an ID still takes a key slot, keeping the two sequences the same length.
    if (AlarmID.isEmpty())
        m_keys.appendUnkeyed();
    else if (!m_keys.append(AlarmID))
        return AlarmsStatus::DuplicateKey;
    auto record = std::make_shared<Alarm>(std::move(fields));
    m_records.push_back(record);
    if (added)
        *added = std::move(record);
    return AlarmsStatus::Ok;
}

AlarmsStatus Alarms::AddUnderNameKey(Alarm fields, KeyIndex::PreparedKey key)
{
    // The key is filed before fields is moved into the record, so a duplicate drops the record and
    // changes nothing.
    if (!m_keys.appendPrefixed(kNameKeyHead, fields.nameRef(), key))
        return AlarmsStatus::DuplicateKey;
    m_records.push_back(std::make_shared<Alarm>(std::move(fields)));
    return AlarmsStatus::Ok;
}

AlarmsStatus Alarms::AddUnderNameKey(Alarm fields, AlarmPtr* added)
{
    if (!m_keys.appendPrefixed(kNameKeyHead, fields.nameRef()))
        return AlarmsStatus::DuplicateKey;
    auto record = std::make_shared<Alarm>(std::move(fields));
    m_records.push_back(record);
    if (added)
        *added = std::move(record);
    return AlarmsStatus::Ok;
}

AlarmPtr Alarms::Item(qsizetype vntIndexKey) const
{
    // Positions count from 1: position 1 is m_records[0], and 0 or Count+1 give null.
    if (vntIndexKey < 1 || vntIndexKey > static_cast<qsizetype>(m_records.size()))
        return nullptr;
    return m_records[static_cast<size_t>(vntIndexKey - 1)];
}

AlarmPtr Alarms::Item(const QString& vntIndexKey) const
{
    const qsizetype index = m_keys.find(vntIndexKey);
    return index < 0 ? nullptr : m_records[static_cast<size_t>(index)];
}

AlarmsStatus Alarms::ReplaceUnderNameKey(qsizetype position, Alarm fields)
{
    if (position < 1 || position > static_cast<qsizetype>(m_records.size()))
        return AlarmsStatus::NoSuchElement;
    if (!m_keys.replaceAt(position - 1, reminderKey(fields.AlarmName())))
        return AlarmsStatus::DuplicateKey;
    // The former record leaves the collection, but holders of its pointer from Item keep it alive
    // unchanged.
    m_records[static_cast<size_t>(position - 1)] = std::make_shared<Alarm>(std::move(fields));
    return AlarmsStatus::Ok;
}

AlarmsStatus Alarms::Remove(qsizetype vntIndexKey)
{
    if (vntIndexKey < 1 || vntIndexKey > static_cast<qsizetype>(m_records.size()))
        return AlarmsStatus::NoSuchElement;
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(vntIndexKey - 1));
    // Removing the key at the same index shifts both sequences alike, so later records keep their
    // keys, one position lower.
    m_keys.removeAt(vntIndexKey - 1);
    return AlarmsStatus::Ok;
}

AlarmsStatus Alarms::Remove(const QString& vntIndexKey)
{
    const qsizetype position = positionOf(vntIndexKey);
    if (position == 0)
        return AlarmsStatus::NoSuchElement;
    return Remove(position);
}

bool Alarms::containsKey(const QString& key) const
{
    return m_keys.find(key) >= 0;
}

qsizetype Alarms::positionOf(const QString& key) const
{
    // find gives -1 when the key is absent, so the result is 0 then and the position from 1
    // otherwise.
    return m_keys.find(key) + 1;
}

void Alarms::squeeze()
{
    m_records.shrink_to_fit();
    m_keys.squeeze();
}

void Alarms::reserve(qsizetype count)
{
    m_records.reserve(static_cast<size_t>(count));
    m_keys.reserve(count);
}

} // namespace store
