#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/native/runtime_config.h"
#include "tests/support/sample_tunnel_config.h"

namespace {

// The routing rewrite of every start, on a full document with a block-list of 20 programs.
void BM_BuildRuntimeConfig(benchmark::State& state) {
    const std::string configuration = vesk::testing::SampleTunnelConfig();
    std::vector<std::string> applications;
    for (int i = 0; i < 20; ++i)
        applications.push_back("C:\\Program Files\\App " + std::to_string(i) + "\\app.exe");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            vesk::host::BuildRuntimeConfig(configuration, "block", applications));
}
BENCHMARK(BM_BuildRuntimeConfig);

}  // namespace
