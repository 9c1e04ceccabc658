#pragma once

#include "http/api_server.h"

namespace vesk::backend {

// Device registration, device traffic and the may-I-connect decision. All work for guests
// too: a device can use free servers before anyone signs in.
class DeviceRoutes {
public:
    static void install(ApiServer& server);

private:
    static void registerDevice(RequestContext& context);
    static void usage(RequestContext& context);
    static void accessStatus(RequestContext& context);
};

}  // namespace vesk::backend
