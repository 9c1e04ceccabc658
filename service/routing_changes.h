#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "service/direct_traffic_mark.h"

namespace vesk::service {

// A policy rule: traffic of `family` to `destination` (every destination when empty), and
// only traffic carrying the firewall mark `fwmark` when that is not 0, and only to port
// `port` when that is not 0, is looked up in `table`, or refused as unreachable.
struct RuleChange {
    int family = 0;  // AF_INET or AF_INET6
    uint32_t priority = 0;
    std::string destination;
    bool unreachable = false;
    uint32_t table = 0;
    uint32_t fwmark = 0;
    uint16_t port = 0;

    bool operator==(const RuleChange&) const = default;
};

// A default route of `family` in `table` through the network device `device`.
struct RouteChange {
    int family = 0;
    uint32_t table = 0;
    std::string device;

    bool operator==(const RouteChange&) const = default;
};

using RoutingChange = std::variant<RuleChange, RouteChange>;

// Everything one "start" added, in the order it was added (removal runs in reverse).
struct TunnelRouting {
    std::string host;
    std::vector<RoutingChange> changes;
};

// Where the tunnel's routing lives: a routing table of its own and three rule priorities from
// `priority` on, ahead of the main table's rule (32766). `directMark` marks the core's own
// direct connections (0: none are told apart).
struct RoutingLayout {
    std::string device = "vesk_vpn0";
    uint32_t table = 30309;
    uint32_t priority = 10900;
    uint32_t directMark = kDirectTrafficMark;
};

struct IpAddress {
    int family = 0;
    std::string text;  // "203.0.113.7", "2001:db8::7"
};

// The routing of a whole-traffic tunnel whose core connects to `server`:
//   priority-1   IPv6 DNS (port 53) to link-local addresses: unreachable, so that a resolver
//                on the link is not asked past the tunnel (the system asks its others, whose
//                queries the tunnel carries);
//   priority     to each server address (and IPv6 link-local), and for both families what
//                carries the direct mark: the main table, so the core's own connections keep
//                the physical route;
//   priority+1   IPv4: the tunnel's table, whose default route goes through the device;
//   priority+2   IPv4 and IPv6: unreachable.
// The last rule is the kill switch: when the device disappears its route goes with it and
// traffic meets the unreachable rule instead of the main table's default route. IPv6 has no
// route into the tunnel (the core carries IPv4), so it is refused rather than leaking.
// Ordered so that the kill switch is in place before anything is routed into the device.
TunnelRouting PlanTunnelRouting(const std::string& host, const std::vector<IpAddress>& server,
                                const RoutingLayout& layout);

nlohmann::json ToJson(const TunnelRouting& routing);
// Null when the document is not a recorded tunnel.
std::optional<TunnelRouting> TunnelRoutingFromJson(const nlohmann::json& document);

// "rule 10900 ipv4 to 203.0.113.7/32 lookup 254", for the log.
std::string Describe(const RoutingChange& change);

}  // namespace vesk::service
