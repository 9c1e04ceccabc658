/*
 * Records the plans given to accounts and lists them as JSON. append() writes one row per grant,
 * with the plan's name, price and limit copied into it, so an entry does not depend on the plan's
 * current row. forUser() reads the rows back into SubscriptionEntry and passes each to toJson(),
 * where absent values become null.
 */
#include "model/subscription_history.h"

#include "util/timestamp.h"

namespace vesk::backend {

namespace {

// Keeps "not set" apart from zero or empty text: an absent price gives null, a price of 0 gives 0.
template <typename T>
Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace

// Ignores `e.id`, as the database assigns the id and this returns it. The time of creation is
// taken here, not from the entry. The bound values must keep the order of the column list.
std::int64_t SubscriptionHistory::append(const SubscriptionEntry& e) {
    return db_
        .prepare(
            "INSERT INTO subscription_history (user_id, plan_id, plan_name, subscription, "
            "payment_type, started_at, ends_at, price_cents, currency, traffic_limit, "
            "stripe_subscription_id, stripe_price_id, notes, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id")
        .bind(e.userId, e.planId, e.planName, e.subscription, e.paymentType, e.startedAt, e.endsAt,
              e.priceCents, e.currency, e.trafficLimit, e.stripeSubscriptionId, e.stripePriceId,
              e.notes, Timestamp::now())
        .returnedId();
}

// Newest first by id, that is by order of insertion, not by start date. An account without entries
// gives an empty array, not null.
Json SubscriptionHistory::forUser(std::int64_t userId) {
    auto rows = db_.prepare(
        "SELECT id, user_id, plan_id, plan_name, subscription, payment_type, started_at, ends_at, "
        "price_cents, currency, traffic_limit, stripe_subscription_id, stripe_price_id, notes "
        "FROM subscription_history WHERE user_id = ? ORDER BY id DESC");
    rows.bind(userId);
    Json entries = Json::array();
    while (rows.step()) {
        // A fresh entry for each row, read by position: the indexes 0 to 13 follow the SELECT
        // list, so a column added in the middle shifts all those after it.
        SubscriptionEntry e;
        e.id = rows.integer(0);
        e.userId = rows.integer(1);
        e.planId = rows.optionalInteger(2);
        e.planName = rows.optionalText(3);
        e.subscription = rows.optionalText(4);
        e.paymentType = rows.optionalText(5);
        e.startedAt = rows.optionalInteger(6);
        e.endsAt = rows.optionalInteger(7);
        e.priceCents = rows.optionalInteger(8);
        e.currency = rows.optionalText(9);
        e.trafficLimit = rows.optionalInteger(10);
        e.stripeSubscriptionId = rows.optionalText(11);
        e.stripePriceId = rows.optionalText(12);
        e.notes = rows.optionalText(13);
        entries.push_back(toJson(e));
    }
    return entries;
}

// Every key is present even when its value is absent, so readers can rely on a fixed shape.
Json SubscriptionHistory::toJson(const SubscriptionEntry& e) {
    return Json{{"id", e.id},
                {"user_id", e.userId},
                {"plan_id", orNull(e.planId)},
                {"plan_name", orNull(e.planName)},
                {"subscription", orNull(e.subscription)},
                {"payment_type", orNull(e.paymentType)},
                {"started_at", Timestamp::toJson(e.startedAt)},
                {"ends_at", Timestamp::toJson(e.endsAt)},
                {"price_cents", orNull(e.priceCents)},
                {"currency", orNull(e.currency)},
                {"traffic_limit", orNull(e.trafficLimit)},
                {"stripe_subscription_id", orNull(e.stripeSubscriptionId)},
                {"stripe_price_id", orNull(e.stripePriceId)},
                {"notes", orNull(e.notes)}};
}

}  // namespace vesk::backend
