#pragma once

#include <nlohmann/json.hpp>

namespace vesk::backend {

// Answers keep their members in the order they are written.
using Json = nlohmann::ordered_json;

}  // namespace vesk::backend
