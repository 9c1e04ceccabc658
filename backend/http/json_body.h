#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/json.h"

namespace vesk::backend {

// A request body that must be a JSON object, with typed reads. Every wrong input (not JSON,
// not an object, a missing field, a value of another type, out of range) raises a 422 with a
// message naming the field; nothing else can escape from here.
class JsonBody {
public:
    // An empty body counts as an empty object.
    static JsonBody parse(const std::string& text);

    bool has(std::string_view key) const;      // present and not null
    bool present(std::string_view key) const;  // present, null included

    std::string requiredString(std::string_view key, std::size_t maxLength = 255) const;
    // Absent or null gives none.
    std::optional<std::string> optionalString(std::string_view key,
                                              std::size_t maxLength = 255) const;
    std::int64_t requiredInteger(std::string_view key, std::int64_t min, std::int64_t max) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key, std::int64_t min,
                                                std::int64_t max) const;
    std::optional<bool> optionalBoolean(std::string_view key) const;

private:
    explicit JsonBody(Json object) : object_(std::move(object)) {}
    const Json* find(std::string_view key) const;

    Json object_;
};

}  // namespace vesk::backend
