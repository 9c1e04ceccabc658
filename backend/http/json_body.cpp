/*
 * Turns request text into a JSON object and reads typed fields from it. parse() is the way in from
 * text, and it lets only an object through. The typed reads share find(), which treats null like a
 * missing key, and each required read builds on its optional counterpart, so type and limit checks
 * come before the check for absence. Failed checks leave as a 422 HttpError.
 */
#include "http/json_body.h"

#include <limits>

#include "http/http_error.h"

namespace vesk::backend {

namespace {

// Deep nesting is never a real request; refuse it before it costs anything.
constexpr int kMaxDepth = 32;

std::string field(std::string_view key) {
    return "The " + std::string(key) + " field";
}

}  // namespace

JsonBody JsonBody::parse(const std::string& text) {
    // A blank body becomes an empty object, so the error a client sees then names the first
    // missing required field rather than a JSON syntax problem.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        return JsonBody(Json::object());
    }
    // Kept apart from the parse result, because a discarded value alone cannot tell excessive
    // depth from bad syntax.
    bool tooDeep = false;
    // The parser reports the outermost container at depth 0, so a 34th container nested inside the
    // others starts at depth 33 and is refused.
    const Json::parser_callback_t limitDepth = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxDepth) {
            tooDeep = true;
        }
        // Once the limit is passed, later events are rejected too, so nothing more is stored.
        return !tooDeep;
    };
    Json value = Json::parse(text, limitDepth, /*allow_exceptions=*/false);
    // Must come before the is_discarded() test: rejecting events also discards the result, and
    // valid but deep JSON would be reported as invalid.
    if (tooDeep) {
        throw HttpError::invalid("The request body is nested too deeply.");
    }
    if (value.is_discarded()) {
        throw HttpError::invalid("The request body must be valid JSON.");
    }
    if (!value.is_object()) {
        throw HttpError::invalid("The request body must be a JSON object.");
    }
    return JsonBody(std::move(value));
}

// The pointer refers into object_ and is good only as long as this JsonBody lives.
const Json* JsonBody::find(std::string_view key) const {
    const auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

bool JsonBody::has(std::string_view key) const {
    return find(key) != nullptr;
}

// Tells an explicit null from a missing key, which the optional reads both report as none.
bool JsonBody::present(std::string_view key) const {
    return object_.contains(key);
}

std::optional<std::string> JsonBody::optionalString(std::string_view key,
                                                    std::size_t maxLength) const {
    const Json* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw HttpError::invalid(field(key) + " must be a string.");
    }
    const auto& text = value->get_ref<const std::string&>();
    // PostgreSQL text cannot hold one, and SQLite would: refused, so both store the same.
    if (text.find('\0') != std::string::npos) {
        throw HttpError::invalid(field(key) + " must not contain a NUL character.");
    }
    if (text.size() > maxLength) {
        throw HttpError::invalid(field(key) + " must not be longer than " +
                                 std::to_string(maxLength) + " characters.");
    }
    return text;
}

std::string JsonBody::requiredString(std::string_view key, std::size_t maxLength) const {
    auto text = optionalString(key, maxLength);
    // A string of blanks counts as missing, but an accepted one is returned untrimmed: " a " keeps
    // its spaces.
    if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) {
        throw HttpError::invalid(field(key) + " is required.");
    }
    return *text;
}

std::optional<std::int64_t> JsonBody::optionalInteger(std::string_view key, std::int64_t min,
                                                      std::int64_t max) const {
    const Json* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    // The library keeps non-negative integers as unsigned. 9223372036854775808 is one above the
    // signed maximum and would turn negative in the conversion below, so it is stopped before the
    // range check. A number written as 1.0 is a float and is refused too.
    const bool fitsSigned =
        value->is_number_integer() &&
        (!value->is_number_unsigned() ||
         value->get<std::uint64_t>() <=
             static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    if (!fitsSigned) {
        throw HttpError::invalid(field(key) + " must be an integer.");
    }
    const auto number = value->get<std::int64_t>();
    if (number < min || number > max) {
        throw HttpError::invalid(field(key) + " must be between " + std::to_string(min) + " and " +
                                 std::to_string(max) + ".");
    }
    return number;
}

std::int64_t JsonBody::requiredInteger(std::string_view key, std::int64_t min,
                                       std::int64_t max) const {
    auto number = optionalInteger(key, min, max);
    if (!number) {
        throw HttpError::invalid(field(key) + " is required.");
    }
    return *number;
}

std::optional<bool> JsonBody::optionalBoolean(std::string_view key) const {
    const Json* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    // No conversion takes place: 1 and "true" are refused.
    if (!value->is_boolean()) {
        throw HttpError::invalid(field(key) + " must be true or false.");
    }
    return value->get<bool>();
}

}  // namespace vesk::backend
