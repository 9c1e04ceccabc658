/*
 * Works out which rules and routes a tunnel needs, and turns that list into JSON, back again, and
 * into log text. Everything here builds values only; the kernel is not touched. The order of
 * `changes` is part of the result: the JSON array keeps it, so a list read back can still be
 * undone in reverse.
 */
#include "service/routing_changes.h"

#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace vesk::service {
namespace {

using nlohmann::json;

std::string HostPrefix(const IpAddress& address) {
    return address.text + (address.family == AF_INET6 ? "/128" : "/32");
}

std::string FamilyName(int family) {
    return family == AF_INET6 ? "ipv6" : "ipv4";
}

// Comparing with a JSON value that is no string is simply false, so a number here gives null and
// does not throw.
std::optional<int> FamilyFromName(const json& name) {
    if (name == "ipv4")
        return AF_INET;
    if (name == "ipv6")
        return AF_INET6;
    return std::nullopt;
}

}  // namespace

TunnelRouting PlanTunnelRouting(const std::string& host, const std::vector<IpAddress>& server,
                                const RoutingLayout& layout) {
    TunnelRouting routing{host, {}};
    auto& changes = routing.changes;
    // The kernel tries lower numbers first. With the default layout these are 10900, 10901 and
    // 10902.
    const uint32_t exempt = layout.priority, tunnel = layout.priority + 1,
                   blocked = layout.priority + 2;
    changes.push_back(RuleChange{AF_INET, blocked, "", true, 0});
    changes.push_back(RuleChange{AF_INET6, blocked, "", true, 0});
    for (const IpAddress& address : server)
        changes.push_back(
            RuleChange{address.family, exempt, HostPrefix(address), false, RT_TABLE_MAIN});
    // Must be tried before the next rule, which would let these queries through to the main table:
    // 10899 against 10900. `layout.priority` must be at least 1, as the unsigned subtraction would
    // wrap at 0.
    changes.push_back(RuleChange{AF_INET6, exempt - 1, "fe80::/10", true, 0, 0, 53});
    // Without this the IPv6 unreachable rule would also refuse link-local traffic, which neighbour
    // discovery relies on.
    changes.push_back(RuleChange{AF_INET6, exempt, "fe80::/10", false, RT_TABLE_MAIN});
    // A rule with mark 0 and no destination would match everything and send it to the main table,
    // past the tunnel.
    if (layout.directMark != 0) {
        for (int family : {AF_INET, AF_INET6})
            changes.push_back(
                RuleChange{family, exempt, "", false, RT_TABLE_MAIN, layout.directMark});
    }
    // The route goes in before the rule that points at its table. If the route vanishes later, the
    // lookup in 10901 finds nothing and the kernel goes on to 10902.
    changes.push_back(RouteChange{AF_INET, layout.table, layout.device});
    changes.push_back(RuleChange{AF_INET, tunnel, "", false, layout.table});
    return routing;
}

json ToJson(const TunnelRouting& routing) {
    json changes = json::array();
    for (const RoutingChange& change : routing.changes) {
        if (const auto* rule = std::get_if<RuleChange>(&change)) {
            // Every field is written, also when 0 or empty. TunnelRoutingFromJson looks these keys
            // up by name, so both must change together.
            changes.push_back({{"kind", "rule"},
                               {"family", FamilyName(rule->family)},
                               {"priority", rule->priority},
                               {"destination", rule->destination},
                               {"unreachable", rule->unreachable},
                               {"table", rule->table},
                               {"fwmark", rule->fwmark},
                               {"port", rule->port}});
        } else {
            const auto& route = std::get<RouteChange>(change);
            changes.push_back({{"kind", "route"},
                               {"family", FamilyName(route.family)},
                               {"table", route.table},
                               {"device", route.device}});
        }
    }
    return {{"host", routing.host}, {"changes", changes}};
}

std::optional<TunnelRouting> TunnelRoutingFromJson(const json& document) {
    // `at` and `get` throw on a missing key or a wrong type, so one bad entry rejects the whole
    // document and no partial list comes back.
    try {
        TunnelRouting routing{document.at("host").get<std::string>(), {}};
        for (const json& change : document.at("changes")) {
            std::optional<int> family = FamilyFromName(change.at("family"));
            if (!family)
                return std::nullopt;
            if (change.at("kind") == "rule") {
                routing.changes.push_back(RuleChange{
                    *family, change.at("priority").get<uint32_t>(),
                    change.at("destination").get<std::string>(),
                    change.at("unreachable").get<bool>(), change.at("table").get<uint32_t>(),
                    // Records from before marks held none.
                    change.value("fwmark", 0u), change.value("port", uint16_t{0})});
            } else if (change.at("kind") == "route") {
                routing.changes.push_back(RouteChange{*family, change.at("table").get<uint32_t>(),
                                                      change.at("device").get<std::string>()});
            } else {
                // Skipping an unknown kind would give a list with a gap, and that change would be
                // missed when the list is undone.
                return std::nullopt;
            }
        }
        return routing;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::string Describe(const RoutingChange& change) {
    if (const auto* rule = std::get_if<RuleChange>(&change)) {
        // Mark and port appear only when set, for example "rule 10899 ipv6 to fe80::/10 port 53
        // unreachable".
        return "rule " + std::to_string(rule->priority) + " " + FamilyName(rule->family) + " to " +
               (rule->destination.empty() ? "all" : rule->destination) +
               (rule->fwmark ? " fwmark " + std::to_string(rule->fwmark) : "") +
               (rule->port ? " port " + std::to_string(rule->port) : "") +
               (rule->unreachable ? " unreachable" : " lookup " + std::to_string(rule->table));
    }
    const auto& route = std::get<RouteChange>(change);
    // With the default layout: "route ipv4 default dev vesk_vpn0 table 30309".
    return "route " + FamilyName(route.family) + " default dev " + route.device + " table " +
           std::to_string(route.table);
}

}  // namespace vesk::service
