/*
 * Turns start and stop requests into routing changes made through RouteNetlink, while
 * RoutingRecord keeps on disk what may be in place. The member active_ is the counterpart of that
 * record in memory: Start uses Apply when it is empty and Replace when it is set, and Stop hands
 * it to TakeBack. The record is widened before changes are added, and narrowed or cleared only
 * after removals have succeeded, so that it may name too much but not too little. Internal steps
 * return an optional error text, where none means success, and Start and Stop wrap it in a
 * HelperReply.
 */
#include "service/tunnel_controller.h"

#include <algorithm>
#include <thread>

#include "service/host_resolver.h"
#include "service/service_log.h"

namespace vesk::service {
namespace {

// The changes of `changes` that `others` does not hold, in their order.
std::vector<RoutingChange> Without(const std::vector<RoutingChange>& changes,
                                   const std::vector<RoutingChange>& others) {
    std::vector<RoutingChange> left;
    for (const RoutingChange& change : changes) {
        if (std::find(others.begin(), others.end(), change) == others.end())
            left.push_back(change);
    }
    return left;
}

}  // namespace

TunnelController::TunnelController(RouteNetlink& netlink, RoutingRecord record,
                                   RoutingLayout layout, std::chrono::milliseconds deviceWait)
    : netlink_(netlink),
      record_(std::move(record)),
      layout_(std::move(layout)),
      deviceWait_(deviceWait) {}

// Call this before the first Start. The record does not tell an earlier run's routing from this
// run's, so a later call would take down the tunnel in use.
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
        // What could not be removed becomes the active routing, so that Stop can try again and a
        // Start goes through Replace instead of overwriting the record.
        active_ = leftover;
        return false;
    }
    return true;
}

HelperReply TunnelController::Start(const std::string& host) {
    // Whatever fails before the new routing is in place leaves the earlier one (and its kill
    // switch) as it is: at no moment of a replacing start is there a way around the tunnel.
    const std::string kept =
        active_ ? "; the tunnel routing for " + active_->host + " stays in place" : "";
    if (active_)
        LogLine("start for " + host + " replaces the tunnel for " + active_->host);
    std::string unresolved;
    std::vector<IpAddress> server = ResolveHost(host, unresolved);
    // Resolving and waiting for the device come before any change to the routing, so these
    // failures need no rollback.
    if (server.empty())
        return {kHostUnresolved, unresolved + kept};
    if (!WaitForDevice())
        return {kDeviceMissing, "the tunnel device " + layout_.device + " did not appear" + kept};
    // The kernel refuses routes through a device that is down, so this has to come before the
    // routes are added.
    if (auto error = netlink_.BringUp(layout_.device))
        return {kRoutingFailed, "cannot set the tunnel device up: " + *error + kept};

    TunnelRouting routing = PlanTunnelRouting(host, server, layout_);
    if (auto error = active_ ? Replace(*active_, routing) : Apply(routing))
        return {kRoutingFailed, *error};
    LogLine("tunnel routing on for " + host);
    return {kDone, "all traffic goes through " + layout_.device + " except to " + host};
}

// The host is used for the log only: what gets taken back is the active routing, even if it was
// started for another host.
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
    // Set before the first Add, so that if the rollback fails too, a later Stop still knows what
    // to remove.
    active_ = routing;
    for (const RoutingChange& change : routing.changes) {
        if (auto error = netlink_.Add(change)) {
            LogLine("start failed, rolling back: " + *error);
            // This goes through the whole list, including changes after the failing one that were
            // not added yet. The rollback therefore counts as complete only if removing an absent
            // change is no error.
            if (auto stayed = TakeBack(routing))
                return *error + "; rollback incomplete: " + *stayed;
            return *error;
        }
    }
    return std::nullopt;
}

std::optional<std::string> TunnelController::Replace(const TunnelRouting& old,
                                                     const TunnelRouting& routing) {
    // Both are recorded while both are in place, so that a later run takes all of it back.
    TunnelRouting both{routing.host, old.changes};
    // With old changes A, B and new ones B, C, only C is added here, the record holds A, B, C
    // during the switch, and A is removed at the end. B stays in place throughout.
    std::vector<RoutingChange> added = Without(routing.changes, old.changes);
    both.changes.insert(both.changes.end(), added.begin(), added.end());
    if (auto error = record_.Save(both))
        return "cannot record the routing: " + *error + "; the earlier tunnel routing stays";
    active_ = both;
    for (const RoutingChange& change : added) {
        if (auto error = netlink_.Add(change)) {
            LogLine("replacing start failed, keeping the earlier tunnel: " + *error);
            std::optional<std::string> stayed = Remove(added);
            if (!stayed)
                stayed = record_.Save(old);
            if (!stayed)
                active_ = old;
            return *error + "; the earlier tunnel routing stays" +
                   (stayed ? "; undoing the new one failed: " + *stayed : "");
        }
    }
    // A core started again made its device anew: the routes on the old one went with it.
    for (const RoutingChange& change : Without(routing.changes, added)) {
        // Only routes are added a second time; other kinds of change that both routings share are
        // taken to be still in place.
        if (!std::holds_alternative<RouteChange>(change))
            continue;
        // A failure here leaves both the record and active_ with the union of the two routings, so
        // Stop takes back all of it.
        if (auto error = netlink_.Add(change))
            return *error + "; the kill switch stays";
    }
    // The old routing's own changes go only now that the new routing is complete.
    if (auto error = Remove(Without(old.changes, routing.changes)))
        return "the earlier tunnel's routing stayed: " + *error;
    // The record shrinks after the removal, not before: a crash in between leaves it naming
    // changes that are already gone, rather than missing some that are still there.
    if (auto error = record_.Save(routing))
        return "cannot record the routing: " + *error;
    active_ = routing;
    return std::nullopt;
}

std::optional<std::string> TunnelController::Remove(const std::vector<RoutingChange>& changes) {
    std::optional<std::string> firstError;
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        // A failure does not end the loop: the remaining changes are still tried, and the first
        // error is the one reported.
        if (auto error = netlink_.Remove(*change); error && !firstError)
            firstError = error;
    }
    return firstError;
}

std::optional<std::string> TunnelController::TakeBack(const TunnelRouting& routing) {
    if (auto error = Remove(routing.changes))
        return error;
    // The record is cleared only once all changes are gone. An early return above keeps both it
    // and active_, so the removal can be tried again.
    if (auto error = record_.Clear())
        return error;
    // This has to stay last: Stop passes *active_ itself, so the reset also ends the routing this
    // method was given.
    active_.reset();
    return std::nullopt;
}

// Looks for the device before checking the time, so even a wait of zero gets one look. With a wait
// of 120 ms the looks fall at about 0, 50, 100 and 150 ms, the last one just past the deadline.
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
