#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

namespace vesk::platform {
class Process;
}

namespace vesk::testing {

// The stand-in programs live beside the test programs.
std::string StandinCorePath();
std::string StandinServicePath();

// Copies the stand-in core into `folder` under the tunnel core's file name; returns its path.
std::string InstallStandinCore(const std::string& folder);

// What the stand-in core started on a configuration in `configFolder` reported: its
// arguments, command line, working folder and verdict on the file. Waits for the report; null
// when none comes.
nlohmann::json StandinCoreReport(const std::string& configFolder);

// Waits until `condition` holds, for at most `limit`; whether it did.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A running stand-in service at a fresh endpoint, answering `replies` (see standin_service.cpp)
// one per connection. Ended when destroyed.
class StandinService {
public:
    explicit StandinService(std::vector<std::string> replies);
    ~StandinService();

    const std::string& Endpoint() const { return endpoint_; }
    // The bytes of each request received so far, in order.
    std::vector<std::vector<uint8_t>> Requests() const;

private:
    TempFolder folder_;
    std::string endpoint_;
    std::unique_ptr<platform::Process> process_;
};

// An endpoint where no service listens.
std::string UnusedHelperEndpoint(const TempFolder& folder);

}  // namespace vesk::testing
