/*
 * Builds a private network out of Linux namespaces for tests and watches what crosses it.
 * EnterTunnelTestNetwork comes first: it lays the veth pair whose far end, `vgw0`, an UplinkHost
 * then takes away into a second namespace, while UplinkLeakCounter listens on the near end.
 * Configuration and routing queries go through RunIp, and the calling thread's current namespace
 * decides which network they act on. HelperServiceProcess runs the service as a child and learns
 * its state from its socket and its log file.
 */
#include "tests/support/tunnel_network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "host/platform/file_access.h"
#include "tests/support/standins.h"
#include "tests/support/system_accounts.h"

namespace vesk::testing {
namespace {

constexpr auto kCommandLimit = std::chrono::seconds(30);

}  // namespace

// The child inherits the calling thread's network namespace, so the same arguments act on another
// network after unshare or setns. UplinkHost's constructor depends on that.
std::pair<int, std::string> RunIp(const std::vector<std::string>& arguments) {
    ChildProcess::Options options;
    options.arguments = {SystemProgram("ip")};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.quietStandardError = true;
    return ChildProcess::run(options, kCommandLimit);
}

namespace {

// Desktop systems let every user open the TUN device (Debian's udev rules give it mode 0666),
// so that a program with CAP_NET_ADMIN alone can make a tunnel; a container may keep it root's.
// When it is, a node open to everyone is bound over it in a mount namespace of this process's
// own, which leaves the system's device as it is.
std::optional<std::string> OpenTunDeviceToEveryone() {
    constexpr char kTun[] = "/dev/net/tun";
    struct stat device {};
    if (::stat(kTun, &device) != 0)
        return std::string(kTun) + ": " + std::strerror(errno);
    // All six read and write bits have to be set: 0660 & 0666 gives 0660 and goes on to the bind,
    // while 0666 needs nothing more.
    if ((device.st_mode & 0666) == 0666)
        return std::nullopt;
    // A new mount namespace can still share mount events with the one it was copied from. Making
    // the whole tree private keeps the bind below from appearing there.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        return std::string("a mount namespace of our own: ") + std::strerror(errno);
    char folder[] = "/tmp/vesk-tun-XXXXXX";
    if (!::mkdtemp(folder))
        return std::string("mkdtemp: ") + std::strerror(errno);
    std::string node = std::string(folder) + "/tun";
    // The node takes the system device's number, so opening it reaches the same driver. mknod's
    // mode is cut by the umask (0666 under 022 becomes 0644), hence the chmod after it.
    bool bound = ::mknod(node.c_str(), S_IFCHR | 0666, device.st_rdev) == 0 &&
                 ::chmod(node.c_str(), 0666) == 0 &&
                 ::mount(node.c_str(), kTun, nullptr, MS_BIND, nullptr) == 0;
    // Saved before the cleanup below can overwrite errno. A bind mount holds the inode, not the
    // name, so the node stays usable once its file and folder are removed.
    std::string error = std::strerror(errno);
    ::unlink(node.c_str());
    ::rmdir(folder);
    if (!bound)
        return "binding a TUN node open to everyone: " + error;
    return std::nullopt;
}

}  // namespace

// Nothing is rolled back on failure: after the first unshare the process stays in the new, partly
// configured namespace, so a caller that gets a reason should not go on as if in its old network.
std::optional<std::string> EnterTunnelTestNetwork() {
    if (::geteuid() != 0)
        return std::string("needs root");
    if (::unshare(CLONE_NEWNET) != 0)
        return std::string("unshare(CLONE_NEWNET): ") + std::strerror(errno);
    if (auto problem = OpenTunDeviceToEveryone())
        return problem;
    // The order matters. The pair must exist before it is configured, address generation must be
    // off before a link comes up, and a default route needs its link up and its gateway's subnet
    // present. `nodad` skips duplicate address detection, so the IPv6 address is usable at once.
    const std::vector<std::vector<std::string>> setup = {
        {"link", "set", "lo", "up"},
        {"link", "add", kUplinkDevice, "type", "veth", "peer", "name", "vgw0"},
        // No link-local addresses: the uplink's tables stay as they are set up here.
        {"link", "set", kUplinkDevice, "addrgenmode", "none"},
        {"link", "set", "vgw0", "addrgenmode", "none"},
        {"link", "set", kUplinkDevice, "up"},
        {"link", "set", "vgw0", "up"},
        {"address", "add", "198.18.0.2/24", "dev", kUplinkDevice},
        {"route", "add", "default", "via", "198.18.0.1", "dev", kUplinkDevice},
        {"-6", "address", "add", "2001:db8::2/64", "dev", kUplinkDevice, "nodad"},
        {"-6", "route", "add", "default", "via", "2001:db8::1", "dev", kUplinkDevice},
    };
    // Stops at the first failure and names the command, for example "ip link set lo up failed with
    // 1".
    for (const auto& command : setup) {
        if (auto [status, output] = RunIp(command); status != 0) {
            std::string text = "ip";
            for (const std::string& argument : command)
                text += " " + argument;
            return text + " failed with " + std::to_string(status);
        }
    }
    return std::nullopt;
}

// Queries run in a fixed order, IPv4 before IPv6 and rules before routes, so two snapshots can be
// compared as plain text. "table all" brings in tables besides the main one, where policy routes
// would otherwise go unnoticed. The multicast line is dropped for the tunnel device alone; the
// uplink's own stays.
std::string RoutingSnapshot() {
    std::string snapshot;
    for (std::vector<std::string> command : {std::vector<std::string>{"-4", "rule"},
                                             {"-6", "rule"},
                                             {"-4", "route", "show", "table", "all"},
                                             {"-6", "route", "show", "table", "all"}}) {
        std::istringstream lines(RunIp(command).second);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("fe80:") == std::string::npos &&
                line.find("ff00::/8 dev " + std::string(kTunnelDevice)) == std::string::npos)
                snapshot += line + "\n";
        }
    }
    return snapshot;
}

std::string RouteTo(const std::string& address, uint32_t mark) {
    std::vector<std::string> command = {address.find(':') == std::string::npos ? "-4" : "-6",
                                        "route", "get", address};
    if (mark != 0)
        command.insert(command.end(), {"mark", std::to_string(mark)});
    auto [status, output] = RunIp(command);
    return status == 0 ? output : std::string();
}

UplinkHost::UplinkHost(const std::string& address) {
    // Network namespaces belong to threads: this one enters the new namespace to set it up
    // (the ip commands it starts run there too) and comes back.
    int home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (home < 0 || ::unshare(CLONE_NEWNET) != 0) {
        problem_ = std::string("a network namespace of its own: ") + std::strerror(errno);
        if (home >= 0)
            ::close(home);
        return;
    }
    // This descriptor is both the way back into the new namespace and its name for `ip`. `vgw0`
    // still lives in the home namespace, so the thread returns there to move it. The descriptor
    // closes on exec, so `ip` reaches it through this process: with pid 4321 and descriptor 9,
    // /proc/4321/fd/9.
    int far = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    bool ready = far >= 0 && ::setns(home, CLONE_NEWNET) == 0 &&
                 RunIp({"link", "set", "vgw0", "netns",
                        "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(far)})
                         .first == 0 &&
                 ::setns(far, CLONE_NEWNET) == 0;
    for (const auto& command : std::vector<std::vector<std::string>>{
             {"link", "set", "lo", "up"},
             {"link", "set", "vgw0", "up"},
             {"address", "add", "198.18.0.1/24", "dev", "vgw0"},
             {"-6", "address", "add", "2001:db8::1/64", "dev", "vgw0", "nodad"},
             {"address", "add", address + "/32", "dev", "lo"}})
        ready = ready && RunIp(command).first == 0;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    socklen_t size = sizeof any;
    // A socket belongs to the namespace it was created in, so both are opened before the thread
    // goes home. Port 0 lets the kernel choose a free port, which getsockname writes back into
    // `any`.
    listener_ = ready ? ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    ready = listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&any), size) == 0 &&
            ::listen(listener_, 16) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&any), &size) == 0;
    sockaddr_in resolver{};
    resolver.sin_family = AF_INET;
    resolver.sin_port = htons(53);
    ::inet_pton(AF_INET, "198.18.0.1", &resolver.sin_addr);
    nameSocket_ = ready ? ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0) : -1;
    ready = nameSocket_ >= 0 &&
            ::bind(nameSocket_, reinterpret_cast<sockaddr*>(&resolver), sizeof resolver) == 0;
    // The endpoint is filled in only after every step has succeeded, which is why ServeNames can
    // take an empty one as failure.
    if (ready)
        endpoint_ = address + ":" + std::to_string(ntohs(any.sin_port));
    else
        problem_ = std::string("setting it up: ") + std::strerror(errno);
    // Failing that, this thread would stay outside the test network: nothing else could work.
    if (::setns(home, CLONE_NEWNET) != 0)
        std::abort();
    ::close(home);
    if (far >= 0)
        ::close(far);
}

UplinkHost::~UplinkHost() {
    // The sockets hold the namespace; with it goes the veth end, and with that the uplink.
    names_.reset();
    // Still open here only if ServeNames never took it over.
    if (nameSocket_ >= 0)
        ::close(nameSocket_);
    if (listener_ >= 0)
        ::close(listener_);
}

// inet_pton yields network byte order, the same as in a packet, and the length (4 or 16) records
// the family. Text that is neither kind of address leaves the list empty, so no packet is exempt.
UplinkLeakCounter::UplinkLeakCounter(const std::string& allowed) {
    in_addr v4{};
    in6_addr v6{};
    if (::inet_pton(AF_INET, allowed.c_str(), &v4) == 1)
        allowed_.assign(reinterpret_cast<uint8_t*>(&v4), reinterpret_cast<uint8_t*>(&v4) + 4);
    else if (::inet_pton(AF_INET6, allowed.c_str(), &v6) == 1)
        allowed_.assign(v6.s6_addr, v6.s6_addr + 16);
    // SOCK_DGRAM strips the link header, so data starts at the IP header. ETH_P_ALL is required: a
    // packet socket for a single protocol is not shown outgoing packets.
    socket_ = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, htons(ETH_P_ALL));
    sockaddr_ll device{};
    device.sll_family = AF_PACKET;
    device.sll_protocol = htons(ETH_P_ALL);
    device.sll_ifindex = int(::if_nametoindex(kUplinkDevice));
    // Packets queue here between calls of Leaks, and the kernel drops what no longer fits. 8 << 20
    // asks for 8,388,608 bytes; the kernel caps the request at its own limit without an error.
    int buffer = 8 << 20;
    if (socket_ < 0 || device.sll_ifindex == 0 ||
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer) != 0 ||
        ::bind(socket_, reinterpret_cast<sockaddr*>(&device), sizeof device) != 0)
        problem_ = std::string("a packet socket on the uplink: ") + std::strerror(errno);
}

UplinkLeakCounter::~UplinkLeakCounter() {
    if (socket_ >= 0)
        ::close(socket_);
}

// Drains the queue and returns the running total, not the number since the last call.
size_t UplinkLeakCounter::Leaks() {
    uint8_t packet[2048];
    for (;;) {
        sockaddr_ll from{};
        socklen_t size = sizeof from;
        ssize_t length = ::recvfrom(socket_, packet, sizeof packet, 0,
                                    reinterpret_cast<sockaddr*>(&from), &size);
        // An empty queue ends the loop this way, since the socket does not block.
        if (length < 0)
            break;
        if (from.sll_pkttype != PACKET_OUTGOING)
            continue;
        const uint16_t protocol = ntohs(from.sll_protocol);
        const uint8_t* destination = nullptr;
        // The destination is at bytes 16 to 19 of an IPv4 header (at least 20 bytes) and at bytes
        // 24 to 39 of an IPv6 header (40 bytes). Shorter packets and other protocols, such as ARP,
        // are passed over.
        if (protocol == ETH_P_IP && length >= 20)
            destination = packet + 16;
        else if (protocol == ETH_P_IPV6 && length >= 40)
            destination = packet + 24;
        else
            continue;
        const size_t width = protocol == ETH_P_IP ? 4 : 16;
        // Comparing the widths first keeps an IPv4 `allowed_` from being matched against part of
        // an IPv6 address.
        if (allowed_.size() == width && std::equal(allowed_.begin(), allowed_.end(), destination))
            continue;
        ++leaks_;
        if (example_.empty()) {
            char text[INET6_ADDRSTRLEN] = "?";
            ::inet_ntop(width == 4 ? AF_INET : AF_INET6, destination, text, sizeof text);
            example_ = std::string("a packet to ") + text;
        }
    }
    return leaks_;
}

// "address:40123" gives 40123. Without an endpoint, rfind's npos plus 1 wraps to 0, and the empty
// text gives 0.
int UplinkHost::Port() const {
    return std::atoi(endpoint_.substr(endpoint_.rfind(':') + 1).c_str());
}

// The server stays owned by this object. Call it once: the socket is handed over, leaving -1
// behind.
TestNameServer* UplinkHost::ServeNames(TestNameServer::Records records) {
    if (endpoint_.empty())
        return nullptr;
    names_ = std::make_unique<TestNameServer>(nameSocket_, std::move(records));
    nameSocket_ = -1;  // the server's now
    return names_.get();
}

std::optional<std::string> UseNameServer(const std::string& address) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        return std::string("a mount namespace of our own: ") + std::strerror(errno);
    char file[] = "/tmp/vesk-resolv-XXXXXX";
    int fd = ::mkstemp(file);
    if (fd < 0)
        return std::string("mkstemp: ") + std::strerror(errno);
    const std::string text = "nameserver " + address + "\noptions timeout:1 attempts:1\n";
    // A short write counts as failure too, so a truncated file is never bound.
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    // One an earlier test bound here is gone with its file: a mount over it would fail.
    while (::umount2("/etc/resolv.conf", MNT_DETACH) == 0) {
    }
    // Every account reads it, the core's too.
    bool bound = written && ::chmod(file, 0644) == 0 &&
                 ::mount(file, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    std::string error = std::strerror(errno);
    ::unlink(file);
    if (!bound)
        return "binding /etc/resolv.conf: " + error;
    return std::nullopt;
}

std::string InstallCoreForService(const TempFolder& folder) {
    std::filesystem::permissions(PathFromUtf8(folder.Path()), std::filesystem::perms(0755));
    std::string core = InstallStandinCore(folder.Path());
    std::filesystem::permissions(PathFromUtf8(core), std::filesystem::perms(0755));
    return core;
}

// `endpoint_` is built from `folder_`, so `folder_` must stay declared before it.
HelperServiceProcess::HelperServiceProcess(std::vector<std::string> extraArguments)
    : endpoint_(folder_.Path("service.sock")), extraArguments_(std::move(extraArguments)) {
    // Callers of other users must reach the socket, to be refused by the service itself.
    std::filesystem::permissions(
        PathFromUtf8(folder_.Path()),
        std::filesystem::perms::others_exec | std::filesystem::perms::group_exec,
        std::filesystem::perm_options::add);
    Start();
}

HelperServiceProcess::~HelperServiceProcess() {
    if (process_) {
        process_->signal(SIGTERM);
        process_->wait(std::chrono::seconds(10));
    }
}

// The "sh" after the script becomes $0, so "$@" holds exactly the service and its arguments, with
// no further splitting. The log is opened for appending and therefore spans restarts.
void HelperServiceProcess::Start() {
    ChildProcess::Options options;
    // Through a shell only to send standard error to the log file; exec keeps the pid.
    options.arguments = {"/bin/sh",
                         "-c",
                         "exec \"$@\" 2>>\"$LOG\"",
                         "sh",
                         VESK_SERVICE_EXECUTABLE,
                         "--socket",
                         endpoint_,
                         "--state-dir",
                         folder_.Path("state")};
    options.arguments.insert(options.arguments.end(), extraArguments_.begin(),
                             extraArguments_.end());
    options.environment = {{"LOG", folder_.Path("service.log")}};
    process_ = std::make_unique<ChildProcess>(options);
    WaitUntil([this] { return Ready(); });
}

bool HelperServiceProcess::Ready() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most 107 of the 108 bytes are copied, leaving the zero from the initialisation as
    // terminator.
    endpoint_.copy(address.sun_path, sizeof address.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected && process_ && !process_->wait(std::chrono::milliseconds(0));
}

// Searches from the end because the log keeps the lines of earlier cores. In "tunnel core started,
// pid 4711" the number starts 25 characters in, and atoi stops at the first non-digit. That core
// may have exited since.
pid_t HelperServiceProcess::CorePid() const {
    constexpr std::string_view kStarted = "tunnel core started, pid ";
    std::string log = Log();
    size_t at = log.rfind(kStarted);
    return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + kStarted.size());
}

std::string HelperServiceProcess::Log() const {
    return platform::ReadWholeFile(folder_.Path("service.log")).value_or("");
}

// The child object is kept after the kill, so Ready can still be asked and answers false.
void HelperServiceProcess::Kill() {
    process_->signal(SIGKILL);
    process_->wait(std::chrono::seconds(10));
}

std::optional<int> HelperServiceProcess::Stop() {
    process_->signal(SIGTERM);
    return process_->wait(std::chrono::seconds(20));
}

// The old child is let go before the new one starts, so two never compete for the socket.
void HelperServiceProcess::Restart() {
    process_.reset();
    Start();
}

}  // namespace vesk::testing
