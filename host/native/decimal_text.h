#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vesk::host {

// Reads a decimal integer at the start of `text` the way strtol does: leading white space and
// one sign are allowed and reading stops at the first non-digit. None when there is no digit
// or the number does not fit 32 bits.
std::optional<int32_t> ParseLeadingInt32(std::string_view text);

}  // namespace vesk::host
