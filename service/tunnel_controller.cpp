#include "service/tunnel_controller.h"

#include <thread>

#include "service/host_resolver.h"
#include "service/service_log.h"

namespace vesk::service {

TunnelController::TunnelController(RouteNetlink& netlink, RoutingRecord record,
                                   RoutingLayout layout, std::chrono::milliseconds deviceWait)
    : netlink_(netlink),
      record_(std::move(record)),
      layout_(std::move(layout)),
      deviceWait_(deviceWait) {}

bool TunnelController::RemoveLeftovers() {
    bool unreadable = false;
    std::optional<TunnelRouting> leftover = record_.Load(unreadable);
    if (unreadable) {
        LogLine("the routing record " + record_.Path() + " is unreadable; it is left for a look");
        return false;
    }
    if (!leftover)
        return true;
    LogLine("taking back the routing an earlier run left for " + leftover->host);
    if (auto error = TakeBack(*leftover)) {
        LogLine("leftover routing stayed: " + *error);
        active_ = leftover;
        return false;
    }
    return true;
}

HelperReply TunnelController::Start(const std::string& host) {
    if (active_) {
        LogLine("start for " + host + " replaces the tunnel for " + active_->host);
        if (auto error = TakeBack(*active_))
            return {kRoutingFailed, "the earlier tunnel routing stayed: " + *error};
    }
    std::vector<IpAddress> server = ResolveHost(host);
    if (server.empty())
        return {kHostUnresolved, "host " + host + " does not resolve"};
    if (!WaitForDevice())
        return {kDeviceMissing, "the tunnel device " + layout_.device + " did not appear"};
    if (auto error = netlink_.BringUp(layout_.device))
        return {kRoutingFailed, "cannot set the tunnel device up: " + *error};

    TunnelRouting routing = PlanTunnelRouting(host, server, layout_);
    if (auto error = Apply(routing))
        return {kRoutingFailed, *error};
    LogLine("tunnel routing on for " + host);
    return {kDone, "all traffic goes through " + layout_.device + " except to " + host};
}

HelperReply TunnelController::Stop(const std::string& host) {
    if (!active_)
        return {kNothingStarted, "no tunnel was started"};
    if (auto error = TakeBack(*active_))
        return {kRoutingFailed, "tunnel routing stayed: " + *error};
    LogLine("tunnel routing off (stop for " + host + ")");
    return {kDone, "tunnel routing removed"};
}

std::optional<std::string> TunnelController::Apply(const TunnelRouting& routing) {
    // Recorded first: whatever happens from here on, a later run finds what to take back.
    if (auto error = record_.Save(routing))
        return "cannot record the routing: " + *error;
    active_ = routing;
    for (const RoutingChange& change : routing.changes) {
        if (auto error = netlink_.Add(change)) {
            LogLine("start failed, rolling back: " + *error);
            if (auto stayed = TakeBack(routing))
                return *error + "; rollback incomplete: " + *stayed;
            return *error;
        }
    }
    return std::nullopt;
}

std::optional<std::string> TunnelController::TakeBack(const TunnelRouting& routing) {
    std::optional<std::string> firstError;
    for (auto change = routing.changes.rbegin(); change != routing.changes.rend(); ++change) {
        if (auto error = netlink_.Remove(*change); error && !firstError)
            firstError = error;
    }
    if (firstError)
        return firstError;
    if (auto error = record_.Clear())
        return error;
    active_.reset();
    return std::nullopt;
}

bool TunnelController::WaitForDevice() {
    auto deadline = std::chrono::steady_clock::now() + deviceWait_;
    for (;;) {
        if (netlink_.DeviceIndex(layout_.device))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace vesk::service
