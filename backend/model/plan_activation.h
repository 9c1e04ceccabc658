#pragma once

#include <optional>
#include <string>

#include "model/plan_repository.h"
#include "model/subscription_history.h"
#include "model/user_repository.h"

namespace vesk::backend {

struct PlanChange {
    std::string status = "active";  // "active", "canceled" or "expired"
    std::string paymentType;        // "stripe" or "admin"
    std::optional<std::string> notes;
    std::optional<std::string> stripeCustomerId;
    std::optional<std::string> stripeSubscriptionId;
};

// Puts an account on a plan: its subscription fields and a history entry, in the caller's
// transaction. Buying the plan that is already running extends it from its current end.
class PlanActivation {
public:
    explicit PlanActivation(DbConnection& db) : users_(db), history_(db) {}

    // The history entry written.
    SubscriptionEntry apply(const UserRecord& user, const PlanRecord& plan,
                            const PlanChange& change);

    static bool isKnownStatus(const std::string& status);

private:
    UserRepository users_;
    SubscriptionHistory history_;
};

}  // namespace vesk::backend
