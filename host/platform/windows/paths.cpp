#include "host/platform/paths.h"

#include <windows.h>

#include <vector>

#include "host/platform/windows/wide_text.h"

namespace vesk::platform {

std::string ExecutablePath() {
    // Grow past MAX_PATH: installations under long folder names are legal.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return Narrow(std::wstring(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace vesk::platform
