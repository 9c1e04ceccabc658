#include "model/entitlements.h"

namespace vesk::backend {

namespace {

std::optional<std::int64_t> limitOf(std::int64_t bytes) {
    return bytes > 0 ? std::optional(bytes) : std::nullopt;
}

}  // namespace

std::optional<std::int64_t> Entitlements::freeAllowance() {
    if (!freePlan_) {
        freePlan_ = plans_.freePlan();
    }
    return *freePlan_ ? limitOf((*freePlan_)->trafficLimit) : std::nullopt;
}

Entitlement Entitlements::forGuest() {
    return {std::nullopt, false, false, freeAllowance()};
}

Entitlement Entitlements::forUser(const UserRecord& user, std::int64_t now) {
    const auto& s = user.subscription;
    Entitlement result;
    result.subscription = s.subscription;
    const bool ended = s.endsAt && *s.endsAt <= now;
    if (s.subscription == "active" && ended) {
        result.subscription = "expired";
    }

    std::optional<PlanRecord> plan = s.planId ? plans_.find(*s.planId) : std::nullopt;
    if (plan && !plan->isFree()) {
        result.paidPlanActive = result.subscription == "active";
        result.paidPlanExpired = result.subscription == "expired";
    }
    result.trafficLimit = result.paidPlanActive ? limitOf(plan->trafficLimit) : freeAllowance();
    return result;
}

}  // namespace vesk::backend
