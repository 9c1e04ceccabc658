// vesk_vpn_service: the privileged helper of the Vesk VPN client on Linux. On a Unix
// SOCK_SEQPACKET socket it runs the tunnel core for the client (confined to one capability
// under a system account of its own) and routes all traffic through the core's device (see
// README, "Helper service").
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <systemd/sd-daemon.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>

#include "service/core_supervisor.h"
#include "service/request_dispatcher.h"
#include "service/request_server.h"
#include "service/route_netlink.h"
#include "service/service_log.h"
#include "service/tunnel_controller.h"

using namespace vesk::service;

int main(int argc, char** argv) {
    std::string socketPath = "/run/vesk_vpn_service.sock";
    std::string stateFolder = "/run/vesk_vpn_service";
    std::string allowedGroupName;
    RoutingLayout layout;
    int deviceWaitMs = 10000;
    int requestTimeoutMs = 5000;
    CoreOptions core;
    core.accountName = "vesk_vpn_core";

    CLI::App app{
        "Privileged helper of the Vesk VPN client: routes all traffic through the "
        "tunnel core's device on request."};
    app.add_option("--socket", socketPath, "Unix socket to listen on (unless systemd hands one)")
        ->capture_default_str();
    app.add_option("--state-dir", stateFolder, "Folder of the routing record")
        ->capture_default_str();
    app.add_option("--allow-group", allowedGroupName,
                   "Group whose members may ask besides root (default: root only)");
    app.add_option("--device", layout.device, "Tunnel device the core creates")
        ->capture_default_str();
    app.add_option("--table", layout.table, "Routing table of the tunnel")
        ->capture_default_str()
        ->check(CLI::Range(1u, 4294967294u));
    app.add_option("--priority", layout.priority, "First of the three rule priorities")
        ->capture_default_str()
        ->check(CLI::Range(1u, 32000u));
    app.add_option("--direct-mark", layout.directMark,
                   "Firewall mark of the tunnel core's direct connections, routed past the "
                   "tunnel (0: none)")
        ->capture_default_str();
    app.add_option("--device-wait-ms", deviceWaitMs, "How long start waits for the device")
        ->capture_default_str()
        ->check(CLI::Range(0, 120000));
    app.add_option("--request-timeout-ms", requestTimeoutMs,
                   "How long a caller may take to send its request")
        ->capture_default_str()
        ->check(CLI::Range(1, 120000));
    app.add_option("--core", core.program,
                   "The tunnel core program, in a location only root can write (default: none, "
                   "so no core is started)");
    app.add_option("--core-user", core.accountName, "System account the tunnel core runs under")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    core.folder = stateFolder + "/core";

    std::optional<gid_t> allowedGroup;
    if (!allowedGroupName.empty()) {
        group* entry = ::getgrnam(allowedGroupName.c_str());
        if (!entry) {
            LogLine("no group named " + allowedGroupName);
            return 2;
        }
        allowedGroup = entry->gr_gid;
    }

    // Stop signals are read in the serving loop, so they never cut a routing change short.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    ::umask(077);

    // Others may only pass through, to the core's own folder inside.
    if ((::mkdir(stateFolder.c_str(), 0711) != 0 && errno != EEXIST) ||
        ::chmod(stateFolder.c_str(), 0711) != 0) {
        LogLine(stateFolder + ": " + std::strerror(errno));
        return 1;
    }
    std::string error;
    std::unique_ptr<RouteNetlink> netlink = RouteNetlink::Open(error);
    if (!netlink) {
        LogLine("rtnetlink: " + error);
        return 1;
    }
    TunnelController tunnel(*netlink, RoutingRecord(stateFolder + "/routing.json"), layout,
                            std::chrono::milliseconds(deviceWaitMs));
    // Leftovers of a crashed run go before anyone is served; if they cannot, the kill switch
    // they hold stays and the service still serves, so that a "stop" can retry.
    tunnel.RemoveLeftovers();
    // A core of a crashed run died with it; its configuration may still be there.
    CoreSupervisor coreSupervisor(core);
    coreSupervisor.RemoveLeftovers();
    RequestDispatcher dispatcher(tunnel, coreSupervisor);

    bool fromSystemd = false;
    int listener = OpenListener(socketPath, fromSystemd, error);
    if (listener < 0) {
        LogLine(error);
        return 1;
    }
    LogLine("serving on " +
            (fromSystemd ? std::string("the socket systemd handed over") : socketPath));
    sd_notify(0, "READY=1");
    RequestServer server(listener, allowedGroup, std::chrono::milliseconds(requestTimeoutMs),
                         [&dispatcher](const HelperRequest& request, const PeerCredentials& peer) {
                             return dispatcher.Handle(request, peer.uid);
                         });
    // A core that ends on its own is taken back at once (reaped, its configuration removed,
    // logged); the routing stays, holding the kill switch until the client's "stop".
    server.AlsoWatch([&dispatcher] { return dispatcher.CoreEndWatch(); },
                     [&dispatcher] { dispatcher.NoticeCoreEnd(); });
    bool served = server.Run();

    sd_notify(0, "STOPPING=1");
    // A service that stops takes its routing with it; a crash leaves it to the next run.
    if (HelperReply reply = tunnel.Stop("(service stopping)"); reply.exitCode != kNothingStarted)
        LogLine(reply.message);
    coreSupervisor.Stop();
    if (!fromSystemd)
        ::unlink(socketPath.c_str());
    return served ? 0 : 1;
}
