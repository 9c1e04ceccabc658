/*
 * Builds one audit entry from the change, the signed-in user's id and the client address, moving
 * both JSON values into it.
 */
#include "routes/audit_trail.h"

#include "model/audit_log.h"

namespace vesk::backend {

void auditChange(RequestContext& context, const std::string& action, const std::string& type,
                 std::int64_t id, Json oldValues, Json newValues) {
    AuditLog(context.db)
        .record(AuditEntry{action, type, id, context.user().id, context.clientAddress(),
                           std::move(oldValues), std::move(newValues)});
}

}  // namespace vesk::backend
