// The client's window against its floors, side by side in one run, each figure a ratio to its
// floor with the median and range over several runs (`--runs N`, 5 by default):
//   start-up to the first presented frame (of the home page, for the client), resident memory
//   a second later, and the CPU the process used from its start to two seconds after that
//   frame, against a bare Qt Quick Controls Material window built here (bench_bare_window);
//   the CPU over 30 s connected through the stand-in core and service with the connection time
//   ticking, against the bare window with a label counting the seconds;
//   click on the power button to the first frame showing `connected`, and to the one showing
//   `idle` again, against the fixed waits on each path, summed from the timings the code uses.
// Each start is a fresh process: the bare window is bench_bare_window, the client a child of
// this program (window_bench_child.h). The machine's load is printed with the figures.
// bench/window_figures.sh runs it on a virtual display on the cores kept for measuring;
// `--figures start,cpu,clicks` picks figures. VESK_BENCH_CLIENT_ENV="NAME=value" sets one
// environment variable for the client alone (to try a Qt setting against the unchanged floor).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/providers/vpn_provider.h"
#include "app/services/v2ray_channel.h"
#include "bench/figure_table.h"
#include "bench/machine_load.h"
#include "bench/window_bench_child.h"
#include "bench/window_probe.h"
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

// VESK_BENCH_VERBOSE set: the children's other output goes to standard error.
bool verbose() {
    return std::getenv("VESK_BENCH_VERBOSE") != nullptr;
}

// One measured child: the bare window, or the client with a home of its own and the stand-in
// core in it.
struct Child {
    TempFolder home{"vesk-bench-home"};
    std::unique_ptr<ChildProcess> process;
    int64_t startedAt = 0;

    // `variant`: "bare", "app" or "app-silent-backend"; `mode` and `cycles` as the child takes
    // them (window_bench_child.h).
    Child(const std::string& variant, const std::string& mode, int cycles = 0) {
        ChildProcess::Options options;
        Surroundings& surroundings = Surroundings::get();
        if (variant == "bare") {
            options.arguments = {VESK_BENCH_BARE_WINDOW, mode, surroundings.cache.Path()};
        } else {
            const std::string core = home.Path(vesk::host::kCoreName);
            std::filesystem::copy_file(VESK_STANDIN_CORE, core);
            options.arguments = {vesk::platform::ExecutablePath(),
                                 "--child",
                                 mode,
                                 home.Path(),
                                 variant == "app-silent-backend" ? SilentBackend::get().baseUrl()
                                                                 : surroundings.backend.baseUrl(),
                                 core,
                                 surroundings.endpoint,
                                 surroundings.cache.Path(),
                                 std::to_string(cycles)};
        }
        options.quietStandardError = !verbose();
        startedAt = vesk::bench::steadyNow();
        process = std::make_unique<ChildProcess>(options);
    }

    // The value of the next line that starts with `key`; fails when the child stops first.
    double read(const std::string& key, std::chrono::seconds limit = std::chrono::seconds(120)) {
        while (auto line = process->readLine(limit)) {
            if (line->rfind(key + " ", 0) == 0)
                return std::stod(line->substr(key.size() + 1));
            if (verbose())
                std::fprintf(stderr, "%s\n", line->c_str());
        }
        throw std::runtime_error("the child said no " + key);
    }
};

using vesk::bench::FigureRow;

struct StartFigures {
    FigureRow startUp{"start-up to first frame", "ms", {}, {}, 1.15};
    FigureRow silentBackend{"the same, backend never answers", "ms", {}, {}, 1.15};
    FigureRow memory{"resident memory 1 s after it", "MiB", {}, {}, 1.2};
    FigureRow anonymous{"of it not mapped from files", "MiB", {}, {}, 0};
    FigureRow startCpu{"CPU from start to 2 s after it", "ms", {}, {}, 2.0};
    FigureRow threads{"threads 1 s after it", "", {}, {}, 0};
};

// Start-up, memory and start-up CPU of one fresh process.
void measureStart(const std::string& variant, StartFigures& figures, bool floor) {
    Child child(variant, "startup");
    const double frame = child.read("frame");
    const double resident = child.read("rss");
    const double anonymous = child.read("anon");
    const double threads = child.read("threads");
    const double cpu = child.read("startcpu");
    auto add = [floor](FigureRow& row, double value) {
        (floor ? row.floor : row.client).push_back(value);
    };
    add(variant == "app-silent-backend" ? figures.silentBackend : figures.startUp,
        (frame - child.startedAt) / 1e6);
    if (variant == "app-silent-backend")
        return;
    add(figures.memory, resident / 1024);
    add(figures.anonymous, anonymous / 1024);
    add(figures.startCpu, cpu * 1000);
    add(figures.threads, threads);
}

std::vector<FigureRow> startFigures(int runs) {
    // One start of each untimed, which fills the shader cache.
    StartFigures warmUp;
    measureStart("bare", warmUp, true);
    measureStart("app", warmUp, false);

    StartFigures figures;
    for (int run = 0; run < runs; ++run) {
        measureStart("bare", figures, true);
        measureStart("app", figures, false);
        measureStart("app-silent-backend", figures, false);
    }
    // The silent backend's start is held against the same bare starts.
    figures.silentBackend.floor = figures.startUp.floor;
    return {figures.startUp,   figures.silentBackend, figures.memory,
            figures.anonymous, figures.startCpu,      figures.threads};
}

std::vector<FigureRow> cpuFigures(int runs) {
    FigureRow cpu{"CPU over 30 s, connected and idle (floor: ticking)", "% of a core", {}, {}, 1.2};
    for (int run = 0; run < runs; ++run) {
        cpu.floor.push_back(Child("bare", "cpu").read("cpu"));
        cpu.client.push_back(Child("app", "cpu").read("cpu"));
    }
    return {cpu};
}

// The waits the connect and the disconnect sequences make whatever the machine's speed, from the
// timings the code runs with.
double milliseconds(std::chrono::milliseconds duration) {
    return double(duration.count());
}

std::vector<FigureRow> clickFigures(int runs) {
    const vesk::VpnProviderTimings provider;
    const vesk::V2RayChannelTimings channel;
    const vesk::host::V2RayEngineOptions engine;
    // Connect: the provider's settle before the core starts, the host's wait for the core to
    // survive its start. Disconnect: the channel's settle after the helper's stop and after the
    // core's.
    FigureRow connected{"click to connected shown (floor: fixed waits)",
                        "ms",
                        {milliseconds(provider.settleDelay) + milliseconds(engine.survivalWait)},
                        {},
                        1.1};
    FigureRow idle{"click to idle shown (floor: fixed waits)",
                   "ms",
                   {2 * milliseconds(channel.stopSettle)},
                   {},
                   1.1};
    Child child("app", "clicks", runs);
    for (int run = 0; run < runs; ++run) {
        connected.client.push_back(child.read("connected"));
        idle.client.push_back(child.read("idle"));
    }
    return {connected, idle};
}

// The load before the run: 3 s of the cores' counters.
void printQuietness(const char* when) {
    const vesk::bench::MachineLoad before;
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::printf("%s: load average %s; busy over 3 s: %s\n", when,
                vesk::bench::MachineLoad::averages().c_str(),
                vesk::bench::MachineLoad().summarySince(before).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return vesk::bench::runChild(argc, argv);
    int runs = 5;
    std::string figures = "start,cpu,clicks";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--figures") == 0)
            figures = argv[i + 1];
    }
    const auto wanted = [&figures](const std::string& name) {
        return figures.find(name) != std::string::npos;
    };
    const char* rasterThreads = std::getenv("LP_NUM_THREADS");
    const char* sceneGraph = std::getenv("QT_QUICK_BACKEND");
    const char* clientSetting = std::getenv("VESK_BENCH_CLIENT_ENV");
    std::printf("%d runs per figure; LP_NUM_THREADS %s, scene graph %s; for the client alone: %s\n",
                runs, rasterThreads ? rasterThreads : "unset",
                sceneGraph ? sceneGraph : "default (OpenGL)",
                clientSetting ? clientSetting : "nothing");
    printQuietness("before");

    std::vector<FigureRow> rows;
    const auto section = [&rows](const char* name, auto measure) {
        const vesk::bench::MachineLoad before;
        for (FigureRow& row : measure())
            rows.push_back(std::move(row));
        std::printf("%s: load average after %s; busy meanwhile: %s\n", name,
                    vesk::bench::MachineLoad::averages().c_str(),
                    vesk::bench::MachineLoad().summarySince(before).c_str());
        std::fflush(stdout);
    };
    try {
        if (wanted("start"))
            section("start", [runs] { return startFigures(runs); });
        if (wanted("cpu"))
            section("cpu", [runs] { return cpuFigures(runs); });
        if (wanted("clicks"))
            section("clicks", [runs] { return clickFigures(runs); });
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_window: %s\n", failure.what());
        return 1;
    }
    printQuietness("after");
    std::printf("\n");
    vesk::bench::printFigureTable(rows);
    return 0;
}
