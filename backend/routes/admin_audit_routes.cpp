/*
 * Serves the audit log to administrators, one page per request.
 */
#include "routes/admin_audit_routes.h"

#include "model/audit_log.h"

namespace vesk::backend {

void AdminAuditRoutes::install(ApiServer& server) {
    server.get("/api/admin/audit-logs/paginate-last", Access::Administrator, latest);
}

void AdminAuditRoutes::latest(RequestContext& context) {
    auto page = context.pageRequest();
    // The 20 applies only if neither spelling of the page size was sent; otherwise the result of
    // `pageRequest` stands.
    if (!context.request.has_param("per_page") && !context.request.has_param("pageSize")) {
        page.perPage = 20;
    }
    context.json(200, AuditLog(context.db).page(page));
}

}  // namespace vesk::backend
