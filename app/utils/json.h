#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace vesk {

// The JSON document type of the application logic: keeps member order as written (records'
// toJson, the tunnel configuration) and tells integers from reals.
using Json = nlohmann::ordered_json;

// Arrays and objects nested deeper than this are refused: no answer or stored copy of this
// application comes near it, and everything that walks a document (its text form, the
// conversion for QML) recurses once per level.
inline constexpr int kMaxJsonDepth = 64;

// Parses a whole JSON document from outside the program (a backend answer, a stored copy).
// Raises Json::parse_error for malformed text and for nesting deeper than kMaxJsonDepth; the
// depth is checked while reading, before the deep part is built.
Json parseBoundedJson(std::string_view text);

}  // namespace vesk
