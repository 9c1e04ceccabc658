/*
 * Fills the plan and user choices of dialogs through the static fetchPage of the corresponding
 * pages, with larger pages; loading state and paging come from the base list.
 */
#include "app/ui/admin/admin_record_choices.h"

#include "app/ui/admin/admin_plans_controller.h"
#include "app/ui/admin/admin_users_controller.h"

namespace vesk {

QCoro::Task<AdminListController::Loaded> AdminPlanChoices::fetch(AdminApiService api, int page,
                                                                 QString search) const {
    return AdminPlansController::fetchPage(std::move(api), page, 100, std::move(search));
}

// A null or empty e-mail converts to an empty string, which leaves the name alone without empty
// brackets.
QString AdminUserChoices::userText(const QVariant& name, const QVariant& email) {
    const QString address = email.toString();
    if (address.isEmpty())
        return name.toString();
    return name.toString() + QStringLiteral(" (") + address + QLatin1Char(')');
}

QCoro::Task<AdminListController::Loaded> AdminUserChoices::fetch(AdminApiService api, int page,
                                                                 QString search) const {
    return AdminUsersController::fetchPage(std::move(api), page, 200, std::move(search));
}

}  // namespace vesk
