#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/json.h"

namespace vesk::backend {

// Instants are kept as whole seconds since the Unix epoch and shown as ISO 8601 UTC texts
// ("2025-03-01T14:05:09Z").
class Timestamp {
public:
    static std::int64_t now();
    static std::string format(std::int64_t seconds);
    // The text, or null when there is no instant.
    static Json toJson(const std::optional<std::int64_t>& seconds);
    // Accepts a date, or a date and time with optional seconds, fraction and zone
    // ("Z" or +hh:mm); a time without a zone is taken as UTC.
    static std::optional<std::int64_t> parse(std::string_view text);
    // The end of one billing period that starts at `start`: "day", "week", "month", "year".
    // None for an interval without an end (an empty one, e.g. the free plan).
    static std::optional<std::int64_t> addInterval(std::int64_t start, std::string_view interval);
    static bool isKnownInterval(std::string_view interval);
};

}  // namespace vesk::backend
