/*
 * Works out what an account or guest may use now from the stored subscription, its plan and the
 * free plan. A running paid plan sets the traffic limit; in all other cases the free plan does.
 */
#include "model/entitlements.h"

namespace vesk::backend {

namespace {

std::optional<std::int64_t> limitOf(std::int64_t bytes) {
    // Zero or a negative number stands for unlimited.
    return bytes > 0 ? std::optional(bytes) : std::nullopt;
}

}  // namespace

std::optional<std::int64_t> Entitlements::freeAllowance() {
    // The outer optional says whether the lookup was done, the inner one whether a plan was found,
    // so even a miss is not queried again.
    if (!freePlan_) {
        freePlan_ = plans_.freePlan();
    }
    return *freePlan_ ? limitOf((*freePlan_)->trafficLimit) : std::nullopt;
}

std::optional<std::string> Entitlements::shownStatus(const std::optional<std::string>& stored,
                                                     std::optional<std::int64_t> endsAt,
                                                     std::int64_t now) {
    // The end is exclusive: with an end of 100, now = 100 already reads as expired. Without an
    // end, the status stays as stored.
    const bool ended = endsAt && *endsAt <= now;
    return stored == "active" && ended ? std::optional<std::string>("expired") : stored;
}

Entitlement Entitlements::forGuest() {
    return {std::nullopt, false, false, freeAllowance()};
}

Entitlement Entitlements::forUser(const UserRecord& user, std::int64_t now) {
    const auto& s = user.subscription;
    Entitlement result;
    result.subscription = shownStatus(s.subscription, s.endsAt, now);

    std::optional<PlanRecord> plan = s.planId ? plans_.find(*s.planId) : std::nullopt;
    if (plan && !plan->isFree()) {
        result.paidPlanActive = result.subscription == "active";
        result.paidPlanExpired = result.subscription == "expired";
    }
    // paidPlanActive is true only when `plan` is set, so it can be read here.
    result.trafficLimit = result.paidPlanActive ? limitOf(plan->trafficLimit) : freeAllowance();
    return result;
}

}  // namespace vesk::backend
