#pragma once

#include <QtQml/qqmlregistration.h>
#include <QVariant>
#include <QVariantMap>

#include "app/ui/admin/admin_list_controller.h"

namespace vesk {

// The devices page of the administration console: ten devices a page with search, the device
// form's values, and the changes made from the page (create, update, delete, reset the traffic,
// attach or detach a user), each followed by a reload of the current page.
class AdminDevicesController : public vesk::AdminListController {
    Q_OBJECT
    QML_ELEMENT

public:
    using AdminListController::AdminListController;

    // The form's starting values for `device` (an AdminDevice value), or for a new device when
    // null.
    Q_INVOKABLE QVariantMap formValues(const QVariant& device) const;
    // Sends the form: an update of `device`, or a create when it is null.
    Q_INVOKABLE void save(const QVariant& device, const QVariantMap& values);
    // At once, without asking.
    Q_INVOKABLE void deleteDevice(qint64 id);
    Q_INVOKABLE void resetTraffic(qint64 id);
    // Nothing is sent when `userId` is null; answers whether something was.
    Q_INVOKABLE bool attachUser(qint64 deviceId, const QVariant& userId);
    Q_INVOKABLE void detachUser(qint64 deviceId);

protected:
    QCoro::Task<Loaded> fetch(AdminApiService api, int page, QString search) const override;
};

}  // namespace vesk
