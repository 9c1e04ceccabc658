/*
 * Works out an account's next subscription from its current one, saves it, then appends a history
 * entry with the same dates. The plan's name, price and limit are copied into that entry.
 */
#include "model/plan_activation.h"

#include "util/timestamp.h"

namespace vesk::backend {

bool PlanActivation::isKnownStatus(const std::string& status) {
    return status == "active" || status == "canceled" || status == "expired";
}

SubscriptionEntry PlanActivation::apply(const UserRecord& user, const PlanRecord& plan,
                                        const PlanChange& change) {
    const auto now = Timestamp::now();
    const auto& current = user.subscription;
    SubscriptionFields next = current;
    next.planId = plan.id;
    next.subscription = change.status;
    // A missing customer id keeps the stored one, while the subscription id below is always
    // replaced, even by none.
    if (change.stripeCustomerId) {
        next.stripeCustomerId = change.stripeCustomerId;
    }
    next.stripeSubscriptionId = change.stripeSubscriptionId;

    if (change.status == "active") {
        // Only the same plan, active and not yet ended, is extended. With ten days left on a
        // monthly plan, the new end is a month after those ten days, and startedAt stays;
        // otherwise the period starts now.
        const bool running = current.planId == plan.id && current.subscription == "active" &&
                             current.endsAt && *current.endsAt > now;
        if (running) {
            next.endsAt = Timestamp::addInterval(*current.endsAt, plan.interval);
            next.renewedAt = now;
        } else {
            next.startedAt = now;
            next.endsAt = Timestamp::addInterval(now, plan.interval);
            next.renewedAt = std::nullopt;
        }
        next.canceledAt = std::nullopt;
    } else {
        // Ending a plan the account was not on starts and ends it at the same moment.
        if (current.planId != plan.id) {
            next.startedAt = now;
        }
        next.endsAt = now;
        next.canceledAt = change.status == "canceled" ? std::optional(now) : std::nullopt;
    }
    users_.setSubscription(user.id, next);

    SubscriptionEntry entry;
    entry.userId = user.id;
    entry.planId = plan.id;
    entry.planName = plan.name;
    entry.subscription = change.status;
    entry.paymentType = change.paymentType;
    entry.startedAt = next.startedAt;
    entry.endsAt = next.endsAt;
    entry.priceCents = plan.priceCents;
    entry.currency = plan.currency;
    entry.trafficLimit = plan.trafficLimit;
    entry.stripeSubscriptionId = change.stripeSubscriptionId;
    entry.stripePriceId = plan.stripePriceId;
    entry.notes = change.notes;
    // The append supplies the id, so the returned entry matches its stored row.
    entry.id = history_.append(entry);
    return entry;
}

}  // namespace vesk::backend
