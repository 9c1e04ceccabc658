#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "storage/db_connection.h"
#include "storage/page_request.h"
#include "util/json.h"

namespace vesk::backend {

struct DeviceFields {
    std::string deviceUid;
    std::optional<std::int64_t> userId;
    std::optional<std::string> platform;
    std::optional<std::string> xrayClientUuid;
    std::optional<std::string> xrayEmail;
    std::int64_t downloadBytes = 0;
    std::int64_t uploadBytes = 0;
    std::optional<std::int64_t> lastSeenAt;
};

struct DeviceRecord : DeviceFields {
    std::int64_t id = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

// Client installations, each with its own tunnel account and traffic counters.
class DeviceRepository {
public:
    explicit DeviceRepository(DbConnection& db) : db_(db) {}

    std::optional<DeviceRecord> find(std::int64_t id);
    std::optional<DeviceRecord> findByUid(const std::string& deviceUid);
    // Creates the device on first sight, with a tunnel client identifier (UUID v4) and an
    // e-mail label that never change afterwards; refreshes its platform, owner and last-seen
    // time. A signed-in caller becomes the owner; a guest leaves the owner as it is. None, and
    // nothing changed, when another account owns the device. Each statement stands alone, so
    // it needs no transaction around it (WriteIsolation::EachStatement).
    std::optional<DeviceRecord> registerSeen(const std::string& deviceUid,
                                             const std::optional<std::string>& platform,
                                             std::optional<std::int64_t> userId,
                                             bool* created = nullptr);
    // Admin writes. A missing tunnel identifier or label is assigned as at registration.
    std::int64_t insert(const DeviceFields& fields);
    void update(std::int64_t id, const DeviceFields& fields);
    void remove(std::int64_t id);
    void resetTraffic(std::int64_t id);
    void setUser(std::int64_t id, std::optional<std::int64_t> userId);
    Json page(const PageRequest& request);

    // The admin form of a device, with its owner's name and e-mail under "user".
    Json toAdminJson(const DeviceRecord& device);

private:
    std::string nextIdExpression() const;
    // Inserts the device unless its uid is taken; the new row, or none.
    std::optional<DeviceRecord> insertNew(const DeviceFields& fields);

    DbConnection& db_;
};

}  // namespace vesk::backend
