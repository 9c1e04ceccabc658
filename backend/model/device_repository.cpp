/*
 * Keeps devices in the database and turns them into records and admin JSON. Reads and RETURNING
 * clauses list the same columns in the same order, so readDevice() can decode them all by
 * position. New rows come from insertNew(), which both registerSeen() and insert() use, so
 * identifier and label are assigned in one place. The JSON shape is shared too: page() gets owners
 * through a join, toAdminJson() through a second query.
 */
#include "model/device_repository.h"

#include "security/uuid_v4.h"
#include "storage/db_error.h"
#include "storage/paged_listing.h"
#include "util/timestamp.h"

namespace vesk::backend {

namespace {

// The order is a contract with readDevice(): a column added or moved here must be changed there,
// in kOwnerColumn and in the INSERT or UPDATE that returns it.
constexpr const char* kPlainColumns =
    "id, device_uid, user_id, platform, xray_client_uuid, xray_email, download_bytes, "
    "upload_bytes, last_seen_at, created_at, updated_at";
// kPlainColumns of the table aliased as d.
const std::string kColumns = [] {
    std::string columns = std::string("d.") + kPlainColumns;
    // Puts the alias after each separator and resumes behind it. In "d.id, device_uid" the
    // separator is at 4, "d." goes in at 6 and the search goes on from 8.
    for (auto at = columns.find(", "); at != std::string::npos; at = columns.find(", ", at + 4)) {
        columns.insert(at + 2, "d.");
    }
    return columns;
}();
// The owner's columns that follow kColumns in listings.
constexpr int kOwnerColumn = 11;

std::string select(const char* where) {
    return "SELECT " + kColumns + " FROM devices d " + where;
}

DeviceRecord readDevice(const DbStatement& row) {
    DeviceRecord device;
    device.id = row.integer(0);
    device.deviceUid = row.text(1);
    device.userId = row.optionalInteger(2);
    device.platform = row.optionalText(3);
    device.xrayClientUuid = row.optionalText(4);
    device.xrayEmail = row.optionalText(5);
    device.downloadBytes = row.integer(6);
    device.uploadBytes = row.integer(7);
    device.lastSeenAt = row.optionalInteger(8);
    device.createdAt = row.integer(9);
    device.updatedAt = row.integer(10);
    return device;
}

// Takes over the statement and steps it once. For INSERT or UPDATE with RETURNING that step also
// does the write, and no row means nothing was written.
std::optional<DeviceRecord> first(DbStatement statement) {
    if (!statement.step()) {
        return std::nullopt;
    }
    return readDevice(statement);
}

// Absent optional fields appear as null rather than being left out, so each device has the same
// members.
Json deviceJson(const DeviceRecord& device, Json owner) {
    return Json{
        {"id", device.id},
        {"device_uid", device.deviceUid},
        {"user_id", device.userId ? Json(*device.userId) : Json(nullptr)},
        {"user", std::move(owner)},
        {"platform", device.platform ? Json(*device.platform) : Json(nullptr)},
        {"xray_client_uuid", device.xrayClientUuid ? Json(*device.xrayClientUuid) : Json(nullptr)},
        {"xray_email", device.xrayEmail ? Json(*device.xrayEmail) : Json(nullptr)},
        {"download_bytes", device.downloadBytes},
        {"upload_bytes", device.uploadBytes},
        {"last_seen_at", Timestamp::toJson(device.lastSeenAt)},
        {"created_at", Timestamp::format(device.createdAt)},
        {"updated_at", Timestamp::format(device.updatedAt)}};
}

// An account without an e-mail shows an empty string here, not null.
Json ownerJson(std::int64_t id, const std::string& name, const std::optional<std::string>& email) {
    return Json{{"id", id}, {"name", name}, {"email", email.value_or("")}};
}

}  // namespace

std::optional<DeviceRecord> DeviceRepository::find(std::int64_t id) {
    auto statement = db_.prepare(select("WHERE d.id = ?"));
    statement.bind(id);
    return first(std::move(statement));
}

std::optional<DeviceRecord> DeviceRepository::findByUid(const std::string& deviceUid) {
    auto statement = db_.prepare(select("WHERE d.device_uid = ?"));
    statement.bind(deviceUid);
    return first(std::move(statement));
}

std::string DeviceRepository::nextIdExpression() const {
    // The id a new row gets, known inside the INSERT so the label can carry it. SQLite has one
    // writer at a time and gives a new row the largest id plus one anyway.
    return db_.engine() == DbEngine::Postgres ? "nextval(pg_get_serial_sequence('devices', 'id'))"
                                              : "(SELECT COALESCE(MAX(id), 0) + 1 FROM devices)";
}

std::optional<DeviceRecord> DeviceRepository::insertNew(const DeviceFields& fields) {
    // The label names the device in the tunnel core's statistics; the id keeps it unique. A
    // device already there with this uid is left alone: no row comes back.
    const auto now = Timestamp::now();
    // new_id names the id once so that the row and its label use the same value: id 42 gets a
    // label starting with device-42. Parameter ?11 is a fresh UUID, used only when ?4 is null.
    // RETURNING takes the plain columns because the alias d does not exist in an INSERT.
    auto statement = db_.prepare(
        "WITH new_id AS (SELECT " + nextIdExpression() +
        " AS id) INSERT INTO devices (id, device_uid, user_id, platform, xray_client_uuid, "
        "xray_email, download_bytes, upload_bytes, last_seen_at, created_at, updated_at) "
        "VALUES ((SELECT id FROM new_id), ?1, ?2, ?3, COALESCE(?4, ?11), "
        "COALESCE(?5, 'device-' || (SELECT id FROM new_id) || '@vesk.vpn'), ?6, ?7, ?8, ?9, ?10) "
        "ON CONFLICT (device_uid) DO NOTHING RETURNING " +
        std::string(kPlainColumns));
    // The order follows the numbers ?1 to ?11, not their order in the SQL text; the two `now`
    // values are ?9 and ?10.
    statement.bind(fields.deviceUid, fields.userId, fields.platform, fields.xrayClientUuid,
                   fields.xrayEmail, fields.downloadBytes, fields.uploadBytes, fields.lastSeenAt,
                   now, now, makeUuidV4());
    return first(std::move(statement));
}

// Tries to insert first and falls back to refreshing the row that is in the way. `created` may be
// null, and it is left untouched when none is returned.
std::optional<DeviceRecord> DeviceRepository::registerSeen(
    const std::string& deviceUid, const std::optional<std::string>& platform,
    std::optional<std::int64_t> userId, bool* created) {
    const auto now = Timestamp::now();
    DeviceFields fields;
    fields.deviceUid = deviceUid;
    fields.userId = userId;
    fields.platform = platform;
    fields.lastSeenAt = now;
    // Each statement stands alone: a device deleted between the two is created afresh in the
    // second round.
    for (int round = 0; round < 2; ++round) {
        if (auto inserted = insertNew(fields)) {
            if (created) {
                *created = true;
            }
            return inserted;
        }
        // COALESCE keeps the stored platform when none is given and fills in an owner only where
        // the caller has one. Without a userId, `user_id = ?2` compares with NULL and never holds,
        // so a guest can refresh only a device that has no owner. The owner test is part of the
        // UPDATE, so no other request can change the owner between test and write.
        auto statement = db_.prepare(
            "UPDATE devices SET platform = COALESCE(?1, platform), "
            "user_id = COALESCE(?2, user_id), last_seen_at = ?3, updated_at = ?3 "
            "WHERE device_uid = ?4 AND (user_id IS NULL OR user_id = ?2) RETURNING " +
            std::string(kPlainColumns));
        statement.bind(platform, userId, now, deviceUid);
        if (auto refreshed = first(std::move(statement))) {
            if (created) {
                *created = false;
            }
            return refreshed;
        }
        // The update matched nothing. If the row is there, its owner was the reason; if it is
        // gone, it was deleted after the insert failed and the next round may create it.
        if (findByUid(deviceUid)) {
            return std::nullopt;  // another account's
        }
    }
    // Reached only when the uid was taken at the insert but absent at the lookup in both rounds.
    return std::nullopt;
}

std::int64_t DeviceRepository::insert(const DeviceFields& fields) {
    const auto device = insertNew(fields);
    // insertNew() reports a taken uid as an empty result, not as a database error, so the error is
    // raised here for callers that expect a new device.
    if (!device) {
        throw DbError(DbError::Kind::Constraint, "a device with this uid exists");
    }
    return device->id;
}

void DeviceRepository::update(std::int64_t id, const DeviceFields& fields) {
    // The tunnel account stays when the form leaves it empty: a device keeps its identity.
    db_.prepare(
           "UPDATE devices SET device_uid = ?, user_id = ?, platform = ?, "
           "xray_client_uuid = COALESCE(?, xray_client_uuid), "
           "xray_email = COALESCE(?, xray_email), download_bytes = ?, upload_bytes = ?, "
           "last_seen_at = ?, updated_at = ? WHERE id = ?")
        .bind(fields.deviceUid, fields.userId, fields.platform, fields.xrayClientUuid,
              fields.xrayEmail, fields.downloadBytes, fields.uploadBytes, fields.lastSeenAt,
              Timestamp::now(), id)
        .run();
}

void DeviceRepository::remove(std::int64_t id) {
    db_.prepare("DELETE FROM devices WHERE id = ?").bind(id).run();
}

// Clears only the counters; the last-seen time and tunnel account stay.
void DeviceRepository::resetTraffic(std::int64_t id) {
    db_.prepare(
           "UPDATE devices SET download_bytes = 0, upload_bytes = 0, updated_at = ? WHERE id = ?")
        .bind(Timestamp::now(), id)
        .run();
}

// No userId stores NULL, which leaves the device without an owner, so that the next signed-in
// caller of registerSeen() can take it.
void DeviceRepository::setUser(std::int64_t id, std::optional<std::int64_t> userId) {
    db_.prepare("UPDATE devices SET user_id = ?, updated_at = ? WHERE id = ?")
        .bind(userId, Timestamp::now(), id)
        .run();
}

Json DeviceRepository::toAdminJson(const DeviceRecord& device) {
    // Stays null when the device has no owner or the account's row is not found; user_id still
    // shows the stored value.
    Json owner = nullptr;
    if (device.userId) {
        auto statement = db_.prepare("SELECT name, email FROM users WHERE id = ?");
        statement.bind(*device.userId);
        if (statement.step()) {
            owner = ownerJson(*device.userId, statement.text(0), statement.optionalText(1));
        }
    }
    return deviceJson(device, std::move(owner));
}

Json DeviceRepository::page(const PageRequest& request) {
    // The LEFT JOIN keeps devices without an owner in the listing. The aliases are needed because
    // both tables have an id column.
    static const std::string selectFrom = "SELECT " + kColumns +
                                          ", u.name, u.email FROM devices d "
                                          "LEFT JOIN users u ON u.id = d.user_id";
    static const PagedListing listing{
        selectFrom,
        {"d.device_uid", "d.platform", "d.xray_email", "d.xray_client_uuid", "u.name", "u.email"},
        {{"id", "d.id"},
         {"device_uid", "d.device_uid"},
         {"platform", "d.platform"},
         {"user_id", "d.user_id"},
         {"download_bytes", "d.download_bytes"},
         {"upload_bytes", "d.upload_bytes"},
         {"last_seen_at", "d.last_seen_at"},
         {"created_at", "d.created_at"}},
        "d.id"};
    return listing.fetch(db_, request, [](const DbStatement& row) {
        const auto device = readDevice(row);
        Json owner = nullptr;
        // A NULL name means the join found no account, so the owner stays null as in
        // toAdminJson().
        if (device.userId && !row.isNull(kOwnerColumn)) {
            owner = ownerJson(*device.userId, row.text(kOwnerColumn),
                              row.optionalText(kOwnerColumn + 1));
        }
        return deviceJson(device, std::move(owner));
    });
}

}  // namespace vesk::backend
