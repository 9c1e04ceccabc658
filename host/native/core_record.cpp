/*
 * Keeps the core's record as a JSON object with three members, all of which must be present and of
 * a fitting kind for a load to succeed.
 */
#include "host/native/core_record.h"

#include <nlohmann/json.hpp>

#include "host/platform/file_access.h"

namespace vesk::host {

std::optional<CoreRecord> CoreRecord::Load(const std::string& path) {
    std::optional<std::string> text = platform::ReadWholeFile(path, platform::FileOpening::ReadOwn);
    if (!text)
        return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value instead of a throw; at()
    // then raises a type error on it, which the catch below turns into none, just as for a missing
    // member.
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    try {
        CoreRecord record;
        record.processId = document.at("processId").get<int64_t>();
        record.startTime = document.at("startTime").get<uint64_t>();
        record.configPath = document.at("configPath").get<std::string>();
        return record;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

bool CoreRecord::Save(const std::string& path) const {
    nlohmann::json document = {
        {"processId", processId}, {"startTime", startTime}, {"configPath", configPath}};
    return platform::WriteWholeFile(path, document.dump());
}

}  // namespace vesk::host
