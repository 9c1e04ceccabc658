/*
 * Times the encoding and the decoding of one start call separately. Both benchmarks take the same
 * call from one builder and prepare their input before the timed loop, so only the codec's own
 * work is measured.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "channel/standard_method_codec.h"

namespace {

using namespace vesk::channel;

// A start call as the application sends it: a configuration document and a few app rules.
MethodCall StartCall() {
    EncodableList apps;
    for (int i = 0; i < 20; ++i)
        apps.push_back("C:\\Program Files\\App" + std::to_string(i) + ".exe");
    return {"start", EncodableMap{{"config_data", std::string(1500, 'c')},
                                  {"apps_filter_mode", "allow"},
                                  {"selected_apps", apps}}};
}

void BM_EncodeStartCall(benchmark::State& state) {
    const MethodCall call = StartCall();
    for (auto _ : state)
        benchmark::DoNotOptimize(StandardMethodCodec::EncodeMethodCall(call));
}
BENCHMARK(BM_EncodeStartCall);

void BM_DecodeStartCall(benchmark::State& state) {
    const ByteBuffer bytes = StandardMethodCodec::EncodeMethodCall(StartCall());
    for (auto _ : state)
        benchmark::DoNotOptimize(StandardMethodCodec::DecodeMethodCall(bytes));
    // Every iteration decodes the same buffer, so its size times the iteration count is the total,
    // and the report shows bytes per second.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeStartCall);

}  // namespace
