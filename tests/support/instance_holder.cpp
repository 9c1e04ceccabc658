// A second host's view of the instance lock, in a process of its own.
//
//   vesk_instance_holder <folder>
//
// Takes the lock of <folder>; exits 3 at once when another process holds it. Holding it, it
// writes the file "held" into the folder and keeps the lock until the file "release" appears
// there (at most a minute), then exits 0.
#include <chrono>
#include <thread>

#include "host/platform/file_access.h"
#include "host/platform/instance_lock.h"
#include "host/platform/paths.h"
#include "tests/support/program_arguments.h"

int main(int argc, char** argv) {
    using namespace vesk::platform;
    std::vector<std::string> arguments = vesk::testing::ProgramArguments(argc, argv);
    if (arguments.size() != 1)
        return 64;
    const std::string& folder = arguments[0];
    std::unique_ptr<InstanceLock> lock = InstanceLock::Acquire(folder);
    if (!lock)
        return 3;
    WriteWholeFile(JoinPath(folder, "held"), "");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ReadWholeFile(JoinPath(folder, "release")) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 0;
}
