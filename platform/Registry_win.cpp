/*
 * Wraps the Win32 registry calls behind queryValue, keyExists, setValue, deleteValue and
 * deleteKeyTree; each function that opens a key holds it in a KeyHandle, which closes it when the
 * function returns. Values travel as UTF-16 text. They are written byte for byte from the QString
 * and read back as UTF-16 code units, so a terminator stored with the text comes back as a
 * trailing null character.
 */
#include "platform/Registry.h"

#include <vector>
#include <windows.h>

namespace platform::Registry {
namespace {

// LocalMachine selects HKEY_LOCAL_MACHINE; every other Hive value selects HKEY_CURRENT_USER.
HKEY rootOf(Hive hive)
{
    return hive == Hive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// The pointer refers into the QString's own buffer, so it is valid only while that string lives;
// each call here passes it straight to the API.
const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

class KeyHandle
{
public:
    KeyHandle() = default;
    ~KeyHandle()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    HKEY* out() { return &m_key; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

} // namespace

std::optional<RegistryValue> queryValue(Hive hive, const QString& keyPath, const QString& valueName)
{
    KeyHandle key;
    if (RegOpenKeyExW(rootOf(hive), wide(keyPath), 0, KEY_READ, key.out()) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), wide(valueName), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // Two extra zero bytes pad the buffer beyond the reported size. For a stored "Other" plus
    // terminator, size is 12 and the buffer is 14 bytes; the text built from 12 / 2 = 6 code units
    // keeps the terminator.
    std::vector<BYTE> buffer(size + 2, 0);
    if (RegQueryValueExW(key.get(), wide(valueName), nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    RegistryValue value;
    value.type = static_cast<RegistryType>(type);
    value.data = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), size / 2);
    return value;
}

bool keyExists(Hive hive, const QString& keyPath)
{
    KeyHandle key;
    return RegOpenKeyExW(rootOf(hive), wide(keyPath), 0, KEY_READ, key.out()) == ERROR_SUCCESS;
}

bool setValue(Hive hive, const QString& keyPath, const QString& valueName, const RegistryValue& value)
{
    KeyHandle key;
    if (RegCreateKeyExW(rootOf(hive), wide(keyPath), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        key.out(), nullptr) != ERROR_SUCCESS)
        return false;
    // No terminator is appended here: callers that want one put QChar(0) at the end of data, and
    // the byte count then covers it.
    const auto bytes = static_cast<DWORD>(value.data.size() * sizeof(char16_t));
    return RegSetValueExW(key.get(), wide(valueName), 0, static_cast<DWORD>(value.type),
                          reinterpret_cast<const BYTE*>(value.data.utf16()), bytes) == ERROR_SUCCESS;
}

bool deleteValue(Hive hive, const QString& keyPath, const QString& valueName)
{
    KeyHandle key;
    // Any failure to open the key counts as nothing to delete, and a value already absent counts
    // as deleted too.
    if (RegOpenKeyExW(rootOf(hive), wide(keyPath), 0, KEY_SET_VALUE, key.out()) != ERROR_SUCCESS)
        return true;
    const LSTATUS status = RegDeleteValueW(key.get(), wide(valueName));
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool deleteKeyTree(Hive hive, const QString& keyPath)
{
    const LSTATUS status = RegDeleteTreeW(rootOf(hive), wide(keyPath));
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        return false;
    // Its result is ignored, so once the tree call has succeeded or found nothing, the function
    // reports success.
    RegDeleteKeyW(rootOf(hive), wide(keyPath));
    return true;
}

} // namespace platform::Registry
