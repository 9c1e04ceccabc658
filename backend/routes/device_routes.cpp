/*
 * Serves a device's registration, its traffic totals and the decision whether it may use a server.
 * The handlers identify the device by the trimmed uid in the request body, and a signed-in caller
 * is optional. Registration goes through DeviceClaim in a write transaction, while usage looks the
 * device up directly and accessStatus leaves the decision to AccessPolicy.
 */
#include "routes/device_routes.h"

#include <limits>

#include "http/http_error.h"
#include "model/access_policy.h"
#include "model/device_repository.h"
#include "routes/device_claim.h"
#include "storage/write_transaction.h"
#include "util/saturating.h"
#include "util/text.h"

namespace vesk::backend {

namespace {

std::string deviceUidOf(const JsonBody& body) {
    return trim(body.requiredString("device_uid"));
}

}  // namespace

void DeviceRoutes::install(ApiServer& server) {
    server.post("/api/device/register", Access::GuestOrUser, registerDevice);
    server.post("/api/device/usage", Access::GuestOrUser, usage);
    server.post("/api/device/access-status", Access::GuestOrUser, accessStatus);
}

void DeviceRoutes::registerDevice(RequestContext& context) {
    const auto body = context.body();
    const auto deviceUid = deviceUidOf(body);
    const auto platform = body.optionalString("platform", 64);
    // Stays empty for a guest, so the claim is made without an owner.
    std::optional<std::int64_t> owner;
    if (context.caller) {
        owner = context.caller->id;
    }
    bool created = false;
    const auto device = inWriteTransaction(context.db, WriteIsolation::EachStatement, [&] {
        const auto device = DeviceClaim(context.db).claim(deviceUid, platform, owner, &created);
        // Throwing here leaves the transaction's function early, so the success answer below is
        // never reached without a device.
        if (!device) {
            throw HttpError(409, "This device is registered to another account.");
        }
        return device;
    });
    // 201 tells a first registration from a repeated one, which gets 200. Missing tunnel fields
    // are sent as null, so the keys are present either way.
    context.json(
        created ? 201 : 200,
        Json{{"success", true},
             {"device_uid", device->deviceUid},
             {"xray_client_uuid",
              device->xrayClientUuid ? Json(*device->xrayClientUuid) : Json(nullptr)},
             {"xray_email", device->xrayEmail ? Json(*device->xrayEmail) : Json(nullptr)}});
}

void DeviceRoutes::usage(RequestContext& context) {
    const auto deviceUid = deviceUidOf(context.body());
    const auto device = DeviceRepository(context.db).findByUid(deviceUid);
    // An unknown device is answered with zero traffic instead of an error.
    const std::int64_t download = device ? device->downloadBytes : 0;
    const std::int64_t upload = device ? device->uploadBytes : 0;
    // Both counters are 64-bit signed, where a plain sum past the maximum would be undefined.
    context.json(200, Json{{"device_uid", deviceUid},
                           {"download_bytes", download},
                           {"upload_bytes", upload},
                           {"total_bytes", saturatingAdd(download, upload)}});
}

void DeviceRoutes::accessStatus(RequestContext& context) {
    const auto body = context.body();
    const auto deviceUid = deviceUidOf(body);
    const auto serverId =
        body.requiredInteger("server_id", 1, std::numeric_limits<std::int64_t>::max());
    context.json(200,
                 AccessPolicy(context.db).decide(serverId, deviceUid, context.caller).toJson());
}

}  // namespace vesk::backend
