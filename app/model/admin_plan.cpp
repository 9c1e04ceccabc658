/*
 * Converts a subscription plan between the backend's JSON and the members the console edits, with
 * the optional texts passed to QML as variants. The id is read but left out of the written body,
 * so a caller that updates a plan has to carry it separately.
 */
#include "app/model/admin_plan.h"

#include "app/model/json_fields.h"

namespace vesk {

AdminPlan AdminPlan::fromJson(const Json& object) {
    const JsonFields fields(object, "AdminPlan");
    AdminPlan plan;
    plan.id = fields.requiredInteger("id");
    plan.key = fields.string("key");
    plan.name = fields.string("name");
    plan.priceCents = fields.integer("price_cents");
    plan.currency = fields.optionalString("currency");
    plan.interval = fields.optionalString("interval");
    plan.stripePriceId = fields.optionalString("stripe_price_id");
    plan.trafficLimit = fields.integer("traffic_limit");
    return plan;
}

Json AdminPlan::toJson() const {
    // All seven keys are written whatever the plan holds: a fresh AdminPlan gives "price_cents"
    // and "traffic_limit" as 0.
    return Json{
        {"key", toJsonValue(key)},           {"name", toJsonValue(name)},
        {"price_cents", priceCents},         {"currency", toJsonValue(currency)},
        {"interval", toJsonValue(interval)}, {"stripe_price_id", toJsonValue(stripePriceId)},
        {"traffic_limit", trafficLimit},
    };
}

QVariant AdminPlan::currencyValue() const {
    return toVariant(currency);
}

QVariant AdminPlan::intervalValue() const {
    return toVariant(interval);
}

QVariant AdminPlan::stripePriceIdValue() const {
    return toVariant(stripePriceId);
}

}  // namespace vesk
