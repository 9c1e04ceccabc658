/*
 * Converts a plan between backend JSON and the record that QML sees. Texts and the id are read
 * leniently, but the price and traffic limit must be integers or null, which becomes 0.
 */
#include "app/model/plan.h"

#include "app/model/json_fields.h"

namespace vesk {

Plan Plan::fromJson(const Json& object) {
    const JsonFields fields(object, "Plan");
    Plan plan;
    // The string "7" is accepted and gives 7, which toJson then writes as a number; unreadable
    // text gives none.
    plan.id = fields.integerOrParsed("id");
    plan.key = fields.text("key");
    plan.name = fields.text("name");
    plan.priceCents = fields.integer("price_cents");
    plan.currency = fields.text("currency");
    plan.interval = fields.text("interval");
    plan.stripePriceId = fields.text("stripe_price_id");
    plan.trafficLimit = fields.integer("traffic_limit");
    return plan;
}

Json Plan::toJson() const {
    return Json{
        {"id", toJsonValue(id)},
        {"key", toJsonValue(key)},
        {"name", toJsonValue(name)},
        {"price_cents", priceCents},
        {"currency", toJsonValue(currency)},
        {"interval", toJsonValue(interval)},
        {"stripe_price_id", toJsonValue(stripePriceId)},
        {"traffic_limit", trafficLimit},
    };
}

QVariant Plan::idValue() const {
    return toVariant(id);
}

}  // namespace vesk
