// The real vesk_vpn_service on the real kernel, in a network namespace of each test's own,
// asked through the host's own helper client.
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>

#include "host/native/core_service_client.h"
#include "host/native/helper_pipe_client.h"
#include "host/platform/file_access.h"
#include "host/platform/helper_exchange.h"
#include "host/platform/process.h"
#include "service/direct_traffic_mark.h"
#include "tests/support/cannot_run_here.h"
#include "tests/support/sample_tunnel_config.h"
#include "tests/support/standins.h"
#include "tests/support/tunnel_network.h"
#include "tests/support/utf16_bytes.h"

namespace vesk::testing {
namespace {

using namespace std::chrono_literals;
using host::HelperResult;
using host::RunHelperAction;

constexpr const char* kServer = "203.0.113.7";
constexpr const char* kOutside = "192.0.2.80";
constexpr int32_t kTimeoutMs = 30000;

// The stand-in core with a configuration whose tun inbound names the tunnel device: it makes
// the device, as the real core does, and the device goes when it dies.
class TunnelCore {
public:
    TunnelCore() {
        nlohmann::json document = SampleTunnelConfigDocument();
        document["inbounds"][0]["settings"]["name"] = kTunnelDevice;
        document["routing"]["domainStrategy"] = "IPIfNonMatch";  // as the host writes it
        std::string config = folder_.Path("config.json");
        platform::WriteWholeFile(config, document.dump());
        ::setenv("VESK_STANDIN_CORE_TUN", "1", 1);
        uint32_t error = 0;
        process_ = platform::Process::Launch(StandinCorePath(), {"run", "-config", config},
                                             folder_.Path(), error);
        ::unsetenv("VESK_STANDIN_CORE_TUN");
        if (!process_ || StandinCoreReport(folder_.Path()).value("tunDevice", "") != kTunnelDevice)
            ADD_FAILURE() << "the stand-in core made no tunnel device";
    }
    ~TunnelCore() {
        if (process_)
            Kill();
    }
    void Kill() {
        ::kill(static_cast<pid_t>(process_->Id()), SIGKILL);
        process_->WaitForExit(10s);
        process_.reset();
    }

private:
    TempFolder folder_{"vesk-core"};
    std::unique_ptr<platform::Process> process_;
};

bool DeviceExists(const std::string& name) {
    return RunIp({"link", "show", name}).first == 0;
}

// Whether a datagram socket can be pointed at `address` at all; the kernel answers an
// unroutable destination with ENETUNREACH or EHOSTUNREACH before anything is sent.
bool CanConnectTo(const std::string& address) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(53);
    ::inet_pton(AF_INET, address.c_str(), &target.sin_addr);
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
    ::close(fd);
    return connected;
}

class TunnelRouting : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto problem = EnterTunnelTestNetwork())
            VESK_GTEST_CANNOT_RUN_HERE("no network namespace of our own: " + *problem);
        before_ = RoutingSnapshot();
    }

    HelperResult Ask(const std::string& action, const std::string& host) {
        return RunHelperAction(service_->Endpoint(), action, host, kTimeoutMs);
    }
    void StartService(std::vector<std::string> arguments = {}) {
        service_ = std::make_unique<HelperServiceProcess>(std::move(arguments));
        ASSERT_TRUE(service_->Ready()) << service_->Log();
    }
    void ExpectTunnelRouting() {
        EXPECT_NE(RouteTo(kOutside).find("dev " + std::string(kTunnelDevice)), std::string::npos)
            << RouteTo(kOutside);
        EXPECT_NE(RouteTo(kServer).find("via 198.18.0.1 dev vup0"), std::string::npos)
            << RouteTo(kServer);
        // The core's own direct connections, marked, keep the uplink in both families.
        for (const char* address : {kOutside, "2001:db8:ffff::1"}) {
            EXPECT_NE(RouteTo(address, service::kDirectTrafficMark).find("dev vup0"),
                      std::string::npos)
                << address;
        }
        // A resolver on the home network is asked through the tunnel too (no DNS leak).
        EXPECT_NE(RouteTo("198.18.0.1").find("dev " + std::string(kTunnelDevice)),
                  std::string::npos);
        EXPECT_EQ(RouteTo("2001:db8:ffff::1"), "") << "IPv6 bypasses the tunnel";
        EXPECT_EQ(RouteTo("2001:db8::1"), "") << "IPv6 bypasses the tunnel";
        // The link's own IPv6 stays on the link, but not a resolver there.
        auto onLink = [](const char* port) {
            return RunIp({"-6", "route", "get", "fe80::1", "oif", kUplinkDevice, "ipproto", "udp",
                          "dport", port})
                .first;
        };
        EXPECT_EQ(onLink("547"), 0);
        EXPECT_NE(onLink("53"), 0) << "DNS to a resolver on the link bypasses the tunnel";
    }

    std::string before_;
    std::unique_ptr<HelperServiceProcess> service_;
};

TEST_F(TunnelRouting, StartRoutesEverythingButTheServerThroughTheTunnelAndStopRestores) {
    TunnelCore core;
    StartService();
    std::string withCore = RoutingSnapshot();

    HelperResult started = Ask("start", kServer);
    EXPECT_TRUE(started.ok) << started.message;
    EXPECT_EQ(started.exitCode, 0);
    ExpectTunnelRouting();

    HelperResult stopped = Ask("stop", kServer);
    EXPECT_TRUE(stopped.ok) << stopped.message;
    EXPECT_EQ(stopped.exitCode, 0);
    EXPECT_EQ(RoutingSnapshot(), withCore);
    EXPECT_NE(RouteTo(kOutside).find("dev vup0"), std::string::npos);

    HelperResult again = Ask("stop", kServer);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.exitCode, 7) << again.message;
}

TEST_F(TunnelRouting, KillSwitchBlocksTrafficWhenTheCoreDies) {
    TunnelCore core;
    StartService();
    ASSERT_TRUE(Ask("start", kServer).ok);
    ASSERT_TRUE(CanConnectTo(kOutside));

    core.Kill();
    ASSERT_TRUE(WaitUntil([] { return !DeviceExists(kTunnelDevice); }));
    EXPECT_EQ(RouteTo(kOutside), "") << "falls back to the uplink";
    EXPECT_FALSE(CanConnectTo(kOutside));
    EXPECT_EQ(errno, ENETUNREACH);
    // The server itself stays reachable, so that a new core can connect.
    EXPECT_NE(RouteTo(kServer).find("dev vup0"), std::string::npos);

    EXPECT_EQ(Ask("stop", kServer).exitCode, 0);
    EXPECT_EQ(RoutingSnapshot(), before_);
}

// A core started again under the kill switch makes its device anew; the same server's start
// again routes through it, and the stop still gives everything back.
TEST_F(TunnelRouting, ACoreStartedAgainUnderTheKillSwitchGetsTheTunnelBack) {
    auto core = std::make_unique<TunnelCore>();
    StartService();
    ASSERT_TRUE(Ask("start", kServer).ok);
    core->Kill();
    ASSERT_TRUE(WaitUntil([] { return !DeviceExists(kTunnelDevice); }));
    ASSERT_EQ(RouteTo(kOutside), "");

    core = std::make_unique<TunnelCore>();
    HelperResult again = Ask("start", kServer);
    ASSERT_TRUE(again.ok) << again.message;
    ExpectTunnelRouting();
    core.reset();
    EXPECT_EQ(Ask("stop", kServer).exitCode, 0);
    EXPECT_EQ(RoutingSnapshot(), before_);
}

TEST_F(TunnelRouting, ServiceKilledMidTunnelTakesItsRoutingBackWhenRestarted) {
    TunnelCore core;
    StartService();
    std::string withCore = RoutingSnapshot();
    ASSERT_TRUE(Ask("start", kServer).ok);

    service_->Kill();
    // While the service is down the kill switch holds.
    EXPECT_EQ(RouteTo("2001:db8:ffff::1"), "");
    EXPECT_NE(RoutingSnapshot(), withCore);

    service_->Restart();
    ASSERT_TRUE(service_->Ready()) << service_->Log();
    EXPECT_EQ(RoutingSnapshot(), withCore);
    EXPECT_NE(service_->Log().find("taking back"), std::string::npos) << service_->Log();
    EXPECT_EQ(Ask("stop", kServer).exitCode, 7);
}

TEST_F(TunnelRouting, ServiceStoppedMidTunnelTakesItsRoutingBack) {
    TunnelCore core;
    StartService();
    std::string withCore = RoutingSnapshot();
    ASSERT_TRUE(Ask("start", kServer).ok);
    EXPECT_EQ(service_->Stop(), 0);
    EXPECT_EQ(RoutingSnapshot(), withCore);
}

TEST_F(TunnelRouting, SecondStartReplacesTheFirst) {
    TunnelCore core;
    StartService();
    std::string withCore = RoutingSnapshot();
    ASSERT_TRUE(Ask("start", "203.0.113.9").ok);
    HelperResult second = Ask("start", kServer);
    ASSERT_TRUE(second.ok) << second.message;

    ExpectTunnelRouting();
    EXPECT_NE(RouteTo("203.0.113.9").find("dev " + std::string(kTunnelDevice)), std::string::npos)
        << "the first server keeps its exemption";
    EXPECT_EQ(Ask("stop", kServer).exitCode, 0);
    EXPECT_EQ(RoutingSnapshot(), withCore);
}

// Looks, again and again until it goes, where the kernel would send unmarked traffic to
// `address`; counts the looks and those that found the uplink.
class UplinkWatch {
public:
    explicit UplinkWatch(std::string address)
        : thread_([this, address] {
              while (!stopping_) {
                  ++looks_;
                  if (RouteTo(address).find("dev vup0") != std::string::npos)
                      ++leaks_;
              }
          }) {}
    ~UplinkWatch() {
        stopping_ = true;
        thread_.join();
    }
    int Looks() const { return looks_; }
    int Leaks() const { return leaks_; }

private:
    std::atomic<bool> stopping_{false};
    std::atomic<int> looks_{0}, leaks_{0};
    std::thread thread_;
};

// From the first "start" to the "stop", nothing has a way around the tunnel: not while a start
// replaces the routing with a server's, nor when one for a name that does not resolve fails.
TEST_F(TunnelRouting, AReplacingStartNeverOpensAWayAroundTheTunnel) {
    // Asked through the tunnel, the uplink's resolver answers nothing: a second at most.
    ASSERT_EQ(UseNameServer("198.18.0.1"), std::nullopt);
    TunnelCore core;
    StartService();
    const std::string withCore = RoutingSnapshot();
    ASSERT_TRUE(Ask("start", kServer).ok);
    const std::string tunnel = RoutingSnapshot();
    {
        UplinkWatch watch(kOutside);
        HelperResult failed = Ask("start", "nowhere.vesk.test");
        EXPECT_EQ(failed.exitCode, 3) << failed.message;
        EXPECT_NE(failed.message.find("the tunnel routing for 203.0.113.7 stays in place"),
                  std::string::npos)
            << failed.message;
        EXPECT_EQ(RoutingSnapshot(), tunnel);

        HelperResult moved = Ask("start", "203.0.113.9");
        EXPECT_TRUE(moved.ok) << moved.message;
        EXPECT_GT(watch.Looks(), 3);
        EXPECT_EQ(watch.Leaks(), 0);
    }
    EXPECT_NE(RouteTo("203.0.113.9").find("dev vup0"), std::string::npos);
    EXPECT_NE(RouteTo(kServer).find(kTunnelDevice), std::string::npos) << "the old exemption";
    EXPECT_EQ(Ask("stop", "203.0.113.9").exitCode, 0);
    EXPECT_EQ(RoutingSnapshot(), withCore);
}

TEST_F(TunnelRouting, StartWithoutTheTunnelDeviceChangesNothing) {
    StartService({"--device-wait-ms", "200"});
    HelperResult result = Ask("start", kServer);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.exitCode, 4) << result.message;
    EXPECT_EQ(RoutingSnapshot(), before_);
}

// Runs `check` in a child process as `uid` with the one group `group`; its exit status.
template <typename Check>
int AsCaller(uid_t uid, gid_t group, Check check) {
    pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(uid) != 0)
            ::_exit(99);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the host's helper client as another user in a child process; answers its exit status:
// 100 when the service carried the request out, otherwise the reply's exit code.
int AskAsUser(const std::string& endpoint, uid_t uid, gid_t group) {
    return AsCaller(uid, group, [&] {
        HelperResult result = RunHelperAction(endpoint, "start", kServer, kTimeoutMs);
        return result.ok ? 100 : result.exitCode & 0xFF;
    });
}

// Whether a core status request as `uid` (root: in this process) gets an answer.
bool StatusAnswered(const std::string& endpoint, uid_t uid, gid_t group) {
    if (uid == 0)
        return host::CoreServiceClient(endpoint).Status().replied;
    return AsCaller(uid, group, [&] {
               return host::CoreServiceClient(endpoint).Status().replied ? 0 : 1;
           }) == 0;
}

TEST_F(TunnelRouting, CallersOtherThanRootAreRefusedUnlessInTheAllowedGroup) {
    TunnelCore core;
    constexpr uid_t kNobody = 65534;
    group* allowed = ::getgrnam("nogroup");
    ASSERT_NE(allowed, nullptr);
    const gid_t allowedGroup = allowed->gr_gid;

    StartService();
    std::string withCore = RoutingSnapshot();
    EXPECT_EQ(AskAsUser(service_->Endpoint(), kNobody, allowedGroup), 13);
    EXPECT_EQ(RoutingSnapshot(), withCore);
    EXPECT_NE(service_->Log().find("refused a caller without the right to ask: pid"),
              std::string::npos)
        << service_->Log();

    StartService({"--allow-group", "nogroup"});
    EXPECT_EQ(AskAsUser(service_->Endpoint(), kNobody, allowedGroup), 100);
    EXPECT_EQ(Ask("stop", kServer).exitCode, 0);
    EXPECT_EQ(RoutingSnapshot(), withCore);
}

// A member of the group holds many connections and sends nothing on them: they cost that member
// alone, and root and the other members are still served.
TEST_F(TunnelRouting, AMemberHoldingConnectionsLocksNobodyElseOut) {
    constexpr uid_t kHoarder = 65534;
    constexpr uid_t kOtherMember = 65533;
    const gid_t members = ::getgrnam("nogroup")->gr_gid;
    StartService({"--allow-group", "nogroup", "--request-timeout-ms", "60000"});
    int ready[2], hold[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(hold, O_CLOEXEC), 0);
    const std::string endpoint = service_->Endpoint();
    pid_t hoarder = ::fork();
    if (hoarder == 0) {
        ::close(hold[1]);
        if (::setgroups(1, &members) != 0 || ::setgid(members) != 0 || ::setuid(kHoarder) != 0)
            ::_exit(99);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        endpoint.copy(address.sun_path, sizeof address.sun_path - 1);
        for (int i = 0; i < 40; ++i) {
            int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
            [[maybe_unused]] int connected =
                ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
        char byte = 1;
        [[maybe_unused]] ssize_t told = ::write(ready[1], &byte, 1);
        [[maybe_unused]] ssize_t released = ::read(hold[0], &byte, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    EXPECT_TRUE(StatusAnswered(endpoint, 0, 0)) << service_->Log();
    EXPECT_TRUE(StatusAnswered(endpoint, kOtherMember, members)) << service_->Log();
    EXPECT_NE(service_->Log().find("too many connections held; closed one from"),
              std::string::npos);
    ::close(hold[1]);
    ::waitpid(hoarder, nullptr, 0);
}

// A start that waits for the tunnel device does not hold up another caller's status.
TEST_F(TunnelRouting, ASlowStartDoesNotHoldUpAStatus) {
    StartService({"--device-wait-ms", "5000"});
    std::atomic<bool> startAnswered = false;
    std::thread slowStart([&] {
        EXPECT_EQ(Ask("start", kServer).exitCode, 4);
        startAnswered = true;
    });
    ASSERT_TRUE(WaitUntil([&] {
        return service_->Log().find(std::string("start ") + kServer + " from") != std::string::npos;
    }));
    EXPECT_TRUE(StatusAnswered(service_->Endpoint(), 0, 0));
    EXPECT_FALSE(startAnswered) << "the status waited for the start";
    slowStart.join();
    EXPECT_EQ(RoutingSnapshot(), before_);
}

// Connects and sends nothing: whether the service closes the connection (within a generous
// limit) instead of waiting for ever.
bool SilentCallerIsLetGo(const std::string& endpoint) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    endpoint.copy(address.sun_path, sizeof address.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    pollfd entry{fd, POLLIN, 0};
    char byte = 0;
    bool closed = ::poll(&entry, 1, 30000) == 1 && ::recv(fd, &byte, 1, 0) == 0;
    ::close(fd);
    return closed;
}

struct BadRequest {
    const char* name;
    std::vector<uint8_t> bytes;
    int exitCode;
};

TEST_F(TunnelRouting, BadRequestsAreRefusedWithoutTouchingTheRouting) {
    using namespace std::string_literals;
    TunnelCore core;
    StartService({"--request-timeout-ms", "300"});
    std::string withCore = RoutingSnapshot();
    std::vector<uint8_t> oversized = Utf16Le(u"start " + std::u16string(3000, u'a') + u"\0"s);
    std::vector<uint8_t> odd = Utf16Le(u"start 203.0.113.7\0"s);
    odd.push_back(0);
    const std::vector<BadRequest> cases = {
        {"unknown action", Utf16Le(u"restart 203.0.113.7\0"s), 2},
        {"empty host", Utf16Le(u"start \0"s), 2},
        {"no host at all", Utf16Le(u"start\0"s), 2},
        {"host with a blank", Utf16Le(u"start 203.0.113.7 x\0"s), 2},
        {"host with a tab", Utf16Le(u"start 203.0.113.7\tx\0"s), 2},
        {"host with a newline", Utf16Le(u"start a\nb\0"s), 2},
        {"host that looks like an option", Utf16Le(u"start -x\0"s), 2},
        {"host with a marker", Utf16Le(u"start ok=true\0"s), 2},
        {"non-ASCII host", Utf16Le(u"start bücher.de\0"s), 2},
        {"no terminating zero", Utf16Le(u"start 203.0.113.7"s), 2},
        {"zero inside", Utf16Le(u"start 203\0.0.113.7\0"s), 2},
        {"odd length", odd, 2},
        {"oversized", oversized, 2},
        {"unresolvable host", Utf16Le(u"start vesk-nowhere.invalid\0"s), 3},
    };
    for (const BadRequest& request : cases) {
        SCOPED_TRACE(request.name);
        platform::HelperExchange exchange =
            platform::ExchangeHelperMessage(service_->Endpoint(), request.bytes, 30s);
        ASSERT_TRUE(exchange.replied);
        HelperResult result = host::ReadHelperReply(exchange.reply);
        EXPECT_FALSE(result.ok) << result.message;
        EXPECT_EQ(result.exitCode, request.exitCode) << result.message;
        EXPECT_EQ(RoutingSnapshot(), withCore);
    }

    EXPECT_TRUE(SilentCallerIsLetGo(service_->Endpoint()));

    // And after all of that the service still does its work.
    EXPECT_TRUE(service_->Ready());
    EXPECT_TRUE(Ask("start", kServer).ok);
    EXPECT_EQ(Ask("stop", kServer).exitCode, 0);
    EXPECT_EQ(RoutingSnapshot(), withCore);
}

}  // namespace
}  // namespace vesk::testing
