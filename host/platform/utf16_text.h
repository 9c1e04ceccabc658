#pragma once

#include <string>
#include <string_view>

namespace vesk::platform {

// Conversions between UTF-8 and UTF-16. Malformed input never fails: each bad sequence (an
// invalid byte, a truncated sequence, a lone surrogate) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace vesk::platform
