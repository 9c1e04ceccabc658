#pragma once

#include <cstdint>
#include <string>

#include "storage/db_connection.h"
#include "storage/page_request.h"
#include "util/json.h"

namespace vesk::backend {

// Who changed what, from where, and the values before and after.
struct AuditEntry {
    std::string action;         // "created", "updated", "deleted", ...
    std::string auditableType;  // "VpnServer", "User", "Device", "Plan"
    std::int64_t auditableId = 0;
    std::int64_t userId = 0;  // the acting administrator
    std::string ipAddress;
    Json oldValues;  // object or null
    Json newValues;  // object or null
};

class AuditLog {
public:
    explicit AuditLog(DbConnection& db) : db_(db) {}

    // For "updated" pass the whole record before and after: only the members that changed are
    // kept. Call in the transaction of the change itself.
    void record(AuditEntry entry);
    Json page(const PageRequest& request);

private:
    DbConnection& db_;
};

}  // namespace vesk::backend
