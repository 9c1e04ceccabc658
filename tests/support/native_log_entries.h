#pragma once

#include <string>
#include <vector>

namespace vesk::testing {

// The messages in a native log file, one per line, without their timestamps.
std::vector<std::string> NativeLogLines(const std::string& logFile);

}  // namespace vesk::testing
