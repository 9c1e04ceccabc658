// The server catalogue under load: the latency probe over 200 loopback servers that accept,
// refuse or never answer (it should take the 2 s limit plus scheduling), and fetching and
// converting a 2,000-server answer.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "app/providers/vpn_provider.h"
#include "app/services/preferences_store.h"
#include "app/services/secure_store.h"
#include "tests/support/await_task.h"
#include "tests/support/scripted_engine_client.h"
#include "tests/support/tcp_probe_targets.h"
#include "tests/support/test_http_server.h"

namespace {

using namespace vesk;
using testing::awaitTask;

// Qt's networking needs an application object, and a process may hold only one, so the first
// benchmark to run creates it and the others share it. The arguments are static as well because
// QCoreApplication keeps references to them for its whole life.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "bench_server_catalogue";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// Builds one server entry as the backend would send it. Only the id, name, host, port and payment
// type differ between servers; odd ids are paid and even ones free.
Json serverObject(int id, const std::string& host, int port) {
    return Json{
        {"id", id},
        {"name", "Server " + std::to_string(id)},
        {"host", host},
        {"port", port},
        {"type", "tcp"},
        {"cert_domain", "cdn.example.net"},
        {"fingerprint", "chrome"},
        {"public_key", "Gxq0rLkVwRkY0b2lQ7ZpZb9sFd3JmN1cP5tUeHaWiXo"},
        {"short_id", "0a1b2c3d"},
        {"country", "Germany"},
        {"flag", "🇩🇪"},
        {"latency", 42},
        {"server_Payment_type", id % 2 ? "paid" : "free"},
        {"traffic_used", 1048576},
        {"traffic_limit", 107374182400},
        {"available", true},
        {"sni", "www.example.com"},
        {"uuid", "6f1c2a8e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"},
        {"ptype", "vless"},
        {"security", "reality"},
        {"flow", "xtls-rprx-vision"},
        {"encryption", "none"},
    };
}

// One provider over stores in a temporary folder and the given backend.
struct Catalogue {
    // The order of these members matters: they are destroyed from last to first, so the provider
    // goes before the stores and the network manager it holds pointers to, and the folder is
    // removed after the stores that keep their files in it.
    QTemporaryDir folder;
    PreferencesStore preferences{folder.filePath(QStringLiteral("preferences.ini"))};
    SecureStore secureStore{folder.filePath(QStringLiteral("secure"))};
    QNetworkAccessManager network;
    testing::ScriptedEngineClient engine;
    std::unique_ptr<VpnProvider> provider;

    explicit Catalogue(const std::string& backendUrl) {
        provider = std::make_unique<VpnProvider>(
            AppEnvironment{&preferences, &secureStore, &network, nullptr,
                           QUrl(QString::fromStdString(backendUrl))},
            engine);
    }
};

// Times whole latency tests over a fixed mix of servers. Ports and server list are set up once,
// outside the timed loop.
void BM_TestLatency200MixedServers(benchmark::State& state) {
    ensureApplication();
    // These 20 ports stand for all 200 servers, and the vectors keep them open until the last
    // round is over.
    std::vector<std::unique_ptr<testing::ListeningPort>> listening(8);
    std::vector<std::unique_ptr<testing::RefusingPort>> refusing(8);
    std::vector<std::unique_ptr<testing::SilentPort>> silent(4);
    for (auto& port : listening)
        port = std::make_unique<testing::ListeningPort>();
    for (auto& port : refusing)
        port = std::make_unique<testing::RefusingPort>();
    for (auto& port : silent)
        port = std::make_unique<testing::SilentPort>();

    // 80 listening, 80 refusing, 40 silent, interleaved.
    QList<VpnServer> servers;
    // The remainder by 5 picks the kind and the remainder by 8 or 4 the port: server 7 is kind 2
    // and takes refusing port 7, server 9 is kind 4 and takes silent port 1. As 5 shares no factor
    // with 8 or 4, each port gets exactly ten servers.
    for (int i = 0; i < 200; ++i) {
        const int kind = i % 5;
        const int port = kind < 2   ? listening[i % 8]->port()
                         : kind < 4 ? refusing[i % 8]->port()
                                    : silent[i % 4]->port();
        servers.append(VpnServer::fromJson(serverObject(i, "127.0.0.1", port)));
    }
    Catalogue catalogue("http://127.0.0.1:9");

    for (auto _ : state) {
        const QList<VpnServer> sorted = awaitTask(catalogue.provider->testLatency(servers));
        // The last entry must carry 9999, the latency expected for a silent server; otherwise the
        // round is reported as an error and not as a good time.
        if (sorted.last().latency != 9999)
            state.SkipWithError("a silent server did not sort last");
        benchmark::DoNotOptimize(sorted);
    }
}
// Wall time, because the test mostly waits on sockets and CPU time would hide that. Three rounds
// are set by hand since the silent servers make each one last seconds.
BENCHMARK(BM_TestLatency200MixedServers)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Times a full fetch over loopback HTTP together with the conversion into server objects.
void BM_GetServers2000(benchmark::State& state) {
    ensureApplication();
    Json answer = Json::array();
    for (int i = 0; i < 2000; ++i)
        answer.push_back(serverObject(i, "s" + std::to_string(i) + ".example.net", 443));
    testing::TestHttpServer backend;
    // The answer is serialised once here, so building the JSON text is not part of the measured
    // time.
    backend.on("GET", "/api/vpn/servers", testing::TestHttpServer::Reply{200, answer.dump()});
    Catalogue catalogue(backend.baseUrl());

    for (auto _ : state) {
        const QList<VpnServer> servers = awaitTask(catalogue.provider->getServers());
        // A failed or incomplete fetch could look fast, so a wrong count is reported as an error.
        if (servers.size() != 2000)
            state.SkipWithError("the answer was not taken");
        benchmark::DoNotOptimize(servers);
    }
    // Reports servers per second, at 2,000 for each iteration.
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_GetServers2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
