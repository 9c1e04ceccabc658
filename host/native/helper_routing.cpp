#include "host/native/helper_routing.h"

#include "host/platform/file_access.h"
#include "host/platform/paths.h"

namespace vesk::host {
namespace {

// The service's answer to a "stop" when there was nothing to take back.
constexpr int32_t kNothingStarted = 7;

}  // namespace

HelperRouting::HelperRouting(std::string endpoint, const std::string& folder)
    : endpoint_(std::move(endpoint)), recordPath_(platform::JoinPath(folder, kRecordFileName)) {
    std::optional<std::string> recorded =
        platform::ReadWholeFile(recordPath_, platform::FileOpening::ReadOwn);
    if (recorded && !recorded->empty())
        startedHost_ = *recorded;
}

HelperRouting::~HelperRouting() {
    if (startedHost_)
        Run("stop", *startedHost_, kDefaultHelperTimeoutMs);
}

HelperResult HelperRouting::Run(const std::string& action, const std::string& serverHost,
                                int32_t timeoutMs) {
    HelperResult result = RunHelperAction(endpoint_, action, serverHost, timeoutMs);
    if (action == "start" && result.ok) {
        startedHost_ = serverHost;
        platform::WriteWholeFile(recordPath_, serverHost, platform::FileOpening::ReplaceOwnerOnly);
    } else if (action == "stop" && (result.ok || result.exitCode == kNothingStarted)) {
        // The service holds one routing at a time: any stop it carried out took it back.
        startedHost_.reset();
        platform::RemoveFile(recordPath_);
    }
    return result;
}

}  // namespace vesk::host
