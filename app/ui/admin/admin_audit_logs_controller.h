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

    // For `log` (an AdminAuditLog value): "user" and "entityId" as texts ("-" when none), and
    // "old" and "new" as the text form of the values, or null when the entry has none.
    Q_INVOKABLE QVariantMap detailTexts(const QVariant& log) const;

    // A JSON value as the log shows it: texts without quotes, objects as {key: value, ...}
    // with nested ones written alike, lists as [a, b].
    static QString valueText(const Json& value);

protected:
    QCoro::Task<Loaded> fetch(AdminApiService api, int page, QString search) const override;
};

}  // namespace vesk
