/*
 * Decides by a fixed series of checks in which the first failure supplies the reason: the state of
 * the server, then the plan, then the traffic used. The order matters because a later check
 * assumes the earlier ones passed. Entitlement and usage come from the account for a signed-in
 * caller and from the device for a guest.
 */
#include "model/access_policy.h"

#include "model/device_repository.h"
#include "model/entitlements.h"
#include "model/server_repository.h"
#include "model/user_repository.h"
#include "util/saturating.h"
#include "util/timestamp.h"

namespace vesk::backend {

Json AccessDecision::toJson() const {
    return Json{{"can_start", canStart}, {"reason", reason}, {"message", message}};
}

AccessDecision AccessPolicy::decide(std::int64_t serverId, const std::string& deviceUid,
                                    const std::optional<AuthenticatedUser>& caller) {
    const auto server = ServerRepository(db_).find(serverId);
    // A server that is not public gets the same answer as a missing one, so the reply does not
    // reveal that it exists.
    if (!server || !server->isPublic) {
        return {false, "server_not_found",
                "This server no longer exists. Please choose another server."};
    }
    if (!server->available) {
        return {false, "server_unavailable",
                "This server is currently unavailable. Please choose another server."};
    }
    if (server->trafficExhausted()) {
        return {false, "server_traffic_exhausted",
                "This server has used up its traffic. Please choose another server."};
    }

    Entitlements entitlements(db_);
    Entitlement entitlement;
    // Stays zero for a guest whose device is not on record, who therefore starts with the full
    // allowance.
    std::int64_t used = 0;
    if (caller) {
        UserRepository users(db_);
        const auto user = users.find(caller->id);
        entitlement = entitlements.forUser(*user, Timestamp::now());
        used = users.usage(caller->id).trafficUsed();
    } else {
        entitlement = entitlements.forGuest();
        if (const auto device = DeviceRepository(db_).findByUid(deviceUid)) {
            // A plain sum could overflow and turn negative, which would look like unused traffic
            // below.
            used = saturatingAdd(device->downloadBytes, device->uploadBytes);
        }
    }

    // An expired plan blocks only paid servers; on a free one the caller goes on to the traffic
    // check.
    if (server->isPaid() && !entitlement.paidPlanActive) {
        if (entitlement.paidPlanExpired) {
            return {false, "plan_expired", "Your plan has expired. Renew it to use this server."};
        }
        return {false, "subscription_required",
                caller ? "This server needs a subscription. Choose a plan to use it."
                       : "This server needs a subscription. Sign in and choose a plan to use it."};
    }
    // No limit means unlimited traffic. Reaching the limit already counts as used up: with a limit
    // of 1000, 999 passes and 1000 is refused.
    if (entitlement.trafficLimit && used >= *entitlement.trafficLimit) {
        if (entitlement.paidPlanActive) {
            return {false, "plan_traffic_exhausted", "You have used all the traffic of your plan."};
        }
        return {false, "free_limit_reached",
                "You have used up your free traffic. Upgrade to keep using the VPN."};
    }
    return {true, "ok", "You can connect."};
}

}  // namespace vesk::backend
