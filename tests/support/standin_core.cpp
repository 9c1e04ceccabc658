// Stand-in for the Xray tunnel core in tests.
//
//   standin_core run -config <file>
//
// Reads the file and checks that it is a runtime configuration as the host writes it, and
// reports what it saw and its verdict to standin_core_seen.json beside the file (or in the
// folder the steering member "reportFolder" names). It exits with
// 65 when the file is no runtime configuration, 66 when it cannot be read, 64 on any other
// command line, and otherwise stays up until it is terminated. The
// document's member "standin" steers it: {"exitCode": N} exits at once with N, and
// {"ignoreTerminate": true} ignores SIGTERM (POSIX), so only a kill ends it. The environment
// variable VESK_STANDIN_CORE_LIFETIME_MS, when set, makes an accepted core exit (with 0) after
// that many milliseconds: a core that comes up and then goes, for tests of the whole client,
// whose documents the application builds.
//
// With VESK_STANDIN_CORE_TUN set in its environment (Linux, root) it also creates the TUN
// device its configuration's tun inbound names, as the real core does, before it reports; the
// device goes away with the process. It exits with 71 when the device cannot be made.
//
// On Linux it also behaves as the real core does where the account it runs under and the
// routing around it matter. The report's "uid" is its user id, and "processes" tells for each
// program of the routing rules' "process" lists whether the core could find that program's
// TCP sockets, as it must to route its connections (SeesSocketsOf). On SIGUSR1 it makes a
// direct connection to the steering member "directTo" ("a.b.c.d:port", waiting at most
// "directWaitMs", default 20000) with the mark of its direct outbound
// (streamSettings.sockopt.mark), as its freedom outbound would, and adds "direct": {"to",
// "mark", "reached"} to the report. With the steering member "dialServer": true it also
// connects to its proxy outbound's server (settings.vnext[0]) as the real core does when
// traffic arrives, resolving a name with the system's resolver, unmarked (DialsServer), and
// adds "server": {"host", "dialed", "reached"}.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#ifdef __linux__
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/standin_core_probes.h"
#endif

#include "host/platform/file_access.h"
#include "host/platform/paths.h"
#include "tests/support/program_arguments.h"

namespace {

using nlohmann::json;

bool LooksLikeRuntimeConfig(const json& document) {
    if (!document.is_object() || !document.contains("routing") || !document.contains("outbounds"))
        return false;
    const json& routing = document["routing"];
    const json& outbounds = document["outbounds"];
    if (!routing.is_object() || routing.value("domainStrategy", json()) != "IPIfNonMatch" ||
        !routing.contains("rules") || !routing["rules"].is_array() || routing["rules"].empty() ||
        !outbounds.is_array())
        return false;
    std::multiset<std::string> tags;
    for (const json& outbound : outbounds) {
        if (!outbound.is_object() || !outbound.contains("tag") || !outbound["tag"].is_string())
            return false;
        tags.insert(outbound["tag"].get<std::string>());
    }
    // The host adds the one answering DNS where the service runs the core.
    tags.erase("dns-out");
    return tags == std::multiset<std::string>{"block", "direct", "proxy"};
}

std::string WorkingFolder() {
    std::u8string folder = std::filesystem::current_path().u8string();
    return std::string(folder.begin(), folder.end());
}

// The device name of the document's tun inbound; empty when it has none.
std::string TunDeviceName(const json& document) {
    for (const json& inbound : document.value("inbounds", json::array())) {
        if (inbound.is_object() && inbound.value("protocol", json()) == "tun")
            return inbound.value("settings", json::object()).value("name", std::string());
    }
    return {};
}

// Creates the TUN device `name` and sets it up; the device lasts as long as this process
// (its descriptor stays open). Whether that worked.
bool CreateTunDevice(const std::string& name) {
#ifdef __linux__
    int fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    if (fd < 0 || name.empty() || name.size() >= IFNAMSIZ)
        return false;
    name.copy(request.ifr_name, IFNAMSIZ - 1);
    if (::ioctl(fd, TUNSETIFF, &request) != 0)
        return false;
    int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    bool up = control >= 0 && ::ioctl(control, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ::ioctl(control, SIOCSIFFLAGS, &request) == 0;
    if (control >= 0)
        ::close(control);
    return up;
#else
    (void)name;
    return false;
#endif
}

#ifdef __linux__
// For each program the routing rules name, whether its sockets are in sight.
json ProcessesInSight(const json& document) {
    json seen = json::object();
    for (const json& rule : document["routing"]["rules"]) {
        for (const json& program : rule.value("process", json::array()))
            seen[program.get<std::string>()] = vesk::testing::SeesSocketsOf(program);
    }
    return seen;
}

// The mark the outbound tagged `tag` puts on its connections (streamSettings.sockopt.mark).
std::optional<uint32_t> MarkOf(const json& document, const std::string& tag) {
    for (const json& outbound : document["outbounds"]) {
        json sockopt = outbound.value("streamSettings", json::object()).value("sockopt", json());
        if (outbound["tag"] == tag && sockopt.is_object() && sockopt.contains("mark"))
            return sockopt["mark"].get<uint32_t>();
    }
    return std::nullopt;
}

// The connections the steering asks for, made on each SIGUSR1 and added to the report; never
// returns.
[[noreturn]] void ConnectOnRequest(const json& document, const json& steering, json seen,
                                   const std::string& reportPath) {
    std::string target = steering.value("directTo", std::string());
    auto limit = std::chrono::milliseconds(steering.value("directWaitMs", 20000));
    sigset_t request;
    sigemptyset(&request);
    sigaddset(&request, SIGUSR1);
    for (;;) {
        int signal = 0;
        ::sigwait(&request, &signal);
        if (!target.empty()) {
            std::optional<uint32_t> mark = MarkOf(document, "direct");
            seen["direct"] = {{"to", target},
                              {"mark", mark ? json(*mark) : json()},
                              {"reached", vesk::testing::ConnectsMarked(target, mark, limit)}};
        }
        if (steering.value("dialServer", false)) {
            json server;
            for (const json& outbound : document["outbounds"]) {
                if (outbound["tag"] == "proxy")
                    server = outbound["settings"]["vnext"][0];
            }
            auto [dialed, reached] = vesk::testing::DialsServer(
                server["address"].get<std::string>(), server["port"].get<int>(),
                MarkOf(document, "proxy"), limit);
            seen["server"] = {
                {"host", server["address"]}, {"dialed", dialed}, {"reached", reached}};
        }
        vesk::platform::WriteWholeFile(reportPath, seen.dump());
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments = vesk::testing::ProgramArguments(argc, argv);
    if (arguments.size() != 3 || arguments[0] != "run" || arguments[1] != "-config")
        return 64;
    const std::string& configPath = arguments[2];

    std::optional<std::string> text = vesk::platform::ReadWholeFile(configPath);
    json document = text ? json::parse(*text, nullptr, false) : json();
    std::string verdict = !text                               ? "unreadable"
                          : !LooksLikeRuntimeConfig(document) ? "refused"
                                                              : "accepted";
    json steering =
        verdict == "accepted" ? document.value("standin", json::object()) : json::object();
    // In place before the report, so a test that has seen it can rely on it.
    if (steering.value("ignoreTerminate", false))
        std::signal(SIGTERM, SIG_IGN);

    const char* wantsTun = std::getenv("VESK_STANDIN_CORE_TUN");
    std::string tunDevice =
        verdict == "accepted" && wantsTun && *wantsTun ? TunDeviceName(document) : "";
    bool tunFailed = !tunDevice.empty() && !CreateTunDevice(tunDevice);

    json seen = {{"arguments", arguments},
                 {"commandLine", vesk::testing::RawCommandLine(argc, argv)},
                 {"workingFolder", WorkingFolder()},
                 {"verdict", verdict},
                 {"tunDevice", tunFailed ? "" : tunDevice}};
#ifdef __linux__
    // Blocked before the report, so that a test that has seen it can ask for a connection.
    sigset_t request;
    sigemptyset(&request);
    sigaddset(&request, SIGUSR1);
    ::sigprocmask(SIG_BLOCK, &request, nullptr);
    seen["uid"] = ::getuid();
    if (verdict == "accepted")
        seen["processes"] = ProcessesInSight(document);
#endif
    const std::string reportPath = vesk::platform::JoinPath(
        steering.value("reportFolder", vesk::platform::ParentFolder(configPath)),
        "standin_core_seen.json");
    vesk::platform::WriteWholeFile(reportPath, seen.dump());
    if (!text)
        return 66;
    if (verdict != "accepted")
        return 65;
    if (tunFailed)
        return 71;
    if (steering.contains("exitCode"))
        return steering["exitCode"].get<int>();
    if (const char* lifetime = std::getenv("VESK_STANDIN_CORE_LIFETIME_MS")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(lifetime)));
        return 0;
    }
#ifdef __linux__
    ConnectOnRequest(document, steering, seen, reportPath);
#endif
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
