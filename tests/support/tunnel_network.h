#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_name_server.h"

namespace vesk::testing {

// A network of the test's own: moves this process (and every child it starts from then on)
// into a fresh network namespace with loopback up and an uplink like a home router's:
// 198.18.0.2/24 and 2001:db8::2/64 on `vup0` (one end of a veth pair), default routes via
// .1 and ::1. The namespace goes away with the last process in it, so nothing outside is
// touched and nothing is left behind. The TUN device is open to every user, as on a desktop
// system (in a mount namespace of the process's own, when the system's is not). Needs root
// and no other thread yet; the reason on failure.
std::optional<std::string> EnterTunnelTestNetwork();

inline constexpr const char* kUplinkDevice = "vup0";
inline constexpr const char* kTunnelDevice = "vesk_vpn0";

// Runs `ip` with `arguments`: its exit status and standard output.
std::pair<int, std::string> RunIp(const std::vector<std::string>& arguments);

// Every routing rule and route of both families, without what the kernel adds by itself for
// a device that comes up (IPv6 link-local addresses and routes).
std::string RoutingSnapshot();

// How the kernel would route a packet to `address` ("ip route get"), carrying the firewall
// mark `mark` when that is not 0; empty when it has no route (unreachable).
std::string RouteTo(const std::string& address, uint32_t mark = 0);

// Makes the system's resolver of this process and the programs it starts from then on ask the
// DNS server at `address` only (once, answers within a second): /etc/resolv.conf is bound over
// in the process's mount namespace (one of its own, made when needed), leaving the system's
// file as it is. Needs root and no other thread yet; the reason on failure.
std::optional<std::string> UseNameServer(const std::string& address);

// A host out on the network, reached only over the uplink: the far end of the uplink's veth
// pair is moved into a network namespace of its own, becomes the router 198.18.0.1 (and
// 2001:db8::1) there and holds `address`, where a TCP port listens (the kernel completes
// connections to it). Needs the test network; the namespace goes with the object.
class UplinkHost {
public:
    explicit UplinkHost(const std::string& address);
    ~UplinkHost();
    UplinkHost(const UplinkHost&) = delete;
    UplinkHost& operator=(const UplinkHost&) = delete;

    // "address:port" of the listening port; empty when the host could not be set up, and then
    // Problem() tells why.
    const std::string& Endpoint() const { return endpoint_; }
    const std::string& Problem() const { return problem_; }
    // The port of Endpoint().
    int Port() const;

    // Serves `records` as the DNS server at 198.18.0.1, the uplink's resolver (UseNameServer),
    // which only the uplink reaches; the server, or null when the host could not be set up.
    TestNameServer* ServeNames(TestNameServer::Records records);

private:
    int listener_ = -1;
    int nameSocket_ = -1;
    std::unique_ptr<TestNameServer> names_;
    std::string endpoint_;
    std::string problem_;
};

// Counts what leaves through the uplink: every IPv4 and IPv6 packet this machine sends out of
// `vup0` except those to `allowed`, the VPN server (address resolution, which reaching the
// server needs too, aside). Leaked packets are only sent once the router answers for its
// address: with an UplinkHost. Opened as root; it sees what is sent from then on.
class UplinkLeakCounter {
public:
    explicit UplinkLeakCounter(const std::string& allowed);
    ~UplinkLeakCounter();
    UplinkLeakCounter(const UplinkLeakCounter&) = delete;
    UplinkLeakCounter& operator=(const UplinkLeakCounter&) = delete;

    // Empty when it counts; otherwise why it cannot.
    const std::string& Problem() const { return problem_; }
    // Takes in what was sent since the last look; the count so far, and one of them told.
    size_t Leaks();
    const std::string& Example() const { return example_; }

private:
    int socket_ = -1;
    std::vector<uint8_t> allowed_;
    size_t leaks_ = 0;
    std::string example_;
    std::string problem_;
};

// Copies the stand-in core into `folder` (made root's, mode 755) where only root can write
// it, as the service demands of the core it runs; its path.
std::string InstallCoreForService(const TempFolder& folder);

// The real vesk_vpn_service on a socket and state folder of its own, its log in a file.
class HelperServiceProcess {
public:
    explicit HelperServiceProcess(std::vector<std::string> extraArguments = {});
    ~HelperServiceProcess();

    const std::string& Endpoint() const { return endpoint_; }
    std::string Log() const;
    pid_t Pid() const { return process_ ? process_->pid() : -1; }
    // The tunnel core's configuration, where the service writes it.
    std::string CoreConfigPath() const { return folder_.Path("state/core/config.json"); }
    // The process of the tunnel core the service started last (from its log); -1 when none.
    pid_t CorePid() const;
    // Whether the service answers connections (false once it has died).
    bool Ready();

    // Kills it at once (SIGKILL), as a crash would.
    void Kill();
    // Asks it to stop (SIGTERM), as systemd does, and waits until it has; its exit status.
    std::optional<int> Stop();
    // Starts it again on the same socket and state folder; waits until it serves.
    void Restart();

private:
    void Start();

    TempFolder folder_{"vesk-service"};
    std::string endpoint_;
    std::vector<std::string> extraArguments_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace vesk::testing
