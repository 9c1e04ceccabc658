/*
 * Reads the machine's GUID text from the registry as UTF-8, serving as both machine and device id,
 * with no value when the key or the text cannot be read.
 */
#include "host/platform/machine_id.h"

#include <windows.h>

#include "host/platform/windows/wide_text.h"

namespace vesk::platform {

std::optional<std::string> ReadMachineId() {
    HKEY key = nullptr;
    // The 64-bit view: a 32-bit build would otherwise read a redirected copy.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", 0,
                        KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t value[128] = {};
    // In bytes, as the registry call counts: 256 here, not 128.
    DWORD size = sizeof value;
    LSTATUS status =
        ::RegGetValueW(key, nullptr, L"MachineGuid", RRF_RT_REG_SZ, nullptr, value, &size);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return Narrow(value);
}

std::optional<std::string> ReadDeviceId() {
    return ReadMachineId();
}

}  // namespace vesk::platform
