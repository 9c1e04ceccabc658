/*
 * Launches the programs that stand in for the core and the service, and reads back from files what
 * they saw. Both are looked up in the folder of the running test program. A StandinService starts
 * its program, waits for the ready file, and later parses the request record that program appends
 * to. The other process writes at its own pace, so readers here poll with WaitUntil or take only
 * finished lines.
 */
#include "tests/support/standins.h"

#include <gtest/gtest.h>

#include <random>

#include "host/native/v2ray_engine.h"
#include "host/platform/file_access.h"
#include "host/platform/paths.h"
#include "host/platform/process.h"

namespace vesk::testing {
namespace {

#ifdef _WIN32
std::string UniquePipeName() {
    static std::random_device random;
    return "\\\\.\\pipe\\vesk_test_" + std::to_string(random()) + "_" + std::to_string(random());
}
#endif

}  // namespace

std::string StandinCorePath() {
    return platform::JoinPath(platform::ExecutableFolder(),
                              std::string("vesk_standin_core") + platform::kExecutableSuffix);
}

std::string StandinServicePath() {
    return platform::JoinPath(platform::ExecutableFolder(),
                              std::string("vesk_standin_service") + platform::kExecutableSuffix);
}

std::string InstallStandinCore(const std::string& folder) {
    std::string core = platform::JoinPath(folder, host::kCoreName);
    // Without overwrite_existing, copy_file would throw when a test installs into the same folder
    // twice.
    std::filesystem::copy_file(PathFromUtf8(StandinCorePath()), PathFromUtf8(core),
                               std::filesystem::copy_options::overwrite_existing);
    return core;
}

nlohmann::json StandinCoreReport(const std::string& configFolder) {
    std::string path = platform::JoinPath(configFolder, "standin_core_seen.json");
    nlohmann::json report;
    // The file may be read while it is still being written: wait for a whole document.
    bool complete = WaitUntil([&] {
        // With exceptions off, parse gives a discarded value for a missing file (read as "") and
        // for half a document alike, so both simply lead to another try.
        report = nlohmann::json::parse(platform::ReadWholeFile(path).value_or(""), nullptr, false);
        return !report.is_discarded();
    });
    return complete ? report : nlohmann::json();
}

std::string UnusedHelperEndpoint(const TempFolder& folder) {
#ifdef _WIN32
    (void)folder;
    return UniquePipeName();
#else
    return folder.Path("nobody.sock");
#endif
}

StandinService::StandinService(std::vector<std::string> replies) : folder_("vesk-service") {
#ifdef _WIN32
    endpoint_ = UniquePipeName();
#else
    endpoint_ = folder_.Path("service.sock");
#endif
    // The order is the program's command line. It exits with 64 on fewer than four arguments, so
    // `replies` must hold at least one.
    std::vector<std::string> arguments{endpoint_, folder_.Path("requests.txt"),
                                       folder_.Path("ready")};
    arguments.insert(arguments.end(), replies.begin(), replies.end());
    uint32_t error = 0;
    process_ = platform::Process::Launch(StandinServicePath(), arguments, folder_.Path(), error);
    if (!process_) {
        // ADD_FAILURE records the failure without throwing, so the object lives on with a null
        // process_, which the destructor checks for.
        ADD_FAILURE() << "stand-in service did not start, error " << error;
        return;
    }
    if (!WaitUntil([&] { return platform::ReadWholeFile(folder_.Path("ready")).has_value(); }))
        ADD_FAILURE() << "stand-in service never became ready";
}

StandinService::~StandinService() {
    if (process_)
        process_->Terminate();
}

std::vector<std::vector<uint8_t>> StandinService::Requests() const {
    std::vector<std::vector<uint8_t>> requests;
    std::string record = platform::ReadWholeFile(folder_.Path("requests.txt")).value_or("");
    size_t begin = 0;
    // A last line without its newline is still being written and is left out. "0a1b" gives the
    // bytes 0x0a and 0x1b; "-", written when no request could be read, gives an empty entry.
    for (size_t end; (end = record.find('\n', begin)) != std::string::npos; begin = end + 1) {
        std::vector<uint8_t> bytes;
        for (size_t i = begin; i + 1 < end; i += 2)
            bytes.push_back(static_cast<uint8_t>(std::stoi(record.substr(i, 2), nullptr, 16)));
        requests.push_back(bytes);
    }
    return requests;
}

}  // namespace vesk::testing
