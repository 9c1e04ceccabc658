#include "util/log.h"

#include <iostream>
#include <mutex>

namespace vesk::backend {

std::string escapedForLog(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            escaped += "\\x";
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xf];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void logLine(const std::string& line) {
    const std::string escaped = escapedForLog(line);
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::cerr << escaped << std::endl;
}

}  // namespace vesk::backend
