#pragma once

#include <string>

#include "host/platform/utf16_text.h"

namespace vesk::platform {

// Windows calls take UTF-16 as wchar_t.
inline std::wstring Widen(const std::string& text) {
    std::u16string units = Utf8ToUtf16(text);
    return std::wstring(units.begin(), units.end());
}

inline std::string Narrow(const std::wstring& text) {
    return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

}  // namespace vesk::platform
