#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariant>

#include "app/ui/admin/admin_list_controller.h"

namespace vesk {

// The users page of the administration console: ten users a page with search, and the changes
// made from it (create, switch active, assign a plan).
class AdminUsersController : public vesk::AdminListController {
    Q_OBJECT
    QML_ELEMENT

public:
    using AdminListController::AdminListController;

    // Creates a code-login user and then shows page 1. The code is sent trimmed, as typed
    // otherwise; answers false without sending anything when it is empty. `planId` is a plan
    // id or null.
    Q_INVOKABLE bool createUser(const QString& code, const QVariant& planId,
                                const QString& subscription, bool active, bool isAdmin);
    // Switches an account on or off from its card.
    Q_INVOKABLE void toggleActive(qint64 id);
    // Switches an active account off, from the dialog that asked first.
    Q_INVOKABLE void disableUser(qint64 id);
    // Nothing is sent when `planId` is null; answers whether something was.
    Q_INVOKABLE bool assignPlan(qint64 userId, const QVariant& planId, const QString& notes);

    // One page of the users that match `search`, newest first.
    static QCoro::Task<Loaded> fetchPage(AdminApiService api, int page, int pageSize,
                                         QString search);

protected:
    QCoro::Task<Loaded> fetch(AdminApiService api, int page, QString search) const override;
};

}  // namespace vesk
