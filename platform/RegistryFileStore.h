#pragma once

#include "platform/Registry.h"

#include <QJsonObject>
#include <QString>
#include <functional>

namespace platform {

// The registry of one hive kept in one JSON file:
//   { "Software\\Keldro\\Reminder": { "ShowInfo": { "type": 1, "data": "False\u0000" } } }
// Writes replace the file atomically and are serialised between processes with a lock file, so
// two processes writing at once lose no value. A file that cannot be parsed reads as empty and is
// set aside under a ".damaged" name before the first write replaces it.
class RegistryFileStore
{
public:
    explicit RegistryFileStore(QString filePath, bool writable = true);

    // The store of a hive in its standard place: the current user's in the user's configuration
    // folder (read-write), the machine's in the system configuration folders (read-only).
    static RegistryFileStore forHive(Hive hive);

    QString filePath() const { return m_filePath; }

    std::optional<RegistryValue> queryValue(const QString& keyPath, const QString& valueName) const;
    bool keyExists(const QString& keyPath) const;
    bool setValue(const QString& keyPath, const QString& valueName, const RegistryValue& value);
    bool deleteValue(const QString& keyPath, const QString& valueName);
    bool deleteKeyTree(const QString& keyPath);

private:
    QJsonObject read(bool* damaged = nullptr) const;
    // Reads, changes and writes the store under the inter-process lock.
    bool modify(const std::function<bool(QJsonObject&)>& change);

    QString m_filePath;
    bool m_writable;
};

} // namespace platform
