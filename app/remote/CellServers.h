#pragma once

#include "app/remote/CellServer.h"

#include <QHash>
#include <QString>
#include <vector>

namespace remote {

// The cell service providers in the order they were added, each optionally filed under a key.
// Keys are unique and compared without regard to letter case.
class CellServers
{
public:
    // Appends a provider, under sKey when that is not empty. False, adding nothing, when the key is
    // already filed.
    bool Add(const QString& ServerName, const QString& ServerAddress, const QString& sKey = QString());

    // By position (from 1) or by key; null when there is no such provider.
    const CellServer* Item(qsizetype vntIndexKey) const;
    const CellServer* Item(const QString& vntIndexKey) const;

    qint32 Count() const { return static_cast<qint32>(m_servers.size()); }

    // False when there is no such provider.
    bool Remove(qsizetype vntIndexKey);
    bool Remove(const QString& vntIndexKey);

    // NewEnum: the providers in order.
    std::vector<CellServer>::const_iterator begin() const { return m_servers.begin(); }
    std::vector<CellServer>::const_iterator end() const { return m_servers.end(); }

private:
    static QString fold(const QString& key) { return key.toCaseFolded(); }
    void removeAt(size_t index);

    std::vector<CellServer> m_servers;
    std::vector<QString> m_keys;         // the folded key of each position, empty when none
    QHash<QString, size_t> m_indexByKey; // folded key -> index (from 0)
};

} // namespace remote
