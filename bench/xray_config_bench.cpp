/*
 * Times two steps with Google Benchmark: building the Windows Xray configuration for one server
 * and account, and turning decoded JSON objects into VpnServer values. Both take their input from
 * serverObject and prepare it before the timed loop, so making the JSON is not measured.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "app/model/user.h"
#include "app/model/vpn_server.h"
#include "app/providers/xray_config_builder.h"
#include "app/utils/json.h"

namespace {

using namespace vesk;

// Only the name, host and payment type depend on `id`: 1 gives "Server 1", "s1.example.net" and
// "paid", while even ids give "free".
Json serverObject(int id) {
    return Json{
        {"id", id},
        {"name", "Server " + std::to_string(id)},
        {"host", "s" + std::to_string(id) + ".example.net"},
        {"port", "443"},
        {"type", "tcp"},
        {"cert_domain", "cdn.example.net"},
        {"fingerprint", "chrome"},
        {"public_key", "Gxq0rLkVwRkY0b2lQ7ZpZb9sFd3JmN1cP5tUeHaWiXo"},
        {"short_id", "0a1b2c3d"},
        {"country", "Germany"},
        {"flag", "🇩🇪"},
        {"latency", 42},
        {"server_Payment_type", id % 2 ? "paid" : "free"},
        {"traffic_used", "1048576"},
        {"traffic_limit", 107374182400},
        {"available", 1},
        {"sni", "www.example.com"},
        {"uuid", "6f1c2a8e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"},
        {"ptype", "vless"},
        {"security", "reality"},
        {"flow", "xtls-rprx-vision"},
        {"encryption", "none"},
    };
}

void BM_BuildWindowsXrayConfig(benchmark::State& state) {
    // Parsed once, outside the loop, so that the figure covers the builder alone.
    const VpnServer server = VpnServer::fromJson(serverObject(1));
    User user;
    user.id = 7;
    user.uuid = QStringLiteral("0d9c8b7a-6f5e-4d3c-2b1a-098f7e6d5c4b");
    const std::optional<User> account = user;
    for (auto _ : state)
        benchmark::DoNotOptimize(buildWindowsXrayConfig(server, account));
}
BENCHMARK(BM_BuildWindowsXrayConfig);

// The server list as the catalogue reads it: one decoded array of 2,000 objects.
void BM_VpnServerListFromJson(benchmark::State& state) {
    Json list = Json::array();
    for (int id = 0; id < 2000; ++id)
        list.push_back(serverObject(id));
    for (auto _ : state) {
        // Created anew in each iteration, so allocating and destroying the list are timed too;
        // reserving avoids regrowth while it fills.
        std::vector<VpnServer> servers;
        servers.reserve(list.size());
        for (const Json& object : list)
            servers.push_back(VpnServer::fromJson(object));
        benchmark::DoNotOptimize(servers.data());
    }
    // Counts servers, not lists: 10 iterations make 20,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}
BENCHMARK(BM_VpnServerListFromJson)->Unit(benchmark::kMillisecond);

}  // namespace
