#include "host/platform/elevated_relaunch.h"

#include <windows.h>

#include <shellapi.h>

namespace vesk::platform {

int RelaunchElevated(int, char**) {
    wchar_t program[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    // A truncated path would start some other file, or none.
    if (length == 0 || length >= MAX_PATH)
        return 1;
    const HINSTANCE result =
        ::ShellExecuteW(nullptr, L"runas", program, ::GetCommandLineW(), nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32 ? 0 : 1;
}

}  // namespace vesk::platform
