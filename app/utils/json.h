#pragma once

#include <nlohmann/json.hpp>

namespace vesk {

// The JSON document type of the application logic: keeps member order as written (records'
// toJson, the tunnel configuration) and tells integers from reals.
using Json = nlohmann::ordered_json;

}  // namespace vesk
