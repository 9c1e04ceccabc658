#include "app/ui/admin/plan_form.h"

#include "app/ui/admin/form_values.h"

namespace vesk::plan_form {

QVariantMap initialValues(const std::optional<AdminPlan>& plan) {
    const AdminPlan shown = plan.value_or(AdminPlan{});
    return {
        {QStringLiteral("key"), shown.key},
        {QStringLiteral("name"), shown.name},
        {QStringLiteral("price_cents"), QString::number(shown.priceCents)},
        {QStringLiteral("currency"), shown.currency.value_or(QString())},
        {QStringLiteral("interval"), shown.interval.value_or(QString())},
        {QStringLiteral("stripe_price_id"), shown.stripePriceId.value_or(QString())},
        {QStringLiteral("traffic_limit"), QString::number(shown.trafficLimit)},
    };
}

Json body(const QVariantMap& values) {
    using form_values::number;
    using form_values::text;
    Json body = Json::object();
    body["key"] = text(values, "key").toStdString();
    body["name"] = text(values, "name").toStdString();
    body["price_cents"] = number(values, "price_cents", 0);
    body["currency"] = text(values, "currency").toStdString();
    body["interval"] = text(values, "interval").toStdString();
    body["stripe_price_id"] = text(values, "stripe_price_id").toStdString();
    body["traffic_limit"] = number(values, "traffic_limit", 0);
    return body;
}

}  // namespace vesk::plan_form
