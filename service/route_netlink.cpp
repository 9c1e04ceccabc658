/*
 * Sends planned rules and routes to the kernel over one rtnetlink socket, which Open connects and
 * the destructor frees. Add and Remove look at which alternative the variant holds, build a fresh
 * libnl object for it and send that. Both directions share the builders, so a removal names the
 * same family, table and selectors as the addition did. A result saying the wanted state already
 * holds is turned into success, so a change can be repeated without an error.
 */
#include "service/route_netlink.h"

#include <linux/fib_rules.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netlink/netlink.h>
#include <netlink/route/link.h>
#include <netlink/route/route.h>
#include <netlink/route/rule.h>

namespace vesk::service {
namespace {

// The release function is a template argument, so the deleter holds no state. The libnl put
// functions drop one reference: an address also set on a rule or route lives on with that object.
template <typename T, void (*Release)(T*)>
struct Releaser {
    void operator()(T* object) const { Release(object); }
};
using Rule = std::unique_ptr<rtnl_rule, Releaser<rtnl_rule, rtnl_rule_put>>;
using Route = std::unique_ptr<rtnl_route, Releaser<rtnl_route, rtnl_route_put>>;
using Link = std::unique_ptr<rtnl_link, Releaser<rtnl_link, rtnl_link_put>>;
using Address = std::unique_ptr<nl_addr, Releaser<nl_addr, nl_addr_put>>;

// Null when the text does not parse as an address or prefix of `family`.
Address ParseAddress(const std::string& text, int family) {
    nl_addr* address = nullptr;
    if (nl_addr_parse(text.c_str(), family, &address) != 0)
        return nullptr;
    return Address(address);
}

// Returns an optional so that Add and Remove can pass it straight on; in their results a value
// means failure and an empty one success.
std::optional<std::string> Failure(const RoutingChange& change, const std::string& reason) {
    return Describe(change) + ": " + reason;
}

// The rule as the kernel matches it, both for adding and for removing; null for a
// destination that is no address.
Rule BuildRule(const RuleChange& change) {
    Rule rule(rtnl_rule_alloc());
    rtnl_rule_set_family(rule.get(), change.family);
    rtnl_rule_set_prio(rule.get(), change.priority);
    // An unreachable rule ends the lookup itself, so `table` is left out even when it is set.
    if (change.unreachable) {
        rtnl_rule_set_action(rule.get(), FR_ACT_UNREACHABLE);
    } else {
        rtnl_rule_set_action(rule.get(), FR_ACT_TO_TBL);
        rtnl_rule_set_table(rule.get(), change.table);
    }
    // Mark 0 leaves the selector off, so the rule matches marked and unmarked traffic. The full
    // mask compares all 32 bits: a packet with further bits set does not match.
    if (change.fwmark != 0) {
        rtnl_rule_set_mark(rule.get(), change.fwmark);
        rtnl_rule_set_mask(rule.get(), 0xFFFFFFFF);
    }
    if (change.port != 0)
        rtnl_rule_set_dport(rule.get(), change.port);
    if (!change.destination.empty()) {
        Address destination = ParseAddress(change.destination, change.family);
        if (!destination || rtnl_rule_set_dst(rule.get(), destination.get()) != 0)
            return nullptr;
    }
    return rule;
}

// Adds (`add`) or removes the rule; a libnl result.
int ChangeRule(nl_sock* socket, const RuleChange& change, bool add) {
    Rule rule = BuildRule(change);
    // Nothing is sent for a bad destination; the negative libnl code lets callers handle it like a
    // refusal by the kernel.
    if (!rule)
        return -NLE_INVAL;
    // Without NLM_F_EXCL the kernel could store the same rule twice, and one later removal would
    // leave a copy in force. With it a repeat gives -NLE_EXIST, which Add accepts.
    return add ? rtnl_rule_add(socket, rule.get(), NLM_F_EXCL)
               : rtnl_rule_delete(socket, rule.get(), 0);
}

Route BuildDefaultRoute(const RouteChange& change) {
    Route route(rtnl_route_alloc());
    rtnl_route_set_family(route.get(), static_cast<uint8_t>(change.family));
    rtnl_route_set_table(route.get(), change.table);
    // "default" parses to a prefix of length 0, which covers every destination of the family.
    Address any = ParseAddress("default", change.family);
    rtnl_route_set_dst(route.get(), any.get());
    return route;
}

}  // namespace

std::unique_ptr<RouteNetlink> RouteNetlink::Open(std::string& error) {
    nl_sock* socket = nl_socket_alloc();
    if (!socket) {
        error = "out of memory";
        return nullptr;
    }
    if (int result = nl_connect(socket, NETLINK_ROUTE); result < 0) {
        error = nl_geterror(result);
        nl_socket_free(socket);
        return nullptr;
    }
    // The constructor is private, out of reach of make_unique. From here the object owns the
    // socket.
    return std::unique_ptr<RouteNetlink>(new RouteNetlink(socket));
}

RouteNetlink::~RouteNetlink() {
    nl_socket_free(socket_);
}

std::optional<std::string> RouteNetlink::Add(const RoutingChange& change) {
    int result = 0;
    if (const auto* ruleChange = std::get_if<RuleChange>(&change)) {
        result = ChangeRule(socket_, *ruleChange, true);
    } else {
        const auto& routeChange = std::get<RouteChange>(change);
        // Looked up on every call, since a next hop holds an index, and a device created again
        // under the same name can get another one.
        std::optional<int> device = DeviceIndex(routeChange.device);
        if (!device)
            return Failure(change, "no such device");
        Route route = BuildDefaultRoute(routeChange);
        // Link scope because the route has no gateway: destinations are reached directly through
        // the device.
        rtnl_route_set_scope(route.get(), RT_SCOPE_LINK);
        rtnl_nexthop* hop = rtnl_route_nh_alloc();
        rtnl_route_nh_set_ifindex(hop, *device);
        rtnl_route_add_nexthop(route.get(), hop);  // the route owns it now
        // The table is the tunnel's own: whatever default route it still holds is replaced.
        result = rtnl_route_add(socket_, route.get(), NLM_F_REPLACE);
    }
    if (result < 0 && result != -NLE_EXIST)
        return Failure(change, nl_geterror(result));
    return std::nullopt;
}

std::optional<std::string> RouteNetlink::Remove(const RoutingChange& change) {
    int result = 0;
    if (const auto* ruleChange = std::get_if<RuleChange>(&change)) {
        result = ChangeRule(socket_, *ruleChange, false);
    } else {
        Route route = BuildDefaultRoute(std::get<RouteChange>(change));
        // In a delete request the kernel takes this scope as a wildcard, so it matches the route
        // Add made with link scope. No next hop is named either, so the device need not exist any
        // more.
        rtnl_route_set_scope(route.get(), RT_SCOPE_NOWHERE);
        result = rtnl_route_delete(socket_, route.get(), 0);
    }
    // libnl gives this one code for both ENOENT (no such rule) and ESRCH (no such route).
    if (result < 0 && result != -NLE_OBJ_NOTFOUND)
        return Failure(change, nl_geterror(result));
    return std::nullopt;
}

std::optional<int> RouteNetlink::DeviceIndex(const std::string& name) {
    rtnl_link* found = nullptr;
    // Index 0 makes the kernel search by name. Any failed lookup, whatever its cause, comes back
    // as empty.
    if (rtnl_link_get_kernel(socket_, 0, name.c_str(), &found) < 0 || !found)
        return std::nullopt;
    Link link(found);
    return rtnl_link_get_ifindex(link.get());
}

std::optional<std::string> RouteNetlink::BringUp(const std::string& name) {
    rtnl_link* found = nullptr;
    if (int result = rtnl_link_get_kernel(socket_, 0, name.c_str(), &found); result < 0)
        return name + ": " + nl_geterror(result);
    Link link(found);
    if (rtnl_link_get_flags(link.get()) & IFF_UP)
        return std::nullopt;
    // Holds only the flag to be altered; `link` tells the kernel which device is meant.
    Link change(rtnl_link_alloc());
    rtnl_link_set_flags(change.get(), IFF_UP);
    if (int result = rtnl_link_change(socket_, link.get(), change.get(), 0); result < 0)
        return name + ": " + nl_geterror(result);
    return std::nullopt;
}

}  // namespace vesk::service
