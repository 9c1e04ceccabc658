#pragma once

#include <memory>
#include <string>

#include "host/native/device_identity_channel_handler.h"
#include "host/native/v2ray_engine.h"

namespace vesk::channel {
class BinaryMessenger;
}

namespace vesk::host {

struct NativeHostOptions {
    V2RayEngineOptions engine;
    std::string logFile;         // the native log
    std::string helperEndpoint;  // the privileged service's pipe or socket
    DeviceIdentityChannelHandler::MachineIdReader readMachineId;

    // The log and the engine's files in `folder` (see V2RayEngineOptions::Defaults), the
    // system's service endpoint and machine id.
    static NativeHostOptions Defaults(const std::string& folder);
};

// The host's native side: owns the native log and the tunnel engine and answers the channels
// "v2ray" and "device_identity" on `messenger`. Handlers run wherever the messenger runs them
// (a WorkerMessenger: one worker thread, in arrival order).
class NativeHost {
public:
    static constexpr char kV2RayChannel[] = "v2ray";
    static constexpr char kDeviceIdentityChannel[] = "device_identity";

    NativeHost(channel::BinaryMessenger& messenger, NativeHostOptions options);
    // Removes the handlers; once no call is in progress any more the engine stops a running
    // core, and the service takes back the routing this host had it put in place.
    ~NativeHost();

    NativeHost(const NativeHost&) = delete;
    NativeHost& operator=(const NativeHost&) = delete;

private:
    struct Services;

    channel::BinaryMessenger& messenger_;
    std::shared_ptr<Services> services_;
};

}  // namespace vesk::host
