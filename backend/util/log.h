#pragma once

#include <string>
#include <string_view>

namespace vesk::backend {

// One line on standard error; lines from different threads never interleave. Callers keep
// secrets (passwords, tokens, checkout addresses) out of it. Parts of it come from clients (a
// decoded request path), so control characters and the backslash are written as \xNN: a
// client cannot end the line, start a forged one or send terminal escapes.
void logLine(const std::string& line);

// `text` with every control character and backslash written as \xNN.
std::string escapedForLog(std::string_view text);

}  // namespace vesk::backend
