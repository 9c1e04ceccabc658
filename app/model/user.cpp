/*
 * Converts an account between backend JSON and the record that QML sees, and answers whether it
 * has an active plan. Reading goes through one JsonFields, whose strict reads throw before a
 * half-filled record can be returned. Members that may be missing stay optional throughout: they
 * are written as null and reach QML as null through toVariant, so an unknown value is never
 * mistaken for 0 or "".
 */
#include "app/model/user.h"

#include "app/model/json_fields.h"

namespace vesk {

User User::fromJson(const Json& object) {
    const JsonFields fields(object, "User");
    User user;
    // The one member that must be present; the other reads below accept null.
    user.id = fields.requiredInteger("id");
    user.uuid = fields.string("uuid");
    // Any JSON kind is accepted: the number 42 becomes "42", and it is written back as a string.
    user.code = fields.optionalText("code");
    user.name = fields.string("name");
    user.email = fields.string("email");
    // Null or a missing key gives false for both flags, so an account counts as active or as an
    // administrator only when the backend says something other than zero.
    user.active = fields.flagClearedByZero("active");
    user.isAdmin = fields.flagClearedByZero("is_admin");
    // None is kept apart from 0: null stays none, while a number in a string, such as "500",
    // raises.
    user.trafficUsed = fields.optionalInteger("traffic_used");
    user.trafficLimit = fields.optionalInteger("traffic_limit");
    user.subscription = fields.optionalText("subscription");
    user.planId = fields.optionalInteger("plan_id");
    user.stripeCustomerId = fields.optionalText("stripe_customer_id");
    user.stripeSubscriptionId = fields.optionalText("stripe_subscription_id");
    user.subscriptionStartedAt = fields.optionalText("subscription_started_at");
    user.subscriptionEndsAt = fields.optionalText("subscription_ends_at");
    user.subscriptionRenewedAt = fields.optionalText("subscription_renewed_at");
    user.subscriptionCanceledAt = fields.optionalText("subscription_canceled_at");
    return user;
}

// The keys and kinds match what fromJson reads, so a written account can be read back; keep the
// two in step when adding a member.
Json User::toJson() const {
    return Json{
        {"id", id},
        {"uuid", toJsonValue(uuid)},
        {"code", toJsonValue(code)},
        {"name", toJsonValue(name)},
        {"email", toJsonValue(email)},
        {"active", active},
        {"is_admin", isAdmin},
        {"traffic_used", toJsonValue(trafficUsed)},
        {"traffic_limit", toJsonValue(trafficLimit)},
        {"subscription", toJsonValue(subscription)},
        {"plan_id", toJsonValue(planId)},
        {"stripe_customer_id", toJsonValue(stripeCustomerId)},
        {"stripe_subscription_id", toJsonValue(stripeSubscriptionId)},
        {"subscription_started_at", toJsonValue(subscriptionStartedAt)},
        {"subscription_ends_at", toJsonValue(subscriptionEndsAt)},
        {"subscription_renewed_at", toJsonValue(subscriptionRenewedAt)},
        {"subscription_canceled_at", toJsonValue(subscriptionCanceledAt)},
    };
}

QVariant User::codeValue() const {
    return toVariant(code);
}
QVariant User::trafficUsedValue() const {
    return toVariant(trafficUsed);
}
QVariant User::trafficLimitValue() const {
    return toVariant(trafficLimit);
}
QVariant User::subscriptionValue() const {
    return toVariant(subscription);
}
QVariant User::planIdValue() const {
    return toVariant(planId);
}
QVariant User::stripeCustomerIdValue() const {
    return toVariant(stripeCustomerId);
}
QVariant User::stripeSubscriptionIdValue() const {
    return toVariant(stripeSubscriptionId);
}
QVariant User::subscriptionStartedAtValue() const {
    return toVariant(subscriptionStartedAt);
}
QVariant User::subscriptionEndsAtValue() const {
    return toVariant(subscriptionEndsAt);
}
QVariant User::subscriptionRenewedAtValue() const {
    return toVariant(subscriptionRenewedAt);
}
QVariant User::subscriptionCanceledAtValue() const {
    return toVariant(subscriptionCanceledAt);
}

// Both conditions are needed. A subscription of none compares unequal to the text, and the match
// is exact, so "Active" does not count. A plan id of 0 still counts as a plan.
bool User::hasActivePlan() const {
    return planId.has_value() && subscription == QStringLiteral("active");
}

}  // namespace vesk
