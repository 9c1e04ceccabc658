// A host that starts the tunnel core and then dies without stopping it, as a crashed host
// would: no destructor runs, so the core keeps running and its record stays behind.
//
//   abandoning_host <core program> <configuration folder>
//
// Exits 0 once the core has started, 1 when it could not be started.
//
//   abandoning_host --service <service endpoint> <server host> <configuration folder>
//
// Has the privileged service run the core (on a configuration whose tun inbound makes the
// service's tunnel device) and route through it for <server host>, as a host on Linux does
// (keeping the routing's record in the folder, for the next host there), then writes "up" on
// standard output and waits to be killed; exits 1 when either failed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/native/helper_routing.h"
#include "host/native/native_log.h"
#include "host/native/v2ray_engine.h"
#include "host/platform/paths.h"
#include "tests/support/program_arguments.h"
#include "tests/support/sample_tunnel_config.h"

int main(int argc, char** argv) {
    using namespace vesk;
    std::vector<std::string> arguments = testing::ProgramArguments(argc, argv);
    bool throughService = arguments.size() == 4 && arguments[0] == "--service";
    if (arguments.size() != 2 && !throughService)
        return 64;
    const std::string& folder = arguments.back();
    auto* log = new host::NativeLog(platform::JoinPath(folder, host::NativeLog::kFileName));
    host::V2RayEngineOptions options{throughService ? std::string() : arguments[0], folder};
    nlohmann::json configuration = testing::SampleTunnelConfigDocument();
    if (throughService) {
        options.coreService = arguments[1];
        configuration["inbounds"][0]["settings"]["name"] = "vesk_vpn0";
    }
    auto* engine = new host::V2RayEngine(*log, options);
    bool started = engine->Start(configuration.dump(), {"block", {}});
    if (!throughService)
        std::_Exit(started ? 0 : 1);
    // Never destroyed: a crashed host takes nothing back.
    auto* routing = new host::HelperRouting(arguments[1], folder);
    if (!started || !routing->Run("start", arguments[2], 30000).ok)
        std::_Exit(1);
    std::printf("up\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
