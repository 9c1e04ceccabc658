#pragma once

#include <ctime>
#include <mutex>
#include <string>

namespace vesk::host {

// The host's own diagnostic log (runner_native.log): timestamped entries appended to a plain
// text file, each also copied live to the debug output.
class NativeLog {
public:
    static constexpr char kFileName[] = "runner_native.log";

    explicit NativeLog(std::string filePath);

    // Copies `message` and a line feed to the debug output, then appends one entry to the
    // file. The file is opened and closed per entry; when it cannot be written the entry is
    // lost without a report.
    void AppendNativeLog(const std::string& message);

    const std::string& FilePath() const { return filePath_; }

private:
    std::string filePath_;
    std::mutex mutex_;
};

// "[2025-03-07 09:05:03] message\n"
std::string FormatNativeLogEntry(const std::tm& localTime, const std::string& message);

}  // namespace vesk::host
