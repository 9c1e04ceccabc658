/*
 * Converts a plan to the values its form edits and back to a request body. The price changes unit
 * on the way: minor units become typed text through `money::plain`, and `money::parse` reverses
 * it, both given the plan's currency. A price that cannot be read is the one input that makes
 * `body` give up.
 */
#include "app/ui/admin/plan_form.h"

#include "app/ui/admin/form_values.h"
#include "app/utils/money.h"

namespace vesk::plan_form {

QStringList offeredCurrencies() {
    return {QStringLiteral("usd"), QStringLiteral("eur"), QStringLiteral("gbp"),
            QStringLiteral("cad"), QStringLiteral("aud"), QStringLiteral("chf"),
            QStringLiteral("rub"), QStringLiteral("try"), QStringLiteral("aed"),
            QStringLiteral("sar"), QStringLiteral("inr"), QStringLiteral("jpy"),
            QStringLiteral("kwd")};
}

QVariantMap initialValues(const std::optional<AdminPlan>& plan) {
    // Works on a copy, so the two defaults of a new plan can be filled in before the map is built.
    // An existing plan without a currency or interval shows empty text instead.
    AdminPlan shown = plan.value_or(AdminPlan{});
    if (!plan) {
        shown.currency = QStringLiteral("usd");
        shown.interval = QStringLiteral("month");
    }
    const QString currency = shown.currency.value_or(QString());
    return {
        {QStringLiteral("key"), shown.key},
        {QStringLiteral("name"), shown.name},
        {QStringLiteral("price"), money::plain(shown.priceCents, currency)},
        {QStringLiteral("currency"), currency},
        {QStringLiteral("interval"), shown.interval.value_or(QString())},
        {QStringLiteral("stripe_price_id"), shown.stripePriceId.value_or(QString())},
        {QStringLiteral("traffic_limit"), QString::number(shown.trafficLimit)},
    };
}

std::optional<Json> body(const QVariantMap& values) {
    using form_values::number;
    using form_values::text;
    // The currency is read first because the price is parsed against it: "9.99" in usd is 999
    // minor units.
    const QString currency = text(values, "currency");
    const QString price = text(values, "price");
    // The empty case is settled before parsing, so a blank price means 0 and does not reject the
    // form.
    const std::optional<qint64> minorUnits =
        price.isEmpty() ? std::optional<qint64>(0) : money::parse(price, currency);
    if (!minorUnits)
        return std::nullopt;
    Json body = Json::object();
    body["key"] = text(values, "key").toStdString();
    body["name"] = text(values, "name").toStdString();
    body["price_cents"] = *minorUnits;
    body["currency"] = currency.toStdString();
    body["interval"] = text(values, "interval").toStdString();
    body["stripe_price_id"] = text(values, "stripe_price_id").toStdString();
    // Unlike the price, an unreadable limit does not reject the form; it becomes 0.
    body["traffic_limit"] = number(values, "traffic_limit", 0);
    return body;
}

}  // namespace vesk::plan_form
