/*
 * Serves the plan form, the price texts and the plan requests of the page. A saved form is first
 * turned into a JSON body; only a usable body is sent, as an update or a create, and the base
 * class then reloads the list. Fetching sits in a static function with a free page size, so that
 * the plan choices of dialogs share it.
 */
#include "app/ui/admin/admin_plans_controller.h"

#include "app/model/record_values.h"
#include "app/ui/admin/plan_form.h"
#include "app/utils/money.h"

namespace vesk {
namespace {

std::optional<AdminPlan> optionalPlan(const QVariant& value) {
    return optionalRecord<AdminPlan>(value, "AdminPlan");
}

}  // namespace

QVariantMap AdminPlansController::formValues(const QVariant& plan) const {
    return plan_form::initialValues(optionalPlan(plan));
}

bool AdminPlansController::save(const QVariant& plan, const QVariantMap& values) {
    const std::optional<AdminPlan> edited = optionalPlan(plan);
    std::optional<Json> body = plan_form::body(values);
    // The body is checked before any request is created, so a refused form leaves the submitting
    // state untouched. True means the request was started, not that it succeeded.
    if (!body)
        return false;
    if (edited)
        submit(withoutAnswer(api().updatePlan(edited->id, std::move(*body))));
    else
        submit(withoutAnswer(api().createPlan(std::move(*body))));
    return true;
}

QVariantList AdminPlansController::currencyChoices(const QString& current) const {
    QStringList codes = plan_form::offeredCurrencies();
    // A plan may carry a currency that is not among those offered; appending it keeps the plan's
    // own value selectable in the form.
    if (!current.isEmpty() && !codes.contains(current))
        codes.append(current);
    QVariantList choices;
    for (const QString& code : codes) {
        const QString upper = code.toUpper();
        const QString symbol = money::symbol(code);
        // When the symbol is just the code in capitals it is not repeated: a symbol "CHF" for
        // "chf" gives "CHF", not "CHF (CHF)".
        choices.append(
            QVariantMap{{QStringLiteral("value"), code},
                        {QStringLiteral("text"),
                         symbol == upper ? upper : QStringLiteral("%1 (%2)").arg(upper, symbol)}});
    }
    return choices;
}

// Without a plan a default record is formatted, and a missing currency reaches money::format as an
// empty string.
QString AdminPlansController::priceText(const QVariant& plan) const {
    const AdminPlan shown = optionalPlan(plan).value_or(AdminPlan{});
    return money::format(shown.priceCents, shown.currency.value_or(QString()));
}

void AdminPlansController::deletePlan(qint64 id) {
    change(api().deletePlan(id));
}

QCoro::Task<AdminListController::Loaded> AdminPlansController::fetchPage(AdminApiService api,
                                                                         int page, int pageSize,
                                                                         QString search) {
    const AdminPage answer = co_await api.fetchPlans(page, pageSize, std::move(search));
    co_return pageOf(answer, AdminApiService::parsePlansPage(answer));
}

// Not a coroutine itself: it hands its arguments on and returns fetchPage's task.
QCoro::Task<AdminListController::Loaded> AdminPlansController::fetch(AdminApiService api, int page,
                                                                     QString search) const {
    return fetchPage(std::move(api), page, 10, std::move(search));
}

}  // namespace vesk
