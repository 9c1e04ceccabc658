#include "host/native/native_host.h"

#include "channel/method_channel.h"
#include "host/native/helper_routing.h"
#include "host/native/native_log.h"
#include "host/native/v2ray_channel_handler.h"
#include "host/platform/helper_exchange.h"
#include "host/platform/machine_id.h"

namespace vesk::host {

// Shared with the installed handlers, so a call still running when the host goes away keeps
// what it uses. Torn down in reverse: the engine stops a running core first, then the helper
// takes back the service's routing for it, so the network is as it was before connecting.
struct NativeHost::Services {
    explicit Services(NativeHostOptions options)
        : log(options.logFile),
          helper(std::move(options.helperEndpoint), options.engine.configFolder),
          engine(log, std::move(options.engine)),
          v2ray(engine, log, helper, platform::ExecutablePath()),
          deviceIdentity(std::move(options.readMachineId)) {}

    NativeLog log;
    HelperRouting helper;
    V2RayEngine engine;
    V2RayChannelHandler v2ray;
    DeviceIdentityChannelHandler deviceIdentity;
};

NativeHostOptions NativeHostOptions::Defaults(const std::string& folder) {
    return {V2RayEngineOptions::Defaults(folder), platform::JoinPath(folder, NativeLog::kFileName),
            platform::DefaultHelperEndpoint(), platform::ReadDeviceId};
}

NativeHost::NativeHost(channel::BinaryMessenger& messenger, NativeHostOptions options)
    : messenger_(messenger), services_(std::make_shared<Services>(std::move(options))) {
    channel::MethodChannel(messenger_, kV2RayChannel)
        .SetMethodCallHandler([services = services_](const channel::MethodCall& call) {
            return services->v2ray.Handle(call);
        });
    channel::MethodChannel(messenger_, kDeviceIdentityChannel)
        .SetMethodCallHandler([services = services_](const channel::MethodCall& call) {
            return services->deviceIdentity.Handle(call);
        });
}

NativeHost::~NativeHost() {
    channel::MethodChannel(messenger_, kV2RayChannel).SetMethodCallHandler(nullptr);
    channel::MethodChannel(messenger_, kDeviceIdentityChannel).SetMethodCallHandler(nullptr);
}

}  // namespace vesk::host
