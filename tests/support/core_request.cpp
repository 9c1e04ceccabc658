// Asks the privileged service about the tunnel core as the host on Linux does, and prints its
// answer as one JSON object on standard output: for checks of an installed service from a
// shell, as whichever user runs it.
//
//   core_request <service endpoint> start|stop|status
//
// "start" sends the runtime configuration the host builds from a sample tunnel document.
// Exits 0 when the service answered (whatever it answered), 1 when it could not be asked and
// 64 on any other command line.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "host/native/core_service_client.h"
#include "host/native/runtime_config.h"
#include "tests/support/program_arguments.h"
#include "tests/support/sample_tunnel_config.h"

int main(int argc, char** argv) {
    using namespace vesk;
    std::vector<std::string> arguments = testing::ProgramArguments(argc, argv);
    if (arguments.size() != 2)
        return 64;
    host::CoreServiceClient service(arguments[0]);
    host::CoreServiceAnswer answer;
    if (arguments[1] == "start")
        answer = service.Start(
            host::BuildRuntimeConfig(testing::SampleTunnelConfigDocument().dump(), "block", {}));
    else if (arguments[1] == "stop")
        answer = service.Stop();
    else if (arguments[1] == "status")
        answer = service.Status();
    else
        return 64;
    nlohmann::json printed = {
        {"replied", answer.replied},   {"ok", answer.ok},
        {"exitCode", answer.exitCode}, {"message", answer.message},
        {"running", answer.running},   {"ownedByCaller", answer.ownedByCaller}};
    if (answer.coreExitCode)
        printed["coreExitCode"] = *answer.coreExitCode;
    std::printf("%s\n", printed.dump().c_str());
    return answer.replied ? 0 : 1;
}
