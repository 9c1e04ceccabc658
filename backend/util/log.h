#pragma once

#include <string>

namespace vesk::backend {

// One line on standard error; lines from different threads never interleave. Callers keep
// secrets (passwords, tokens, checkout addresses) out of it.
void logLine(const std::string& line);

}  // namespace vesk::backend
