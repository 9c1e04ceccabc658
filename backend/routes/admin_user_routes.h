#pragma once

#include "http/api_server.h"

namespace vesk::backend {

// Account administration: paged list, create (code sign-in accounts), switch active (never the
// caller's own account), assign a plan.
class AdminUserRoutes {
public:
    static void install(ApiServer& server);

private:
    static void list(RequestContext& context);
    static void create(RequestContext& context);
    static void toggleActive(RequestContext& context);
    static void assignPlan(RequestContext& context);
};

}  // namespace vesk::backend
