/*
 * Turns the page's device actions into backend calls and lets the base class run them and reload
 * the list. Saving and attaching a user go through submit, so their failures stay in the open
 * dialog; deleting, resetting traffic and detaching go through change, whose failures are
 * signalled with failed.
 */
#include "app/ui/admin/admin_devices_controller.h"

#include "app/model/record_values.h"
#include "app/ui/admin/device_form.h"
#include "app/ui/admin/form_values.h"

namespace vesk {
namespace {

std::optional<AdminDevice> optionalDevice(const QVariant& value) {
    return optionalRecord<AdminDevice>(value, "AdminDevice");
}

}  // namespace

QVariantMap AdminDevicesController::formValues(const QVariant& device) const {
    return device_form::initialValues(optionalDevice(device));
}

void AdminDevicesController::save(const QVariant& device, const QVariantMap& values) {
    const std::optional<AdminDevice> edited = optionalDevice(device);
    Json body = device_form::body(values);
    // The presence of a device decides between update and create, and the id comes from that
    // record, not from the form values.
    if (edited)
        submit(withoutAnswer(api().updateDevice(edited->id, std::move(body))));
    else
        submit(withoutAnswer(api().createDevice(std::move(body))));
}

void AdminDevicesController::deleteDevice(qint64 id) {
    change(api().deleteDevice(id));
}

void AdminDevicesController::resetTraffic(qint64 id) {
    change(withoutAnswer(api().resetDeviceTraffic(id)));
}

// True says only that the request was started; its outcome arrives through the submit state. After
// false no submitSucceeded follows, so the caller must not wait for one.
bool AdminDevicesController::attachUser(qint64 deviceId, const QVariant& userId) {
    const std::optional<qint64> user = form_values::chosenId(userId);
    if (!user)
        return false;
    submit(withoutAnswer(api().attachUserToDevice(deviceId, *user)));
    return true;
}

void AdminDevicesController::detachUser(qint64 deviceId) {
    change(withoutAnswer(api().detachUserFromDevice(deviceId)));
}

QCoro::Task<AdminListController::Loaded> AdminDevicesController::fetch(AdminApiService api,
                                                                       int page,
                                                                       QString search) const {
    const AdminPage answer = co_await api.fetchDevices(page, std::move(search));
    co_return pageOf(answer, AdminApiService::parseDevicesPage(answer));
}

}  // namespace vesk
