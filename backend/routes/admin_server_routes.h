#pragma once

#include "http/api_server.h"

namespace vesk::backend {

// Server administration: list, create, edit, delete.
class AdminServerRoutes {
public:
    static void install(ApiServer& server);

private:
    static void list(RequestContext& context);
    static void create(RequestContext& context);
    static void update(RequestContext& context);
    static void remove(RequestContext& context);
};

}  // namespace vesk::backend
