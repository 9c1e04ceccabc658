#pragma once

#include <QtQml/qqmlregistration.h>
#include <QVariant>
#include <QVariantMap>

#include "app/ui/admin/admin_list_controller.h"
#include "app/utils/json.h"

namespace vesk {

// The audit log page of the administration console: twenty entries a page, newest first, and
// the texts of an entry's expanded lines.
class AdminAuditLogsController : public vesk::AdminListController {
    Q_OBJECT
    QML_ELEMENT

public:
    using AdminListController::AdminListController;

    // For `log` (an AdminAuditLog value): "user" and "entityId" as texts ("-" when none),
    // "when" as the local date and time ("" when none), and "changes": one {"label", "before",
    // "after"} per value the entry records, in the backend's order. A changed value has both,
    // a created one only "after", a removed one only "before"; values that stayed the same are
    // left out. Each value is readable: booleans stay booleans (the view words them), moments
    // are local dates, nested objects are written as {key: value}, none is null.
    Q_INVOKABLE QVariantMap detailTexts(const QVariant& log) const;

    // A JSON value as the log shows it: texts without quotes, objects as {key: value, ...}
    // with nested ones written alike, lists as [a, b].
    static QString valueText(const Json& value);

protected:
    QCoro::Task<Loaded> fetch(AdminApiService api, int page, QString search) const override;
};

}  // namespace vesk
