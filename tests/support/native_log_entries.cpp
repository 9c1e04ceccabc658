/*
 * Reads the whole log file and drops the leading timestamp from each line; a file that cannot be
 * read gives an empty list.
 */
#include "tests/support/native_log_entries.h"

#include <regex>
#include <sstream>

#include "host/platform/file_access.h"

namespace vesk::testing {

std::vector<std::string> NativeLogLines(const std::string& logFile) {
    // Anchored, so a stamp later in the line stays.
    static const std::regex stamp(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] )");
    std::istringstream text(platform::ReadWholeFile(logFile).value_or(""));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(std::regex_replace(line, stamp, ""));
    return lines;
}

}  // namespace vesk::testing
