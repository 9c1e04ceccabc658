#pragma once

#include "http/api_server.h"

namespace vesk::backend {

// The audit log, newest first, page by page.
class AdminAuditRoutes {
public:
    static void install(ApiServer& server);

private:
    static void latest(RequestContext& context);
};

}  // namespace vesk::backend
