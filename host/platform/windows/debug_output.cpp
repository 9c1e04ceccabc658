/*
 * Passes text to the Windows debug output, widened for the wide-character call.
 */
#include "host/platform/debug_output.h"

#include <windows.h>

#include "host/platform/windows/wide_text.h"

namespace vesk::platform {

void WriteDebugOutput(const std::string& text) {
    ::OutputDebugStringW(Widen(text).c_str());
}

}  // namespace vesk::platform
