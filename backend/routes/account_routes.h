#pragma once

#include "http/api_server.h"

namespace vesk::backend {

// The signed-in account: its record, traffic and subscription history.
class AccountRoutes {
public:
    static void install(ApiServer& server);

private:
    static void me(RequestContext& context);
    static void stats(RequestContext& context);
    static void usageTotal(RequestContext& context);
    static void subscriptionHistory(RequestContext& context);
};

}  // namespace vesk::backend
