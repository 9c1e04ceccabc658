#pragma once

#include "http/api_server.h"

namespace vesk::backend {

// Plan administration: paged list, create, edit, delete.
class AdminPlanRoutes {
public:
    static void install(ApiServer& server);

private:
    static void list(RequestContext& context);
    static void create(RequestContext& context);
    static void update(RequestContext& context);
    static void remove(RequestContext& context);
};

}  // namespace vesk::backend
