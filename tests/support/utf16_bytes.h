#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesk::testing {

// `text` as UTF-16LE bytes, as the helper protocol carries it.
inline std::vector<uint8_t> Utf16Le(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

}  // namespace vesk::testing
