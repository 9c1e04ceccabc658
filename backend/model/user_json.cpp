/*
 * Renders an account as JSON for its owner or for the administration console. The overloads that
 * take a connection work out the entitlement and the device usage first, then hand them to the
 * overloads that only format. Code that already has both values can call the formatting ones
 * directly and spare the queries.
 */
#include "model/user_json.h"

#include "util/timestamp.h"

namespace vesk::backend {

namespace {

// An absent optional becomes null, while a present zero or empty text keeps its value.
template <typename T>
Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace

// The subscription status and traffic limit come from the entitlement rather than the user's row;
// the plan id, the Stripe ids and the dates come from the row. A missing email gives empty text,
// but a missing code gives null.
Json UserJson::account(const UserRecord& user, const Entitlement& entitlement,
                       std::int64_t trafficUsed) {
    const auto& s = user.subscription;
    return Json{{"id", user.id},
                {"uuid", user.uuid},
                {"code", orNull(user.code)},
                {"name", user.name},
                {"email", user.email.value_or("")},
                {"active", user.active},
                {"is_admin", user.isAdmin},
                {"traffic_used", trafficUsed},
                {"traffic_limit", orNull(entitlement.trafficLimit)},
                {"subscription", orNull(entitlement.subscription)},
                {"plan_id", orNull(s.planId)},
                {"stripe_customer_id", orNull(s.stripeCustomerId)},
                {"stripe_subscription_id", orNull(s.stripeSubscriptionId)},
                {"subscription_started_at", Timestamp::toJson(s.startedAt)},
                {"subscription_ends_at", Timestamp::toJson(s.endsAt)},
                {"subscription_renewed_at", Timestamp::toJson(s.renewedAt)},
                {"subscription_canceled_at", Timestamp::toJson(s.canceledAt)},
                {"created_at", Timestamp::format(user.createdAt)}};
}

// A missing traffic limit is written as 0 here and as null in the owner's form, so the two must
// not be read alike. The download and upload totals are listed apart as well as in "traffic_used".
Json UserJson::admin(const UserRecord& user, const Entitlement& entitlement,
                     const UsageTotals& usage) {
    return Json{{"id", user.id},
                {"uuid", user.uuid},
                {"code", orNull(user.code)},
                {"name", user.name},
                {"email", user.email.value_or("")},
                {"active", user.active},
                {"is_admin", user.isAdmin},
                {"plan_id", orNull(user.subscription.planId)},
                {"subscription", orNull(entitlement.subscription)},
                {"traffic_used", usage.trafficUsed()},
                {"traffic_limit", entitlement.trafficLimit.value_or(0)},
                {"devices_count", usage.devicesCount},
                {"download_bytes", usage.downloadBytes},
                {"upload_bytes", usage.uploadBytes},
                {"subscription_ends_at", Timestamp::toJson(user.subscription.endsAt)},
                {"created_at", Timestamp::format(user.createdAt)}};
}

// Takes the current time once for the entitlement and adds a usage query for this account. For
// many accounts, use the formatting overload with totals read together, as this runs queries for
// each call.
Json UserJson::account(DbConnection& db, const UserRecord& user) {
    Entitlements entitlements(db);
    return account(user, entitlements.forUser(user, Timestamp::now()),
                   UserRepository(db).usage(user.id).trafficUsed());
}

// Passes the whole usage on, since this form also shows the device count and both directions.
Json UserJson::admin(DbConnection& db, const UserRecord& user) {
    Entitlements entitlements(db);
    return admin(user, entitlements.forUser(user, Timestamp::now()),
                 UserRepository(db).usage(user.id));
}

}  // namespace vesk::backend
