/*
 * Reads the backend's verdict on starting a tunnel and derives from it what the view needs:
 * whether to offer a subscription, and the message in a form QML understands.
 */
#include "app/model/access_status.h"

#include "app/model/json_fields.h"

namespace vesk {

AccessStatus AccessStatus::fromJson(const Json& object) {
    const JsonFields fields(object, "AccessStatus");
    AccessStatus status;
    const auto canStart = object.find("can_start");
    // The type is tested before get<bool>(), which throws on anything but a boolean; 1 or "true"
    // therefore refuses without failing the read.
    status.canStart = canStart != object.end() && canStart->is_boolean() && canStart->get<bool>();
    status.reason = fields.text("reason");
    status.message = fields.optionalText("message");
    return status;
}

bool AccessStatus::offersSubscription() const {
    return !canStart && (reason == QLatin1String("subscription_required") ||
                         reason == QLatin1String("free_limit_reached") ||
                         reason == QLatin1String("plan_expired"));
}

QVariant AccessStatus::messageValue() const {
    // A default QVariant would reach QML as undefined; one holding nullptr arrives as null.
    return message ? QVariant(*message) : QVariant::fromValue(nullptr);
}

}  // namespace vesk
