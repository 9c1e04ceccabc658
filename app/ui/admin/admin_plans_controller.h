#pragma once

#include <QtQml/qqmlregistration.h>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "app/ui/admin/admin_list_controller.h"

namespace vesk {

// The plans page of the administration console: ten plans a page with search, the plan form's
// values, and create, update and delete, each followed by a reload.
class AdminPlansController : public vesk::AdminListController {
    Q_OBJECT
    QML_ELEMENT

public:
    using AdminListController::AdminListController;

    // The form's starting values for `plan` (an AdminPlan value), or for a new plan when null.
    Q_INVOKABLE QVariantMap formValues(const QVariant& plan) const;
    // Sends the form: an update of `plan`, or a create when it is null. Answers false without
    // sending anything when the price is no amount of the chosen currency.
    Q_INVOKABLE bool save(const QVariant& plan, const QVariantMap& values);
    // The currencies the form offers, `current` among them: {"value": "usd", "text": "USD ($)"}.
    Q_INVOKABLE QVariantList currencyChoices(const QString& current) const;
    // The price of `plan` (an AdminPlan value) as money: "$9.99".
    Q_INVOKABLE QString priceText(const QVariant& plan) const;
    // At once, without asking.
    Q_INVOKABLE void deletePlan(qint64 id);

    // One page of the plans that match `search`.
    static QCoro::Task<Loaded> fetchPage(AdminApiService api, int page, int pageSize,
                                         QString search);

protected:
    QCoro::Task<Loaded> fetch(AdminApiService api, int page, QString search) const override;
};

}  // namespace vesk
