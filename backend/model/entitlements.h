#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/plan_repository.h"
#include "model/user_repository.h"

namespace vesk::backend {

// What an account (or a guest device) may use right now.
struct Entitlement {
    // The subscription as shown: a stored "active" whose end has passed reads "expired".
    std::optional<std::string> subscription;
    bool paidPlanActive = false;
    bool paidPlanExpired = false;
    // Bytes allowed in total; none means unlimited.
    std::optional<std::int64_t> trafficLimit;
};

// Derives entitlements from the account's plan and the free plan; reads each plan once.
class Entitlements {
public:
    explicit Entitlements(DbConnection& db) : plans_(db) {}

    Entitlement forUser(const UserRecord& user, std::int64_t now);
    Entitlement forGuest();
    // The subscription as shown (see Entitlement::subscription).
    static std::optional<std::string> shownStatus(const std::optional<std::string>& stored,
                                                  std::optional<std::int64_t> endsAt,
                                                  std::int64_t now);

private:
    std::optional<std::int64_t> freeAllowance();

    PlanRepository plans_;
    std::optional<std::optional<PlanRecord>> freePlan_;
};

}  // namespace vesk::backend
