#include "app/ui/admin/admin_users_controller.h"

namespace vesk {
namespace {

// A dialog's choice of a record id: an id, or null / undefined for none.
std::optional<qint64> chosenId(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

}  // namespace

bool AdminUsersController::createUser(const QString& code, const QVariant& planId,
                                      const QString& subscription, bool active, bool isAdmin) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return false;
    const std::optional<qint64> plan = chosenId(planId);
    Json body = {{"code", trimmed.toStdString()},
                 {"active", active},
                 {"is_admin", isAdmin},
                 {"plan_id", plan ? Json(*plan) : Json(nullptr)},
                 {"subscription", subscription.toStdString()}};
    change(withoutAnswer(api().createUser(std::move(body))), true);
    return true;
}

void AdminUsersController::toggleActive(qint64 id) {
    change(withoutAnswer(api().toggleUserActive(id)));
}

void AdminUsersController::assignPlan(qint64 userId, const QVariant& planId, const QString& notes) {
    const std::optional<qint64> plan = chosenId(planId);
    if (!plan)
        return;
    change(withoutAnswer(api().assignPlanToUser(userId, *plan, notes.trimmed())));
}

QCoro::Task<AdminListController::Loaded> AdminUsersController::fetch(AdminApiService api, int page,
                                                                     QString search) const {
    const AdminPage answer = co_await api.fetchUsers(page, 10, std::move(search));
    co_return Loaded{toVariants(AdminApiService::parseUsersPage(answer)), answer.currentPage,
                     answer.lastPage};
}

QCoro::Task<AdminListController::Loaded> AdminPlanChoices::fetch(AdminApiService api, int page,
                                                                 QString search) const {
    const AdminPage answer = co_await api.fetchPlans(page, 100, std::move(search));
    co_return Loaded{toVariants(AdminApiService::parsePlansPage(answer)), answer.currentPage,
                     answer.lastPage};
}

}  // namespace vesk
