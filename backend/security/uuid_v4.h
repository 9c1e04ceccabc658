#pragma once

#include <string>

namespace vesk::backend {

// A random (version 4, RFC 4122 variant) UUID in its lower-case text form.
std::string makeUuidV4();

}  // namespace vesk::backend
