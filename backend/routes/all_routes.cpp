/*
 * Gathers the route groups into one call, so the code that sets up the server need not know them
 * one by one. Their static install functions add their paths to the same server; a new group needs
 * its header and its install call added here, or its endpoints stay unregistered.
 */
#include "routes/all_routes.h"

#include "routes/account_routes.h"
#include "routes/admin_audit_routes.h"
#include "routes/admin_device_routes.h"
#include "routes/admin_plan_routes.h"
#include "routes/admin_server_routes.h"
#include "routes/admin_user_routes.h"
#include "routes/auth_routes.h"
#include "routes/catalog_routes.h"
#include "routes/checkout_routes.h"
#include "routes/device_routes.h"
#include "routes/password_reset_routes.h"

namespace vesk::backend {

void installAllRoutes(ApiServer& server) {
    AuthRoutes::install(server);
    AccountRoutes::install(server);
    CatalogRoutes::install(server);
    DeviceRoutes::install(server);
    CheckoutRoutes::install(server);
    PasswordResetRoutes::install(server);
    AdminServerRoutes::install(server);
    AdminUserRoutes::install(server);
    AdminDeviceRoutes::install(server);
    AdminPlanRoutes::install(server);
    AdminAuditRoutes::install(server);
}

}  // namespace vesk::backend
