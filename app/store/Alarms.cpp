#include "app/store/Alarms.h"

namespace store {

AlarmsStatus Alarms::Add(const QString& AlarmName, const QString& AlarmDescription, const QString& AlarmType,
                         const QString& AlarmTime, const QString& AlarmNotify, const QString& AlarmID,
                         AlarmPtr* added)
{
    return Add(Alarm(AlarmName, AlarmDescription, AlarmType, AlarmTime, AlarmNotify), AlarmID, added);
}

AlarmsStatus Alarms::Add(const Alarm& fields, const QString& AlarmID, AlarmPtr* added)
{
    QString folded;
    if (!AlarmID.isEmpty()) {
        folded = foldKey(AlarmID);
        if (m_indexByKey.contains(folded))
            return AlarmsStatus::DuplicateKey;
        m_indexByKey.insert(folded, static_cast<qsizetype>(m_records.size()));
    }
    auto record = std::make_shared<Alarm>(fields);
    m_records.push_back(record);
    m_entries.push_back(std::move(folded));
    if (added)
        *added = std::move(record);
    return AlarmsStatus::Ok;
}

AlarmPtr Alarms::Item(qsizetype vntIndexKey) const
{
    if (vntIndexKey < 1 || vntIndexKey > static_cast<qsizetype>(m_records.size()))
        return nullptr;
    return m_records[static_cast<size_t>(vntIndexKey - 1)];
}

AlarmPtr Alarms::Item(const QString& vntIndexKey) const
{
    const auto it = m_indexByKey.constFind(foldKey(vntIndexKey));
    if (it == m_indexByKey.cend())
        return nullptr;
    return m_records[static_cast<size_t>(*it)];
}

AlarmsStatus Alarms::Remove(qsizetype vntIndexKey)
{
    if (vntIndexKey < 1 || vntIndexKey > static_cast<qsizetype>(m_records.size()))
        return AlarmsStatus::NoSuchElement;
    const auto index = static_cast<size_t>(vntIndexKey - 1);
    if (!m_entries[index].isEmpty())
        m_indexByKey.remove(m_entries[index]);
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(index));
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    reindexFrom(static_cast<qsizetype>(index));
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
    return m_indexByKey.contains(foldKey(key));
}

qsizetype Alarms::positionOf(const QString& key) const
{
    const auto it = m_indexByKey.constFind(foldKey(key));
    return it == m_indexByKey.cend() ? 0 : *it + 1;
}

void Alarms::reserve(qsizetype count)
{
    m_records.reserve(static_cast<size_t>(count));
    m_entries.reserve(static_cast<size_t>(count));
    m_indexByKey.reserve(count);
}

void Alarms::reindexFrom(qsizetype index)
{
    for (auto i = static_cast<size_t>(index); i < m_entries.size(); ++i) {
        if (!m_entries[i].isEmpty())
            m_indexByKey[m_entries[i]] = static_cast<qsizetype>(i);
    }
}

} // namespace store
