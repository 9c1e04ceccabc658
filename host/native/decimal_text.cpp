/*
 * Parses a leading 32-bit decimal number by gathering its digits in 64 bits and applying the sign
 * last.
 */
#include "host/native/decimal_text.h"

#include <limits>

namespace vesk::host {

std::optional<int32_t> ParseLeadingInt32(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    size_t firstDigit = pos;
    int64_t magnitude = 0;
    // One above the largest int32_t, which is the magnitude of the smallest: "-2147483648" has to
    // pass the loop, while "2147483648" is turned down after it.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        // Checked at each digit, so a long run of digits stops before the 64-bit magnitude can
        // overflow.
        if (magnitude > kLimit)
            return std::nullopt;
    }
    if (pos == firstDigit)
        return std::nullopt;
    int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace vesk::host
