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
// network as it was before connecting. Used from one thread at a time.
class HelperRouting {
public:
    explicit HelperRouting(std::string endpoint);
    // Takes back a routing still in place, waiting at most as long as any request may.
    ~HelperRouting();

    HelperRouting(const HelperRouting&) = delete;
    HelperRouting& operator=(const HelperRouting&) = delete;

    // As RunHelperAction, on this service.
    HelperResult Run(const std::string& action, const std::string& serverHost, int32_t timeoutMs);

private:
    std::string endpoint_;
    std::optional<std::string> startedHost_;
    int32_t timeoutMs_ = 0;  // the time the routing's own "start" was given
};

}  // namespace vesk::host
