/*
 * Answers the signed-in account's requests about itself, always for the id in `context.user()` and
 * not for one named in the path or body. `me` and `stats` first load the full record through
 * `signedInUser`, while the other two handlers need just the id. The handlers are static and keep
 * no state between requests; each builds what it needs on `context.db`.
 */
#include "routes/account_routes.h"

#include "model/entitlements.h"
#include "model/subscription_history.h"
#include "model/user_json.h"
#include "model/user_repository.h"
#include "util/timestamp.h"

namespace vesk::backend {

namespace {

UserRecord signedInUser(RequestContext& context) {
    // The token check found the account a moment ago, in the same request.
    return *UserRepository(context.db).find(context.user().id);
}

}  // namespace

void AccountRoutes::install(ApiServer& server) {
    server.get("/api/me", Access::SignedIn, me);
    server.get("/api/user/stats", Access::SignedIn, stats);
    server.get("/api/user/usage-total", Access::SignedIn, usageTotal);
    server.get("/api/account/subscription-history", Access::SignedIn, subscriptionHistory);
}

void AccountRoutes::me(RequestContext& context) {
    context.json(200, UserJson::account(context.db, signedInUser(context)));
}

void AccountRoutes::stats(RequestContext& context) {
    const auto user = signedInUser(context);
    const auto entitlement = Entitlements(context.db).forUser(user, Timestamp::now());
    const auto usage = UserRepository(context.db).usage(user.id);
    // The used traffic is download plus upload, added with saturation so that huge counters cannot
    // overflow. An empty limit or subscription is sent as null, so both members are present in the
    // answer.
    context.json(
        200, Json{{"traffic_used", usage.trafficUsed()},
                  {"traffic_limit",
                   entitlement.trafficLimit ? Json(*entitlement.trafficLimit) : Json(nullptr)},
                  {"subscription",
                   entitlement.subscription ? Json(*entitlement.subscription) : Json(nullptr)}});
}

void AccountRoutes::usageTotal(RequestContext& context) {
    const auto usage = UserRepository(context.db).usage(context.user().id);
    context.json(200, Json{{"download_bytes", usage.downloadBytes},
                           {"upload_bytes", usage.uploadBytes},
                           {"devices_count", usage.devicesCount}});
}

void AccountRoutes::subscriptionHistory(RequestContext& context) {
    context.json(200, SubscriptionHistory(context.db).forUser(context.user().id));
}

}  // namespace vesk::backend
