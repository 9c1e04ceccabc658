#pragma once

#include <cstdint>
#include <limits>

namespace vesk::backend {

// Traffic counters and limits are bytes: a sum that would pass the largest value stays at it
// instead of wrapping round to a negative number (which would pass every limit check).
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

// The largest byte count or price an administrator may enter: far beyond any real value, and
// low enough that a few of them add up without reaching the limits of the integer type.
inline constexpr std::int64_t kMaxAdminValue = (std::int64_t{1} << 62) - 1;

}  // namespace vesk::backend
