// A host that starts the tunnel core and then dies without stopping it, as a crashed host
// would: no destructor runs, so the core keeps running and its record stays behind.
//
//   abandoning_host <core program> <configuration folder>
//
// Exits 0 once the core has started, 1 when it could not be started.
#include <cstdlib>

#include "host/native/native_log.h"
#include "host/native/v2ray_engine.h"
#include "host/platform/paths.h"
#include "tests/support/program_arguments.h"
#include "tests/support/sample_tunnel_config.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments = vesk::testing::ProgramArguments(argc, argv);
    if (arguments.size() != 2)
        return 64;
    auto* log = new vesk::host::NativeLog(
        vesk::platform::JoinPath(arguments[1], vesk::host::NativeLog::kFileName));
    auto* engine = new vesk::host::V2RayEngine(*log, {arguments[0], arguments[1]});
    bool started = engine->Start(vesk::testing::SampleTunnelConfig(), "block", {});
    std::_Exit(started ? 0 : 1);
}
