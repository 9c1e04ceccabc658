#pragma once

#include "http/api_server.h"
#include "model/server_list_cache.h"

namespace vesk::backend {

// What is on offer: plans and the published servers.
class CatalogRoutes {
public:
    static void install(ApiServer& server);

private:
    static void plans(RequestContext& context);
    static void servers(RequestContext& context, ServerListCache& cache);
};

}  // namespace vesk::backend
