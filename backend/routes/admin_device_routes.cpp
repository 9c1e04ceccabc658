/*
 * Lets administrators list and edit devices, with an audit entry written for each change. A body
 * is merged by `applyBody` onto default or stored fields, and `checkReferences` then tests the
 * result against other devices and accounts. Update, reset, attach and detach all run through
 * `changeDevice`, which loads the device, applies the given step, reads the device again and
 * records both states. Create and delete do the same by hand, since one has no earlier state and
 * the other no later one.
 */
#include "routes/admin_device_routes.h"

#include <limits>

#include "http/http_error.h"
#include "model/device_repository.h"
#include "model/user_repository.h"
#include "routes/audit_trail.h"
#include "storage/write_transaction.h"
#include "util/saturating.h"
#include "util/text.h"
#include "util/timestamp.h"

namespace vesk::backend {

namespace {

constexpr const char* kType = "Device";
constexpr const char* kNotFound = "Device not found.";
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();

// Trims the text and turns a blank one into no value: " ios " becomes "ios", while "   " becomes
// empty. An absent text stays absent.
std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    if (text) {
        *text = trim(*text);
        if (text->empty()) {
            return std::nullopt;
        }
    }
    return text;
}

// Applies the body onto `fields`. Absent members keep their value; null clears the owner,
// the platform and the last-seen time, while the tunnel account is never cleared.
DeviceFields applyBody(const JsonBody& body, DeviceFields fields) {
    if (auto uid = body.optionalString("device_uid")) {
        fields.deviceUid = trim(*uid);
    }
    // `present` tells an absent member from a null one. Both give an empty optional, so without
    // this test a body that leaves out `user_id` would drop the owner. The same holds for
    // `platform` and `last_seen_at` below.
    if (body.present("user_id")) {
        fields.userId = body.optionalInteger("user_id", 1, kMax);
    }
    if (body.present("platform")) {
        fields.platform = nonEmpty(body.optionalString("platform", 64));
    }
    fields.xrayClientUuid = nonEmpty(body.optionalString("xray_client_uuid", 64));
    fields.xrayEmail = nonEmpty(body.optionalString("xray_email"));
    // Zero is a valid counter and is stored, because the test is whether a value was given and not
    // whether it is nonzero.
    if (auto download = body.optionalInteger("download_bytes", 0, kMaxAdminValue)) {
        fields.downloadBytes = *download;
    }
    if (auto upload = body.optionalInteger("upload_bytes", 0, kMaxAdminValue)) {
        fields.uploadBytes = *upload;
    }
    if (body.present("last_seen_at")) {
        // Cleared first, so null or blank text leaves no last-seen time. Text that is given but
        // cannot be parsed is refused, not treated as a clear.
        fields.lastSeenAt = std::nullopt;
        if (auto text = nonEmpty(body.optionalString("last_seen_at", 64))) {
            fields.lastSeenAt = Timestamp::parse(*text);
            if (!fields.lastSeenAt) {
                throw HttpError::invalid(
                    "The last_seen_at field must be an ISO 8601 date and time.");
            }
        }
    }
    // Checked after the merge: an update without `device_uid` passes on the stored one, while a
    // blank value, trimmed to nothing, is refused.
    if (fields.deviceUid.empty()) {
        throw HttpError::invalid("The device_uid field is required.");
    }
    return fields;
}

// Expects merged fields and runs inside the caller's write transaction, so the lookups and the
// write that relies on them stay together. `selfId` is the device being edited: when device 5
// keeps its own uid, the lookup finds device 5 and passes, but a match on device 8 is refused.
// Create passes 0, having no id yet. A device without an owner skips the account lookup.
void checkReferences(DbConnection& db, const DeviceFields& fields, std::int64_t selfId) {
    if (const auto other = DeviceRepository(db).findByUid(fields.deviceUid);
        other && other->id != selfId) {
        throw HttpError::invalid("The device_uid has already been taken.");
    }
    if (fields.userId && !UserRepository(db).find(*fields.userId)) {
        throw HttpError::invalid("The selected user does not exist.");
    }
}

// Returns a copy, so callers can still use the earlier state after the row has been changed or
// deleted.
DeviceRecord existingDevice(RequestContext& context) {
    const auto device = DeviceRepository(context.db).find(context.pathId(kNotFound));
    if (!device) {
        throw HttpError::notFound(kNotFound);
    }
    return *device;
}

// Runs `change` on an existing device in one transaction with its audit entry and answers the
// device as it is afterwards.
template <typename Change>
void changeDevice(RequestContext& context, const char* action, Change change) {
    DeviceRepository devices(context.db);
    const auto json = inWriteTransaction(context.db, [&] {
        const auto before = existingDevice(context);
        // If `change` throws, neither the second read nor the audit entry below is reached.
        change(devices, before);
        // Read again from the database, so that the answer and the audit entry show what was
        // stored and not what was asked for.
        const auto json = devices.toAdminJson(*devices.find(before.id));
        auditChange(context, action, kType, before.id, devices.toAdminJson(before), json);
        return json;
    });
    context.json(200, json);
}

}  // namespace

void AdminDeviceRoutes::install(ApiServer& server) {
    server.get("/api/admin/devices", Access::Administrator, list);
    server.post("/api/admin/devices", Access::Administrator, create);
    // The group matches any single path segment, digits or not; turning it into an id is left to
    // `pathId`.
    server.put(R"(/api/admin/devices/([^/]+))", Access::Administrator, update);
    server.del(R"(/api/admin/devices/([^/]+))", Access::Administrator, remove);
    server.post(R"(/api/admin/devices/([^/]+)/reset-traffic)", Access::Administrator, resetTraffic);
    server.post(R"(/api/admin/devices/([^/]+)/attach-user)", Access::Administrator, attachUser);
    server.post(R"(/api/admin/devices/([^/]+)/detach-user)", Access::Administrator, detachUser);
}

void AdminDeviceRoutes::list(RequestContext& context) {
    context.json(200, DeviceRepository(context.db).page(context.pageRequest()));
}

void AdminDeviceRoutes::create(RequestContext& context) {
    const auto fields = applyBody(context.body(), DeviceFields{});
    DeviceRepository devices(context.db);
    const auto json = inWriteTransaction(context.db, [&] {
        checkReferences(context.db, fields, 0);
        // `insert` gives back the new id, and the row is then read to include what the body did
        // not supply.
        const auto created = *devices.find(devices.insert(fields));
        const auto json = devices.toAdminJson(created);
        auditChange(context, "created", kType, created.id, nullptr, json);
        return json;
    });
    context.json(201, json);
}

void AdminDeviceRoutes::update(RequestContext& context) {
    const auto body = context.body();
    changeDevice(context, "updated", [&](DeviceRepository& devices, const DeviceRecord& before) {
        // The merge has to happen here, inside the transaction, because it starts from the stored
        // device. The body itself was read before the transaction was opened.
        const auto fields = applyBody(body, before);
        checkReferences(context.db, fields, before.id);
        devices.update(before.id, fields);
    });
}

void AdminDeviceRoutes::remove(RequestContext& context) {
    DeviceRepository devices(context.db);
    inWriteTransaction(context.db, [&] {
        const auto before = existingDevice(context);
        devices.remove(before.id);
        // `before` was loaded ahead of the removal, since the audit entry needs the deleted
        // device's data. The null stands for the missing later state.
        auditChange(context, "deleted", kType, before.id, devices.toAdminJson(before), nullptr);
    });
    context.response.status = 204;
}

void AdminDeviceRoutes::resetTraffic(RequestContext& context) {
    changeDevice(context, "reset_traffic",
                 [](DeviceRepository& devices, const DeviceRecord& before) {
                     devices.resetTraffic(before.id);
                 });
}

void AdminDeviceRoutes::attachUser(RequestContext& context) {
    // Read before the transaction, so a bad `user_id` is reported even if the device does not
    // exist either.
    const auto userId = context.body().requiredInteger("user_id", 1, kMax);
    changeDevice(context, "attach_user",
                 [&](DeviceRepository& devices, const DeviceRecord& before) {
                     if (!UserRepository(context.db).find(userId)) {
                         throw HttpError::invalid("The selected user does not exist.");
                     }
                     // The present owner is not consulted, so attaching a device that already has
                     // one replaces that owner.
                     devices.setUser(before.id, userId);
                 });
}

void AdminDeviceRoutes::detachUser(RequestContext& context) {
    changeDevice(context, "detach_user", [](DeviceRepository& devices, const DeviceRecord& before) {
        devices.setUser(before.id, std::nullopt);
    });
}

}  // namespace vesk::backend
