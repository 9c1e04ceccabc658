/*
 * Turns the users page's actions into admin API calls and hands each to a base class helper,
 * `submit` or `change`. Input is checked before a request is built, so a refused form costs no
 * call and answers false. Lists take the other path: the base asks through `fetch`, which fixes
 * the page size and leaves the work to the static `fetchPage`.
 */
#include "app/ui/admin/admin_users_controller.h"

#include "app/ui/admin/form_values.h"

namespace vesk {

bool AdminUsersController::createUser(const QString& code, const QVariant& planId,
                                      const QString& subscription, bool active, bool isAdmin) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return false;
    // A choice that is no id does not stop the creation: the user is then sent with a null plan.
    // `assignPlan` refuses the same input.
    const std::optional<qint64> plan = form_values::chosenId(planId);
    Json body = {{"code", trimmed.toStdString()},
                 {"active", active},
                 {"is_admin", isAdmin},
                 {"plan_id", plan ? Json(*plan) : Json(nullptr)},
                 {"subscription", subscription.toStdString()}};
    submit(withoutAnswer(api().createUser(std::move(body))), true);
    return true;
}

void AdminUsersController::toggleActive(qint64 id) {
    change(withoutAnswer(api().toggleUserActive(id)));
}

// Sends the same toggle as `toggleActive`, so the account has to be active when this runs.
void AdminUsersController::disableUser(qint64 id) {
    submit(withoutAnswer(api().toggleUserActive(id)));
}

bool AdminUsersController::assignPlan(qint64 userId, const QVariant& planId, const QString& notes) {
    const std::optional<qint64> plan = form_values::chosenId(planId);
    if (!plan)
        return false;
    submit(withoutAnswer(api().assignPlanToUser(userId, *plan, notes.trimmed())));
    return true;
}

// Takes its arguments by value, so that the coroutine owns them while it is suspended.
QCoro::Task<AdminListController::Loaded> AdminUsersController::fetchPage(AdminApiService api,
                                                                         int page, int pageSize,
                                                                         QString search) {
    const AdminPage answer = co_await api.fetchUsers(page, pageSize, std::move(search));
    co_return pageOf(answer, AdminApiService::parseUsersPage(answer));
}

QCoro::Task<AdminListController::Loaded> AdminUsersController::fetch(AdminApiService api, int page,
                                                                     QString search) const {
    return fetchPage(std::move(api), page, 10, std::move(search));
}

}  // namespace vesk
