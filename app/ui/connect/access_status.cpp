/*
 * Asks the backend whether this device may use a server and turns the answer into a status the
 * view can act on. `checkAccess` gets the device UID first, since the request carries it, and
 * parses the reply with `fromJson`.
 */
#include "app/ui/connect/access_status.h"

#include "app/model/json_fields.h"
#include "app/services/api_service.h"
#include "app/services/device_identity_service.h"

namespace vesk {

AccessStatus AccessStatus::fromJson(const Json& object) {
    const JsonFields fields(object, "AccessStatus");
    AccessStatus status;
    const auto canStart = object.find("can_start");
    // Permission needs an explicit true: a missing, null or non-boolean "can_start" counts as a
    // refusal. The end check has to come before the iterator is read.
    status.canStart = canStart != object.end() && canStart->is_boolean() && canStart->get<bool>();
    status.reason = fields.text("reason");
    status.message = fields.optionalText("message");
    return status;
}

bool AccessStatus::offersSubscription() const {
    // A reason outside these three is still a refusal, but without an offer to subscribe.
    return !canStart && (reason == QLatin1String("subscription_required") ||
                         reason == QLatin1String("free_limit_reached") ||
                         reason == QLatin1String("plan_expired"));
}

QVariant AccessStatus::messageValue() const {
    return message ? QVariant(*message) : QVariant::fromValue(nullptr);
}

QCoro::Task<AccessStatus> checkAccess(AppEnvironment environment, qint64 serverId) {
    const QString deviceUid = co_await DeviceIdentityService(environment).getOrCreateDeviceUid();
    co_return AccessStatus::fromJson(
        co_await ApiService(environment).fetchAccessStatus(deviceUid, serverId));
}

}  // namespace vesk
