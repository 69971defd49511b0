/*
 * Finds the file that holds this code from the module containing a local function's address,
 * without adding a reference to that module.
 */
#include "alerts/ModulePath.h"

#include <windows.h>

namespace dorlisk {
namespace {

void anchor() {}

} // namespace

QString modulePath()
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&anchor), &module))
        return {};
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(module, buffer, static_cast<DWORD>(std::size(buffer)));
    // A length that fills the buffer means the path was cut off, so it is refused.
    if (length == 0 || length >= std::size(buffer))
        return {};
    return QString::fromWCharArray(buffer, static_cast<int>(length));
}

} // namespace dorlisk
