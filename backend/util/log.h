#pragma once

#include <string>
#include <string_view>

namespace vesk::backend {

// One line on standard error; lines from different threads never interleave. Callers keep
// secrets (passwords, tokens, checkout addresses) out of it. Parts of it come from clients (a
// decoded request path), so control characters and the backslash are written as \xNN: a
// client cannot end the line, start a forged one or send terminal escapes.
void logLine(const std::string& line);

// A line about a failure. The same line again and again (a database that is down, answering
// every request alike) is written once; the repeats are counted and written as
// "<line> … repeated N times" when another line comes or ten seconds have passed.
void logFailure(const std::string& line);

// `text` with every control character and backslash written as \xNN.
std::string escapedForLog(std::string_view text);

}  // namespace vesk::backend
