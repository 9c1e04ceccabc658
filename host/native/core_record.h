#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vesk::host {

// Which tunnel core this host launched, kept in a small file beside the configuration so that
// a host started after a crash can find the core that is still running and take it over.
struct CoreRecord {
    static constexpr char kFileName[] = "xray_core_process.json";

    int64_t processId = 0;
    uint64_t startTime = 0;
    std::string configPath;

    // None when the file is missing or not a record.
    static std::optional<CoreRecord> Load(const std::string& path);
    bool Save(const std::string& path) const;
};

}  // namespace vesk::host
