#pragma once

#include <memory>
#include <optional>
#include <string>

#include "service/routing_changes.h"

struct nl_sock;

namespace vesk::service {

// The kernel's routing tables, rules and network devices, changed over rtnetlink (libnl-route).
class RouteNetlink {
public:
    // Null, with the reason in `error`, when no rtnetlink socket can be opened.
    static std::unique_ptr<RouteNetlink> Open(std::string& error);
    ~RouteNetlink();
    RouteNetlink(const RouteNetlink&) = delete;
    RouteNetlink& operator=(const RouteNetlink&) = delete;

    // Adds the rule or route; one that is there already counts as added. The reason on failure.
    std::optional<std::string> Add(const RoutingChange& change);
    // Removes it; one that is gone already (a route whose device went away) counts as removed.
    std::optional<std::string> Remove(const RoutingChange& change);

    // The index of the network device `name`, when there is one.
    std::optional<int> DeviceIndex(const std::string& name);
    // Sets the device up (administratively); the reason on failure.
    std::optional<std::string> BringUp(const std::string& name);

private:
    explicit RouteNetlink(nl_sock* socket) : socket_(socket) {}

    nl_sock* socket_;
};

}  // namespace vesk::service
