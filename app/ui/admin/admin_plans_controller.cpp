#include "app/ui/admin/admin_plans_controller.h"

#include "app/model/record_values.h"
#include "app/ui/admin/plan_form.h"

namespace vesk {
namespace {

std::optional<AdminPlan> optionalPlan(const QVariant& value) {
    return optionalRecord<AdminPlan>(value, "AdminPlan");
}

}  // namespace

QVariantMap AdminPlansController::formValues(const QVariant& plan) const {
    return plan_form::initialValues(optionalPlan(plan));
}

void AdminPlansController::save(const QVariant& plan, const QVariantMap& values) {
    const std::optional<AdminPlan> edited = optionalPlan(plan);
    Json body = plan_form::body(values);
    if (edited)
        change(withoutAnswer(api().updatePlan(edited->id, std::move(body))));
    else
        change(withoutAnswer(api().createPlan(std::move(body))));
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

QCoro::Task<AdminListController::Loaded> AdminPlansController::fetch(AdminApiService api, int page,
                                                                     QString search) const {
    return fetchPage(std::move(api), page, 10, std::move(search));
}

}  // namespace vesk
