#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariant>

#include "app/ui/admin/admin_list_controller.h"

namespace vesk {

// The records a choice in a dialog offers, searched on the backend with the same search as
// their own page, so that every record can be found however many there are.

// Plans, a hundred a page.
class AdminPlanChoices : public vesk::AdminListController {
    Q_OBJECT
    QML_ELEMENT

public:
    using AdminListController::AdminListController;

protected:
    QCoro::Task<Loaded> fetch(AdminApiService api, int page, QString search) const override;
};

// Users, two hundred a page.
class AdminUserChoices : public vesk::AdminListController {
    Q_OBJECT
    QML_ELEMENT

public:
    using AdminListController::AdminListController;

    // The text a user is offered under: the name, and the e-mail in brackets when there is one.
    Q_INVOKABLE static QString userText(const QVariant& name, const QVariant& email);

protected:
    QCoro::Task<Loaded> fetch(AdminApiService api, int page, QString search) const override;
};

}  // namespace vesk
