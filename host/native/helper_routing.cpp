#include "host/native/helper_routing.h"

namespace vesk::host {
namespace {

// The service's answer to a "stop" when there was nothing to take back.
constexpr int32_t kNothingStarted = 7;

}  // namespace

HelperRouting::HelperRouting(std::string endpoint) : endpoint_(std::move(endpoint)) {}

HelperRouting::~HelperRouting() {
    if (startedHost_)
        Run("stop", *startedHost_, timeoutMs_);
}

HelperResult HelperRouting::Run(const std::string& action, const std::string& serverHost,
                                int32_t timeoutMs) {
    HelperResult result = RunHelperAction(endpoint_, action, serverHost, timeoutMs);
    if (action == "start" && result.ok) {
        startedHost_ = serverHost;
        timeoutMs_ = timeoutMs;
    } else if (action == "stop" && (result.ok || result.exitCode == kNothingStarted)) {
        // The service holds one routing at a time: any stop it carried out took it back.
        startedHost_.reset();
    }
    return result;
}

}  // namespace vesk::host
