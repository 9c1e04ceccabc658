#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vesk::host {

// The privileged service's answer to a tunnel core request.
struct CoreServiceAnswer {
    bool replied = false;  // false: the service could not be asked (`message` says why)
    bool ok = false;
    int32_t exitCode = -1;
    std::string message;
    bool running = false;                 // a core runs
    bool ownedByCaller = false;           // ... and it is this user's
    std::optional<int32_t> coreExitCode;  // a core that ended at once ended with this
    // Status only: whether the service holds the tunnel routing for this user; none from a
    // service that does not say.
    std::optional<bool> routingHeld;
};

// Asks the privileged service at `endpoint` to run, stop or report the tunnel core in its
// versioned request form: one UTF-8 JSON object each way (see the service's README section).
// The service keeps the core running when this host ends, and remembers whose it is.
class CoreServiceClient {
public:
    static constexpr int32_t kCoreAlreadyRunning = 15;
    static constexpr int32_t kOwnedByAnotherUser = 14;

    explicit CoreServiceClient(std::string endpoint) : endpoint_(std::move(endpoint)) {}

    // `configuration` is the built document the core runs on; `asCaller` has the core run as
    // this user instead of the service's system account (for rules that route the user's
    // programs, which the core can only see then).
    CoreServiceAnswer Start(const std::string& configuration, bool asCaller) const;
    CoreServiceAnswer Stop() const;
    CoreServiceAnswer Status() const;

private:
    CoreServiceAnswer Ask(const std::string& request, int32_t timeoutMs) const;

    std::string endpoint_;
};

}  // namespace vesk::host
