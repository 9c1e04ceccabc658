#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "host/native/native_log.h"
#include "host/native/v2ray_engine.h"
#include "tests/support/sample_tunnel_config.h"

namespace {

using Clock = std::chrono::steady_clock;

// A full start, isRunning, stop cycle with the stand-in core. The engine waits its 500 ms
// survival check on every start by design; the reported time is what the cycle costs beyond
// that wait (writing, launching, checking and terminating).
void BM_EngineCycleBeyondSurvivalWait(benchmark::State& state) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("vesk-bench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    std::filesystem::path core = folder / vesk::host::kCoreName;
    std::filesystem::copy_file(VESK_STANDIN_CORE, core);
    vesk::host::NativeLog log((folder / vesk::host::NativeLog::kFileName).string());
    vesk::host::V2RayEngineOptions options{core.string(), folder.string()};
    const std::string configuration = vesk::testing::SampleTunnelConfig();
    {
        vesk::host::V2RayEngine engine(log, options);
        for (auto _ : state) {
            auto begin = Clock::now();
            bool started = engine.Start(configuration, {"block", {"game.exe"}});
            bool running = engine.IsRunning();
            engine.Stop();
            std::chrono::duration<double> beyond = Clock::now() - begin - options.survivalWait;
            if (!started || !running) {
                state.SkipWithError(engine.LastError().c_str());
                break;
            }
            state.SetIterationTime(beyond.count());
        }
    }
    std::filesystem::remove_all(folder);
}
// Each cycle takes over half a second of wall time, so a few cycles are enough.
BENCHMARK(BM_EngineCycleBeyondSurvivalWait)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
