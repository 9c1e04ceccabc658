#pragma once

#include "http/api_server.h"

namespace vesk::backend {

// Device administration: paged list, create, edit, delete, reset traffic, attach and detach
// the owning account.
class AdminDeviceRoutes {
public:
    static void install(ApiServer& server);

private:
    static void list(RequestContext& context);
    static void create(RequestContext& context);
    static void update(RequestContext& context);
    static void remove(RequestContext& context);
    static void resetTraffic(RequestContext& context);
    static void attachUser(RequestContext& context);
    static void detachUser(RequestContext& context);
};

}  // namespace vesk::backend
