#pragma once

#include <QtQml/qqmlregistration.h>
#include <QVariant>
#include <QVariantMap>

#include "app/ui/admin/admin_list_controller.h"

namespace vesk {

// The servers page of the administration console: every server in one list (no pages, no
// search), the server form's values, and create, update and delete, each followed by a
// reload.
class AdminServersController : public vesk::AdminListController {
    Q_OBJECT
    QML_ELEMENT

public:
    using AdminListController::AdminListController;

    // The form's starting values for `server` (an AdminVpnServer value), or for a new server
    // when it is null.
    Q_INVOKABLE QVariantMap formValues(const QVariant& server) const;
    // Sends the form: an update of `server`, or a create when it is null.
    Q_INVOKABLE void save(const QVariant& server, const QVariantMap& values);
    // At once, without asking.
    Q_INVOKABLE void deleteServer(qint64 id);

protected:
    QCoro::Task<Loaded> fetch(AdminApiService api, int page, QString search) const override;
};

}  // namespace vesk
