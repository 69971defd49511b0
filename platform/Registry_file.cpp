/*
 * Implements the Registry calls with one JSON file per hive. The hive's store is built afresh on
 * every call, so the machine store's folder search is repeated each time and no state is kept
 * between calls.
 */
#include "platform/Registry.h"
#include "platform/RegistryFileStore.h"

namespace platform::Registry {

std::optional<RegistryValue> queryValue(Hive hive, const QString& keyPath, const QString& valueName)
{
    return RegistryFileStore::forHive(hive).queryValue(keyPath, valueName);
}

bool keyExists(Hive hive, const QString& keyPath)
{
    return RegistryFileStore::forHive(hive).keyExists(keyPath);
}

bool setValue(Hive hive, const QString& keyPath, const QString& valueName, const RegistryValue& value)
{
    return RegistryFileStore::forHive(hive).setValue(keyPath, valueName, value);
}

bool deleteValue(Hive hive, const QString& keyPath, const QString& valueName)
{
    return RegistryFileStore::forHive(hive).deleteValue(keyPath, valueName);
}

bool deleteKeyTree(Hive hive, const QString& keyPath)
{
    return RegistryFileStore::forHive(hive).deleteKeyTree(keyPath);
}

} // namespace platform::Registry
