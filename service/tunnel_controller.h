#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "service/helper_protocol.h"
#include "service/route_netlink.h"
#include "service/routing_record.h"

namespace vesk::service {

// Carries out "start" and "stop": sends all traffic through the core's tunnel device (with
// the kill switch of PlanTunnelRouting) and takes exactly that back again. Every change is
// recorded before it is made, so that a run after a crash can take it back.
class TunnelController {
public:
    TunnelController(RouteNetlink& netlink, RoutingRecord record, RoutingLayout layout,
                     std::chrono::milliseconds deviceWait);

    // Takes back what an earlier run left (after a crash or a kill); false when some of it
    // could not be removed.
    bool RemoveLeftovers();

    // Routes all traffic through the tunnel, except to `host`. A start that replaces an earlier
    // one puts the new routing in place before it takes back what the old one alone had;
    // when it fails, the earlier routing stays (and the reply says so).
    HelperReply Start(const std::string& host);
    HelperReply Stop(const std::string& host);

private:
    // Removes the recorded changes in reverse order and then the record; the reason when
    // something stayed.
    std::optional<std::string> TakeBack(const TunnelRouting& routing);
    std::optional<std::string> Apply(const TunnelRouting& routing);
    // From the active `old` routing to `routing`, never without the kill switch.
    std::optional<std::string> Replace(const TunnelRouting& old, const TunnelRouting& routing);
    // Removes the changes in reverse order; the first failure.
    std::optional<std::string> Remove(const std::vector<RoutingChange>& changes);
    bool WaitForDevice();

    RouteNetlink& netlink_;
    RoutingRecord record_;
    RoutingLayout layout_;
    std::chrono::milliseconds deviceWait_;
    std::optional<TunnelRouting> active_;
};

}  // namespace vesk::service
