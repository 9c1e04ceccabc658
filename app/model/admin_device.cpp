/*
 * Reads a registered device from the backend's JSON, writes its body back and exposes the optional
 * members to QML as variants. The attached user is flattened into two members on reading and is
 * not rebuilt on writing, so toJson is not the inverse of fromJson.
 */
#include "app/model/admin_device.h"

#include "app/model/json_fields.h"

namespace vesk {

AdminDevice AdminDevice::fromJson(const Json& object) {
    const JsonFields fields(object, "AdminDevice");
    AdminDevice device;
    device.id = fields.requiredInteger("id");
    device.deviceUid = fields.string("device_uid");
    device.userId = fields.optionalInteger("user_id");
    // A device without a user is valid. requiredObject refuses whatever is not an object, so null
    // has to be sorted out first; userName and userEmail then stay none.
    if (!fields.member("user").is_null()) {
        const JsonFields user(fields.requiredObject("user"), "AdminDevice user");
        device.userName = user.optionalString("name");
        device.userEmail = user.optionalString("email");
    }
    device.platform = fields.optionalString("platform");
    device.xrayClientUuid = fields.optionalString("xray_client_uuid");
    device.xrayEmail = fields.optionalString("xray_email");
    device.downloadBytes = fields.integer("download_bytes");
    device.uploadBytes = fields.integer("upload_bytes");
    device.lastSeenAt = fields.optionalString("last_seen_at");
    // Called only for the type check: the results are dropped, but a "created_at" that is a number
    // still fails the read.
    fields.optionalString("created_at");
    fields.optionalString("updated_at");
    return device;
}

Json AdminDevice::toJson() const {
    // A braced list made up only of pairs that start with a text becomes a JSON object, not an
    // array.
    return Json{
        {"device_uid", toJsonValue(deviceUid)}, {"user_id", toJsonValue(userId)},
        {"platform", toJsonValue(platform)},    {"xray_client_uuid", toJsonValue(xrayClientUuid)},
        {"xray_email", toJsonValue(xrayEmail)}, {"download_bytes", downloadBytes},
        {"upload_bytes", uploadBytes},          {"last_seen_at", toJsonValue(lastSeenAt)},
    };
}

QVariant AdminDevice::userIdValue() const {
    return toVariant(userId);
}

QVariant AdminDevice::userNameValue() const {
    return toVariant(userName);
}

QVariant AdminDevice::userEmailValue() const {
    return toVariant(userEmail);
}

QVariant AdminDevice::platformValue() const {
    return toVariant(platform);
}

QVariant AdminDevice::xrayClientUuidValue() const {
    return toVariant(xrayClientUuid);
}

QVariant AdminDevice::xrayEmailValue() const {
    return toVariant(xrayEmail);
}

QVariant AdminDevice::lastSeenAtValue() const {
    return toVariant(lastSeenAt);
}

}  // namespace vesk
