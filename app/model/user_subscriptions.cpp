/*
 * Converts one subscription entry of a user between backend JSON and the record that QML sees. It
 * reads more strictly than User does: text members must be JSON strings or null, with no
 * conversion from other kinds. Values that are absent stay none, are written as null and appear in
 * QML as null.
 */
#include "app/model/user_subscriptions.h"

#include "app/model/json_fields.h"

namespace vesk {

UserSubscription UserSubscription::fromJson(const Json& object) {
    const JsonFields fields(object, "UserSubscription");
    UserSubscription entry;
    // Both ids must be present as integers; without either one the read raises and no entry is
    // returned.
    entry.id = fields.requiredInteger("id");
    entry.userId = fields.requiredInteger("user_id");
    entry.planId = fields.optionalInteger("plan_id");
    // A number here raises JsonTypeError, whereas optionalText, which User uses for its
    // subscription texts, would turn 5 into "5".
    entry.planName = fields.optionalString("plan_name");
    entry.subscription = fields.optionalString("subscription");
    entry.paymentType = fields.optionalString("payment_type");
    entry.startedAt = fields.optionalString("started_at");
    entry.endsAt = fields.optionalString("ends_at");
    // A price of 0 and an unknown price stay distinct here, unlike in Plan, where null becomes 0.
    entry.priceCents = fields.optionalInteger("price_cents");
    entry.currency = fields.optionalString("currency");
    entry.trafficLimit = fields.optionalInteger("traffic_limit");
    entry.stripeSubscriptionId = fields.optionalString("stripe_subscription_id");
    entry.stripePriceId = fields.optionalString("stripe_price_id");
    entry.notes = fields.optionalString("notes");
    return entry;
}

// Members without a value keep their key and hold null, which fromJson reads back as none.
Json UserSubscription::toJson() const {
    return Json{
        {"id", id},
        {"user_id", userId},
        {"plan_id", toJsonValue(planId)},
        {"plan_name", toJsonValue(planName)},
        {"subscription", toJsonValue(subscription)},
        {"started_at", toJsonValue(startedAt)},
        {"ends_at", toJsonValue(endsAt)},
        {"price_cents", toJsonValue(priceCents)},
        {"currency", toJsonValue(currency)},
        {"traffic_limit", toJsonValue(trafficLimit)},
        {"stripe_subscription_id", toJsonValue(stripeSubscriptionId)},
        {"stripe_price_id", toJsonValue(stripePriceId)},
        {"notes", toJsonValue(notes)},
        {"payment_type", toJsonValue(paymentType)},
    };
}

// This and the getters below give QML the plain value or null, so a script can tell a missing
// member from 0 or an empty string.
QVariant UserSubscription::planIdValue() const {
    return toVariant(planId);
}
QVariant UserSubscription::planNameValue() const {
    return toVariant(planName);
}
QVariant UserSubscription::subscriptionValue() const {
    return toVariant(subscription);
}
QVariant UserSubscription::paymentTypeValue() const {
    return toVariant(paymentType);
}
QVariant UserSubscription::startedAtValue() const {
    return toVariant(startedAt);
}
QVariant UserSubscription::endsAtValue() const {
    return toVariant(endsAt);
}
QVariant UserSubscription::priceCentsValue() const {
    return toVariant(priceCents);
}
QVariant UserSubscription::currencyValue() const {
    return toVariant(currency);
}
QVariant UserSubscription::trafficLimitValue() const {
    return toVariant(trafficLimit);
}
QVariant UserSubscription::stripeSubscriptionIdValue() const {
    return toVariant(stripeSubscriptionId);
}
QVariant UserSubscription::stripePriceIdValue() const {
    return toVariant(stripePriceId);
}
QVariant UserSubscription::notesValue() const {
    return toVariant(notes);
}

}  // namespace vesk
