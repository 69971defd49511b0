/*
 * Keeps three structures in step: the providers, a parallel list of each position's folded key,
 * and a hash from folded key to position from 0. Add files the key before appending; removal drops
 * the key, erases both lists at the same position, then shifts down every filed position after it.
 */
#include "app/remote/CellServers.h"

namespace remote {

bool CellServers::Add(const QString& ServerName, const QString& ServerAddress, const QString& sKey)
{
    QString key;
    if (!sKey.isEmpty()) {
        key = fold(sKey);
        if (m_indexByKey.contains(key))
            return false;
        // The size before the append is the position the new provider is about to take.
        m_indexByKey.insert(key, m_servers.size());
    }
    m_servers.emplace_back(ServerName, ServerAddress);
    // An empty key is stored too, so m_keys stays as long as m_servers.
    m_keys.push_back(key);
    return true;
}

const CellServer* CellServers::Item(qsizetype vntIndexKey) const
{
    // Zero, negatives and anything past Count() give null.
    if (vntIndexKey < 1 || vntIndexKey > static_cast<qsizetype>(m_servers.size()))
        return nullptr;
    return &m_servers[static_cast<size_t>(vntIndexKey - 1)];
}

const CellServer* CellServers::Item(const QString& vntIndexKey) const
{
    const auto found = m_indexByKey.constFind(fold(vntIndexKey));
    return found == m_indexByKey.cend() ? nullptr : &m_servers[found.value()];
}

bool CellServers::Remove(qsizetype vntIndexKey)
{
    if (vntIndexKey < 1 || vntIndexKey > static_cast<qsizetype>(m_servers.size()))
        return false;
    removeAt(static_cast<size_t>(vntIndexKey - 1));
    return true;
}

bool CellServers::Remove(const QString& vntIndexKey)
{
    const auto found = m_indexByKey.constFind(fold(vntIndexKey));
    if (found == m_indexByKey.cend())
        return false;
    removeAt(found.value());
    return true;
}

void CellServers::removeAt(size_t index)
{
    if (!m_keys[index].isEmpty())
        m_indexByKey.remove(m_keys[index]);
    m_servers.erase(m_servers.begin() + static_cast<std::ptrdiff_t>(index));
    m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(index));
    // The lists are a few dozen providers long: the positions after the gap are renumbered.
    for (auto it = m_indexByKey.begin(); it != m_indexByKey.end(); ++it) {
        // Removing position 1 of three turns a filed 2 into 1 and leaves 0 alone.
        if (it.value() > index)
            --it.value();
    }
}

} // namespace remote
