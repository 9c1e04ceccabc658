/*
 * Answers the plan list, read from the database on each request, and the server list, taken from a
 * cache shared by requests.
 */
#include "routes/catalog_routes.h"

#include "model/plan_repository.h"
#include "model/server_list_cache.h"

namespace vesk::backend {

void CatalogRoutes::install(ApiServer& server) {
    server.get("/api/plans", Access::Anyone, plans);
    // The handler's lambda holds the shared pointer, so the cache lives as long as the route does.
    auto cache = std::make_shared<ServerListCache>();
    server.get("/api/vpn/servers", Access::GuestOrUser,
               [cache](RequestContext& context) { servers(context, *cache); });
}

void CatalogRoutes::plans(RequestContext& context) {
    Json list = Json::array();
    for (const auto& plan : PlanRepository(context.db).all()) {
        list.push_back(PlanRepository::toJson(plan));
    }
    context.json(200, list);
}

void CatalogRoutes::servers(RequestContext& context, ServerListCache& cache) {
    // A signed-in caller's token check has read all this needs.
    const auto& caller = context.caller;
    // A guest counts as having no paid plan and passes no revision.
    auto list = cache.get(context.db, caller && caller->paidPlanActive,
                          caller ? std::optional(caller->serversRevision) : std::nullopt);
    // Sent straight from the shared rendering, without a copy per request.
    context.response.status = 200;
    // The provider runs after this handler has returned, so the lambda keeps its own hold on the
    // list.
    context.response.set_content_provider(
        list->size(), "application/json",
        [list](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(list->data() + offset, length);
        });
}

}  // namespace vesk::backend
