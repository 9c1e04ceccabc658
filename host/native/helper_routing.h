#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/native/helper_pipe_client.h"

namespace vesk::host {

// Relays the application's actions to the privileged service and remembers the server host
// whose "start" the service carried out and no "stop" has taken back yet. The service keeps
// that routing and its kill switch until told otherwise, even after the core has gone; so
// when this host goes away it sends that "stop" itself, and quitting the client leaves the
// network as it was before connecting. The host is also kept in a small file, so that a host
// started after a crash, which takes the running tunnel over, takes this duty over too. Used
// from one thread at a time.
class HelperRouting {
public:
    static constexpr char kRecordFileName[] = "service_routing_host";

    // The record lives in `folder`, the host's own.
    HelperRouting(std::string endpoint, const std::string& folder);
    // Takes back a routing still in place, waiting at most as long as any request may.
    ~HelperRouting();

    HelperRouting(const HelperRouting&) = delete;
    HelperRouting& operator=(const HelperRouting&) = delete;

    // As RunHelperAction, on this service.
    HelperResult Run(const std::string& action, const std::string& serverHost, int32_t timeoutMs);
    // The host of the "start" still in place as far as this host knows; none after a "stop".
    const std::optional<std::string>& StartedHost() const { return startedHost_; }

private:
    std::string endpoint_;
    std::string recordPath_;
    std::optional<std::string> startedHost_;
};

}  // namespace vesk::host
