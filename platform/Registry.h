#pragma once

#include <QString>
#include <optional>

namespace platform {

// The two hives the program uses, with the platform's predefined handle values.
enum class Hive : quint32
{
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
};

// Value types, with the platform's codes.
enum class RegistryType : quint32
{
    None = 0,
    Text = 1, // REG_SZ
    Binary = 3,
};

// One stored value. The data is kept as the characters the platform stores, terminator included:
// a text value written by the program is its text followed by one zero character.
struct RegistryValue
{
    RegistryType type = RegistryType::Text;
    QString data;
};

// A small per-user key/value store in the shape of the platform registry: key paths such as
// "Software\Keldro\Reminder" holding named values. Key paths and value names are compared without
// regard to case. Every call opens and closes the store; nothing is cached between calls.
// On Windows this is the real registry; elsewhere a file store per hive.
namespace Registry {

// The value, or nothing when the key or the value does not exist or the store cannot be read.
std::optional<RegistryValue> queryValue(Hive hive, const QString& keyPath, const QString& valueName);

bool keyExists(Hive hive, const QString& keyPath);

// Creates every missing key on the path, then writes the value. False when nothing was written.
bool setValue(Hive hive, const QString& keyPath, const QString& valueName, const RegistryValue& value);

// Removes one value. True when the value is gone afterwards (also when it never existed).
bool deleteValue(Hive hive, const QString& keyPath, const QString& valueName);

// Removes a key with all its values and subkeys. True when it is gone afterwards.
bool deleteKeyTree(Hive hive, const QString& keyPath);

} // namespace Registry
} // namespace platform
