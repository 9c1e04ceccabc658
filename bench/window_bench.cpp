// The client's window against a bare Qt Quick Controls Material window built here, side by
// side in one run: process start to the first presented frame (of the home page, for the
// client), resident memory one second later, and the CPU used over 30 s, connected to a server
// through the stand-in core and service with the connection time ticking (a label counting
// the seconds, for the bare window). Each measurement runs in a fresh process: the bare window is
// bench_bare_window, the client a child of this program (window_bench_child.h). Run it on a display
// server, e.g. `xvfb-run -a bench/bench_window`.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/window_bench_child.h"
#include "host/native/v2ray_engine.h"
#include "host/platform/file_access.h"
#include "host/platform/paths.h"
#include "host/platform/process.h"
#include "tests/support/backend_process.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using vesk::testing::BackendProcess;
using vesk::testing::ChildProcess;
using vesk::testing::TempFolder;

// The backend with its demo data, the stand-in privileged service, and one cache folder, shared
// by every child: both windows start with the compiled shaders of the runs before, as every
// start but the very first does.
struct Surroundings {
    BackendProcess backend;
    TempFolder cache{"vesk-bench-cache"};
    TempFolder folder{"vesk-bench-service"};
    std::string endpoint = folder.Path("service.sock");
    std::unique_ptr<vesk::platform::Process> service;

    Surroundings() {
        uint32_t error = 0;
        service =
            vesk::platform::Process::Launch(VESK_STANDIN_SERVICE,
                                            {endpoint, folder.Path("requests.txt"),
                                             folder.Path("ready"), "text:ok=true;exitCode=0;"},
                                            folder.Path(), error);
        for (int i = 0; i < 500 && !vesk::platform::ReadWholeFile(folder.Path("ready")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Surroundings() {
        if (service)
            service->Terminate();
    }

    static Surroundings& get() {
        static Surroundings surroundings;
        return surroundings;
    }
};

// A backend that takes every connection and never answers: the kernel completes the
// handshakes into the listening queue and nobody reads a request.
struct SilentBackend {
    int socket = -1;
    int port = 0;

    SilentBackend() {
        socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(socket, 128) != 0 ||
            ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no silent backend");
        port = ntohs(address.sin_port);
    }
    ~SilentBackend() { ::close(socket); }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

    static SilentBackend& get() {
        static SilentBackend backend;
        return backend;
    }
};

// One measured child: the bare window, or the client with a home of its own and the stand-in
// core in it.
struct Child {
    TempFolder home{"vesk-bench-home"};
    std::unique_ptr<ChildProcess> process;
    int64_t startedAt = 0;

    // `sceneGraph`: Qt Quick's scene graph backend, when not the default ("software").
    Child(const std::string& variant, const char* measure, const char* sceneGraph = nullptr) {
        ChildProcess::Options options;
        if (sceneGraph)
            options.environment = {{"QT_QUICK_BACKEND", sceneGraph}};
        Surroundings& surroundings = Surroundings::get();
        if (variant == "bare") {
            options.arguments = {VESK_BENCH_BARE_WINDOW, measure, surroundings.cache.Path()};
        } else {
            const std::string core = home.Path(vesk::host::kCoreName);
            std::filesystem::copy_file(VESK_STANDIN_CORE, core);
            options.arguments = {vesk::platform::ExecutablePath(),
                                 "--child",
                                 measure,
                                 home.Path(),
                                 variant == "app-silent-backend" ? SilentBackend::get().baseUrl()
                                                                 : surroundings.backend.baseUrl(),
                                 core,
                                 surroundings.endpoint,
                                 surroundings.cache.Path()};
        }
        options.quietStandardError = true;
        startedAt = now();
        process = std::make_unique<ChildProcess>(options);
    }

    static int64_t now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // The value of the next line that starts with `key`; none when the child stops first.
    std::optional<double> read(const std::string& key, std::chrono::seconds limit) {
        while (auto line = process->readLine(limit)) {
            if (line->rfind(key + " ", 0) == 0)
                return std::stod(line->substr(key.size() + 1));
        }
        return std::nullopt;
    }
};

void BM_StartToFirstFrame(benchmark::State& state, const char* variant) {
    // One start untimed, which fills the shader cache.
    Child(variant, "startup").read("rss", std::chrono::seconds(60));
    double residentSum = 0;
    for (auto _ : state) {
        Child child(variant, "startup");
        const auto presented = child.read("frame", std::chrono::seconds(60));
        const auto resident = child.read("rss", std::chrono::seconds(10));
        if (!presented || !resident) {
            state.SkipWithError("the child drew no frame");
            return;
        }
        state.SetIterationTime((*presented - child.startedAt) / 1e9);
        residentSum += *resident;
    }
    state.counters["rss_MiB"] = residentSum / 1024 / state.iterations();
}
BENCHMARK_CAPTURE(BM_StartToFirstFrame, bare_window, "bare")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, home_page, "app")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
// The window must not wait for the network: a backend that never answers changes nothing
// before the first frame.
BENCHMARK_CAPTURE(BM_StartToFirstFrame, home_page_backend_never_answers, "app-silent-backend")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// Over 30 s: the client connected with the connection time ticking, the bare window with its
// label counting the seconds the same way. Once with the default scene graph (OpenGL; without a
// GPU, Mesa's software rasterizer redraws the whole window on each tick), once with Qt Quick's
// software scene graph, which redraws only what changed.
void BM_CpuOver30s(benchmark::State& state, const char* variant, const char* sceneGraph) {
    for (auto _ : state) {
        Child child(variant, "cpu", sceneGraph);
        const auto cpu = child.read("cpu", std::chrono::seconds(120));
        if (!cpu) {
            state.SkipWithError("the child did not measure (no connection?)");
            return;
        }
        state.SetIterationTime(30);
        state.counters["cpu_percent_of_core"] = *cpu;
    }
}
BENCHMARK_CAPTURE(BM_CpuOver30s, bare_window_ticking, "bare", nullptr)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CpuOver30s, home_page_connected, "app", nullptr)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CpuOver30s, bare_window_ticking_software_scene_graph, "bare", "software")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CpuOver30s, home_page_connected_software_scene_graph, "app", "software")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return vesk::bench::runChild(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
