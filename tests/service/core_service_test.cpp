// The real vesk_vpn_service running the (stand-in) tunnel core, asked through the host's own
// client, in a network namespace of each test's own.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "host/native/core_service_client.h"
#include "host/native/helper_pipe_client.h"
#include "host/native/helper_routing.h"
#include "host/native/native_log.h"
#include "host/native/runtime_config.h"
#include "host/native/v2ray_channel_handler.h"
#include "host/native/v2ray_engine.h"
#include "host/platform/file_access.h"
#include "host/platform/helper_exchange.h"
#include "service/direct_traffic_mark.h"
#include "tests/support/cannot_run_here.h"
#include "tests/support/sample_tunnel_config.h"
#include "tests/support/standins.h"
#include "tests/support/system_accounts.h"
#include "tests/support/tunnel_network.h"

namespace vesk::testing {
namespace {

using namespace std::chrono_literals;
using host::CoreServiceAnswer;
using host::CoreServiceClient;
using nlohmann::json;

constexpr const char* kServer = "203.0.113.7";
// CAP_NET_ADMIN (12) alone, as /proc/<pid>/status writes a capability set.
constexpr const char* kNetAdminOnly = "0000000000001000";

// "u\tu\tu\tu": the real, effective, saved and file-system ids of /proc/<pid>/status.
std::string AllIds(unsigned id) {
    std::string text = std::to_string(id);
    return text + "\t" + text + "\t" + text + "\t" + text;
}

// A configuration as the host builds it for the service, whose tun inbound makes the service's
// device; `programs` bypass the tunnel.
std::string CoreConfig(const json& standin = nullptr,
                       const std::vector<std::string>& programs = {}) {
    json document = SampleTunnelConfigDocument(standin);
    document["inbounds"][0]["settings"]["name"] = kTunnelDevice;
    return host::BuildRuntimeConfig(document.dump(), "block", programs,
                                    service::kDirectTrafficMark);
}

// A folder any account the core may run under can write its report to.
struct ReportFolder : TempFolder {
    ReportFolder() : TempFolder("vesk-report") { ::chmod(Path().c_str(), 0777); }
};

// A program of `user`'s, this test's own executable, holding a listening TCP socket on
// loopback until the object goes.
class ProgramOfUser {
public:
    explicit ProgramOfUser(const ThrowawayUser& user) {
        int ready[2], hold[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(hold[1]);
            gid_t group = user.Gid();
            sockaddr_in loopback{};
            loopback.sin_family = AF_INET;
            loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            int listener = -1;
            char byte = 1;
            if (::setgroups(1, &group) != 0 || ::setresgid(group, group, group) != 0 ||
                ::setresuid(user.Uid(), user.Uid(), user.Uid()) != 0 ||
                // As a program the user started would be (the change of user cleared it).
                ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0) != 0 ||
                (listener = ::socket(AF_INET, SOCK_STREAM, 0)) < 0 ||
                ::bind(listener, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback) != 0 ||
                ::listen(listener, 1) != 0 || ::write(ready[1], &byte, 1) != 1)
                ::_exit(99);
            [[maybe_unused]] ssize_t ended = ::read(hold[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        hold_ = hold[1];
        char byte = 0;
        ready_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~ProgramOfUser() {
        ::close(hold_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }

    bool Ready() const { return ready_; }
    pid_t Pid() const { return pid_; }
    static std::string Executable() { return std::filesystem::read_symlink("/proc/self/exe"); }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    bool ready_ = false;
};

class CoreService : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (::geteuid() != 0)
            return;
        account_ = new ThrowawayUser("core");
        desktopUsers_ = new ThrowawayGroup("desk");
        owner_ = new ThrowawayUser("owner", desktopUsers_);
        stranger_ = new ThrowawayUser("other", desktopUsers_);
    }
    static void TearDownTestSuite() {
        for (ThrowawayUser* user : {account_, owner_, stranger_})
            delete user;
        delete desktopUsers_;
        account_ = owner_ = stranger_ = nullptr;
        desktopUsers_ = nullptr;
    }

    void SetUp() override {
        if (auto problem = EnterTunnelTestNetwork())
            VESK_GTEST_CANNOT_RUN_HERE("no network namespace of our own: " + *problem);
        before_ = RoutingSnapshot();
        ::setenv("VESK_STANDIN_CORE_TUN", "1", 1);
    }

    void StartService(const std::string& core, const std::string& account) {
        service_ = std::make_unique<HelperServiceProcess>(std::vector<std::string>{
            "--core", core, "--core-user", account, "--allow-group", desktopUsers_->Name()});
        ASSERT_TRUE(service_->Ready()) << service_->Log();
    }
    void StartService() { StartService(InstallCoreForService(coreFolder_), account_->Name()); }
    CoreServiceClient Client() const { return CoreServiceClient(service_->Endpoint()); }
    bool CoreEverStarted() const {
        return service_->Log().find("tunnel core started") != std::string::npos;
    }

    // Asks for the core as `user` (the desktop user the service serves); whether it started.
    bool StartCoreAs(const ThrowawayUser& user, const std::string& config, bool asCaller) {
        const std::string endpoint = service_->Endpoint();
        return AsUser(user, [&] {
                   return CoreServiceClient(endpoint).Start(config, asCaller).ok ? 0 : 1;
               }) == 0;
    }

    static ThrowawayUser* account_;
    static ThrowawayGroup* desktopUsers_;
    static ThrowawayUser* owner_;
    static ThrowawayUser* stranger_;
    TempFolder coreFolder_{"vesk-core"};
    std::string before_;
    std::unique_ptr<HelperServiceProcess> service_;
};

ThrowawayUser* CoreService::account_ = nullptr;
ThrowawayGroup* CoreService::desktopUsers_ = nullptr;
ThrowawayUser* CoreService::owner_ = nullptr;
ThrowawayUser* CoreService::stranger_ = nullptr;

struct RefusedRequest {
    const char* name;
    std::string bytes;
};

TEST_F(CoreService, RefusesRequestsWhoseConfigurationIsNoBoundedJsonObject) {
    StartService();
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "{\"a\":";
    deep += "1" + std::string(100, '}');
    auto start = [](const std::string& config) {
        return "{\"version\":2,\"action\":\"coreStart\",\"config\":" + config + "}";
    };
    const std::string huge = "{\"pad\":\"" + std::string(129 * 1024, 'x') + "\"}";
    const std::vector<RefusedRequest> cases = {
        {"configuration an array", start("[]")},
        {"configuration a text", start("\"{}\"")},
        {"configuration missing", "{\"version\":2,\"action\":\"coreStart\"}"},
        {"configuration nested 100 deep", start(deep)},
        {"configuration over 128 KiB", start(huge)},
        {"message over its limit", start("{\"pad\":\"" + std::string(140 * 1024, 'x') + "\"}")},
        {"runAsCaller no boolean",
         "{\"version\":2,\"action\":\"coreStart\",\"config\":{},\"runAsCaller\":1}"},
        {"unknown version", "{\"version\":3,\"action\":\"coreStart\",\"config\":{}}"},
        {"no version", "{\"action\":\"coreStatus\"}"},
        {"unknown action", "{\"version\":2,\"action\":\"coreRestart\"}"},
        {"malformed", "{\"version\":2,"},
        {"invalid UTF-8", "{\"version\":2,\"action\":\"core\xff\"}"},
    };
    for (const RefusedRequest& request : cases) {
        SCOPED_TRACE(request.name);
        platform::HelperExchange exchange = platform::ExchangeHelperMessage(
            service_->Endpoint(), std::vector<uint8_t>(request.bytes.begin(), request.bytes.end()),
            30s);
        ASSERT_TRUE(exchange.replied);
        json reply = json::parse(exchange.reply.begin(), exchange.reply.end(), nullptr, false);
        EXPECT_EQ(reply.value("exitCode", -1), 2) << reply.dump();
        EXPECT_EQ(reply.value("ok", true), false);
    }
    EXPECT_FALSE(CoreEverStarted()) << service_->Log();
    EXPECT_FALSE(Client().Status().running);
}

struct UnsafeCore {
    const char* name;
    // Makes the core in `folder` (a folder of root's, mode 755) unsafe; the path to configure.
    std::function<std::string(const std::string& folder, const std::string& core)> prepare;
    // What the user is told.
    std::string message = "the tunnel core is not installed where only root can write it";
};

TEST_F(CoreService, RunsOnlyACoreThatOnlyRootCanReplace) {
    ThrowawayUser& someone = *account_;
    const std::vector<UnsafeCore> cases = {
        {"folder others may write",
         [](const std::string& folder, const std::string& core) {
             ::chmod(folder.c_str(), 0777);
             return core;
         }},
        {"core its group may write",
         [](const std::string&, const std::string& core) {
             ::chmod(core.c_str(), 0775);
             return core;
         }},
        {"core of another user",
         [&someone](const std::string&, const std::string& core) {
             [[maybe_unused]] int changed = ::chown(core.c_str(), someone.Uid(), 0);
             return core;
         }},
        {"a link to the core",
         [](const std::string& folder, const std::string& core) {
             std::string link = folder + "/link";
             std::filesystem::create_symlink(core, link);
             return link;
         }},
        {"a relative path", [](const std::string&, const std::string&) { return "xray"; }},
        {"no core configured", [](const std::string&, const std::string&) { return ""; },
         "the tunnel core is not installed"},
        {"no file at the path",
         [](const std::string& folder, const std::string&) { return folder + "/missing/xray"; },
         "the tunnel core is not installed"},
    };
    for (const UnsafeCore& unsafe : cases) {
        SCOPED_TRACE(unsafe.name);
        TempFolder folder("vesk-core");
        std::string core = InstallCoreForService(folder);
        StartService(unsafe.prepare(folder.Path(), core), account_->Name());
        CoreServiceAnswer answer = Client().Start(CoreConfig(), false);
        EXPECT_EQ(answer.exitCode, 6) << answer.message;
        EXPECT_EQ(answer.message, unsafe.message);
        EXPECT_FALSE(CoreEverStarted()) << service_->Log();
        EXPECT_NE(service_->Log().find("refusing to run the tunnel core"), std::string::npos);
    }

    // And the safe location is run, under its account only.
    StartService(InstallCoreForService(coreFolder_), "vesk-no-such-account");
    EXPECT_EQ(Client().Start(CoreConfig(), false).exitCode, 6);
    EXPECT_FALSE(CoreEverStarted());
}

TEST_F(CoreService, StartsStopsAndReportsTheCore) {
    StartService();
    CoreServiceAnswer started = Client().Start(CoreConfig(), false);
    ASSERT_TRUE(started.ok) << started.message << service_->Log();
    const pid_t core = service_->CorePid();
    EXPECT_TRUE(Client().Status().running);
    EXPECT_TRUE(Client().Status().ownedByCaller);
    EXPECT_EQ(Client().Start(CoreConfig(), false).exitCode, 15) << "a second core";
    // The configuration is the core account's to read, and nobody else's.
    struct stat info {};
    ASSERT_EQ(::stat(service_->CoreConfigPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, account_->Gid());

    EXPECT_TRUE(Client().Stop().ok);
    EXPECT_TRUE(ProcessEnded(core));
    EXPECT_FALSE(Client().Status().running);
    EXPECT_FALSE(std::filesystem::exists(service_->CoreConfigPath())) << "the credentials stay";
    EXPECT_EQ(Client().Stop().exitCode, 7);

    CoreServiceAnswer early = Client().Start(CoreConfig({{"exitCode", 3}}), false);
    EXPECT_EQ(early.exitCode, 6) << early.message;
    EXPECT_EQ(early.coreExitCode, 3);
    EXPECT_FALSE(Client().Status().running);
}

// The host's engine as on Linux: the service runs the core for it.
TEST_F(CoreService, TheHostsEngineRunsTheCoreThroughTheServiceAndTakesItOver) {
    StartService();
    TempFolder folder("vesk-host");
    host::NativeLog log(folder.Path(host::NativeLog::kFileName));
    host::V2RayEngineOptions options{{}, folder.Path()};
    options.coreService = service_->Endpoint();
    json document = SampleTunnelConfigDocument();
    document["inbounds"][0]["settings"]["name"] = kTunnelDevice;

    host::V2RayEngine engine(log, options);
    json failing = document;
    failing["standin"] = {{"exitCode", 3}};
    EXPECT_FALSE(engine.Start(failing.dump(), {"block", {}}));
    EXPECT_EQ(engine.LastError(), host::kCoreName + " exited immediately, code: 3");
    ASSERT_TRUE(engine.Start(document.dump(), {"block", {}})) << engine.LastError();
    EXPECT_TRUE(engine.IsRunning());
    const pid_t core = service_->CorePid();

    // A host started after this one crashed finds the core and can stop it.
    host::V2RayEngine next(log, options);
    EXPECT_TRUE(next.IsRunning());
    EXPECT_TRUE(next.SetAppRules({"allow", {"/usr/bin/curl"}})) << next.LastError();
    EXPECT_TRUE(ProcessEnded(core)) << "restarted with the new rules";
    EXPECT_TRUE(next.Stop());
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_FALSE(Client().Status().running);

    options.coreService = UnusedHelperEndpoint(folder);
    host::V2RayEngine unreachable(log, options);
    EXPECT_FALSE(unreachable.Start(document.dump(), {"block", {}}));
    EXPECT_EQ(unreachable.LastError().rfind("Cannot connect to VeskVPNService pipe.", 0), 0u)
        << unreachable.LastError();
}

TEST_F(CoreService, TakesBackACoreThatDiesAtOnceAndKeepsTheKillSwitchUntilStop) {
    StartService();
    ASSERT_TRUE(Client().Start(CoreConfig(), false).ok) << service_->Log();
    ASSERT_TRUE(host::RunHelperAction(service_->Endpoint(), "start", kServer, 30000).ok);
    const pid_t core = service_->CorePid();
    ASSERT_GT(core, 0);

    ASSERT_EQ(::kill(core, SIGKILL), 0);
    // Reaped (no zombie left in /proc), its credentials removed and the end logged, with no
    // request asking.
    EXPECT_TRUE(WaitUntil([core] { return ProcessStatus(core).empty(); }))
        << "state " << ProcessStatus(core)["State"];
    const std::string ended = "tunnel core (pid " + std::to_string(core) + ") ended, signal 9";
    EXPECT_TRUE(WaitUntil([&] { return service_->Log().find(ended) != std::string::npos; }))
        << service_->Log();
    EXPECT_TRUE(WaitUntil([this] { return !std::filesystem::exists(service_->CoreConfigPath()); }));
    EXPECT_FALSE(Client().Status().running);
    // The kill switch holds: nothing goes out past the tunnel until the client's "stop".
    EXPECT_EQ(RouteTo("192.0.2.80"), "");
    EXPECT_TRUE(host::RunHelperAction(service_->Endpoint(), "stop", kServer, 30000).ok);
    EXPECT_EQ(RoutingSnapshot(), before_);
    EXPECT_EQ(Client().Stop().exitCode, 7);
}

TEST_F(CoreService, KilledServiceTakesTheCoreWithItAndLeavesNoRouteBehind) {
    StartService();
    ASSERT_TRUE(Client().Start(CoreConfig(), false).ok) << service_->Log();
    ASSERT_TRUE(host::RunHelperAction(service_->Endpoint(), "start", kServer, 30000).ok);
    const pid_t core = service_->CorePid();
    ASSERT_NE(RouteTo("192.0.2.80").find(kTunnelDevice), std::string::npos);

    service_->Kill();
    EXPECT_TRUE(WaitUntil([core] { return ProcessEnded(core); }));
    EXPECT_TRUE(WaitUntil([] { return RunIp({"link", "show", kTunnelDevice}).first != 0; }));
    // Nothing goes out past the tunnel while no service runs; the next one clears it all.
    EXPECT_EQ(RouteTo("192.0.2.80"), "");
    service_->Restart();
    ASSERT_TRUE(service_->Ready()) << service_->Log();
    EXPECT_EQ(RoutingSnapshot(), before_);
    EXPECT_FALSE(Client().Status().running);
    EXPECT_FALSE(std::filesystem::exists(service_->CoreConfigPath()));
}

struct CoreRunner {
    const char* name;
    bool asCaller;
};

// The real core finds the program behind a connection in /proc (SeesSocketsOf), which shows a
// process's descriptors only to processes of its user (or with CAP_SYS_PTRACE, which would
// make the core as good as root): under the system account it could route none of the user's
// programs, so the host asks for the core to run as the user when the rules name programs.
TEST_F(CoreService, RunsTheCoreAsTheCallerOnlyWhenAskedSoThatItSeesTheirPrograms) {
    StartService();
    ProgramOfUser program(*owner_);
    ASSERT_TRUE(program.Ready());
    for (const CoreRunner& runner :
         {CoreRunner{"as the caller", true}, CoreRunner{"under the system account", false}}) {
        SCOPED_TRACE(runner.name);
        const ThrowawayUser& expected = runner.asCaller ? *owner_ : *account_;
        ReportFolder report;
        ASSERT_TRUE(StartCoreAs(
            *owner_, CoreConfig({{"reportFolder", report.Path()}}, {ProgramOfUser::Executable()}),
            runner.asCaller))
            << service_->Log();
        json seen = StandinCoreReport(report.Path());
        EXPECT_EQ(seen.value("uid", -1), static_cast<int>(expected.Uid()));
        EXPECT_EQ(seen["processes"][ProgramOfUser::Executable()], runner.asCaller) << seen.dump();

        std::map<std::string, std::string> status = ProcessStatus(service_->CorePid());
        EXPECT_EQ(status["Uid"], AllIds(expected.Uid()));
        EXPECT_EQ(status["Gid"], AllIds(expected.Gid()));
        EXPECT_EQ(status["Groups"], std::to_string(expected.Gid()));
        for (const char* set : {"CapEff", "CapPrm", "CapAmb", "CapInh", "CapBnd"})
            EXPECT_EQ(status[set], kNetAdminOnly) << set;
        EXPECT_EQ(status["NoNewPrivs"], "1");
        // Readable by the account the core runs under and root only.
        struct stat info {};
        ASSERT_EQ(::stat(service_->CoreConfigPath().c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, runner.asCaller ? owner_->Uid() : 0u);
        EXPECT_EQ(info.st_gid, expected.Gid());
        EXPECT_EQ(info.st_mode & 0777, runner.asCaller ? 0600u : 0640u);

        EXPECT_EQ(AsUser(*owner_,
                         [&] { return CoreServiceClient(service_->Endpoint()).Stop().ok ? 0 : 1; }),
                  0);
    }
}

// Run as the user, the core is still out of reach of that user's other programs: it holds a
// capability they lack, and the kernel lets a process look into (ptrace, /proc/<pid>/environ,
// mem, fd) only processes whose capabilities are a subset of its own. The user may end it,
// and the service notices; another user can do neither.
TEST_F(CoreService, CoreRunAsTheCallerIsTheirsToEndButNotToLookInto) {
    StartService();
    ProgramOfUser program(*owner_);
    ASSERT_TRUE(program.Ready());
    ASSERT_TRUE(StartCoreAs(*owner_, CoreConfig(), true)) << service_->Log();
    const pid_t core = service_->CorePid();
    const std::string environ = "/proc/" + std::to_string(core) + "/environ";
    const std::string programEnviron = "/proc/" + std::to_string(program.Pid()) + "/environ";
    const std::string config = service_->CoreConfigPath();
    const std::string endpoint = service_->Endpoint();

    auto opens = [](const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    };
    EXPECT_EQ(AsUser(*owner_,
                     [&] {
                         bool attached = ::ptrace(PTRACE_ATTACH, core, nullptr, nullptr) == 0;
                         int attachError = errno;
                         return !attached && attachError == EPERM && !opens(environ) &&
                                        errno == EACCES && opens(programEnviron)
                                    ? 0
                                    : 1;
                     }),
              0)
        << "the owner looked into the core, or not even into its own program";
    EXPECT_EQ(AsUser(*stranger_,
                     [&] {
                         return ::kill(core, SIGTERM) != 0 && errno == EPERM && !opens(config) &&
                                        errno == EACCES &&
                                        CoreServiceClient(endpoint).Stop().exitCode == 14
                                    ? 0
                                    : 1;
                     }),
              0);
    EXPECT_FALSE(ProcessEnded(core));

    EXPECT_EQ(AsUser(*owner_, [&] { return ::kill(core, SIGKILL); }), 0);
    EXPECT_TRUE(WaitUntil([core] { return ProcessEnded(core); }));
    EXPECT_FALSE(Client().Status().running);
    EXPECT_FALSE(std::filesystem::exists(config)) << "the credentials stay";
    EXPECT_NE(service_->Log().find("ended, signal 9"), std::string::npos) << service_->Log();
}

// Asks the stand-in core for the connections its steering names (SIGUSR1); its report once
// it holds `member`, or the last one read after a minute.
json ConnectionsOnRequest(pid_t core, const std::string& reportFolder, const char* member) {
    ::kill(core, SIGUSR1);
    json seen;
    WaitUntil(
        [&] {
            seen = StandinCoreReport(reportFolder);
            return seen.contains(member);
        },
        std::chrono::seconds(60));
    return seen;
}

struct DirectRouting {
    const char* name;
    bool keepMarkRule;
    bool reached;
};

// The service sends everything but the server into the tunnel; the core's own direct
// connections (bypassed programs, the client itself) carry the mark the host writes into the
// configuration, and the service's rule for that mark keeps them on the uplink.
TEST_F(CoreService, DirectConnectionsOfTheCoreLeaveOverTheUplinkNotTheTunnel) {
    UplinkHost far("192.0.2.80");
    ASSERT_FALSE(far.Endpoint().empty()) << far.Problem();
    const std::string withUplinkHost = RoutingSnapshot();
    for (const DirectRouting& routing : {DirectRouting{"with the rule for the mark", true, true},
                                         DirectRouting{"without it", false, false}}) {
        SCOPED_TRACE(routing.name);
        StartService();
        ReportFolder report;
        json standin = {{"reportFolder", report.Path()},
                        {"directTo", far.Endpoint()},
                        {"directWaitMs", routing.reached ? 20000 : 3000}};
        ASSERT_TRUE(Client().Start(CoreConfig(standin), false).ok) << service_->Log();
        ASSERT_TRUE(host::RunHelperAction(service_->Endpoint(), "start", kServer, 30000).ok);
        ASSERT_NE(RouteTo("192.0.2.80").find(kTunnelDevice), std::string::npos);
        if (!routing.keepMarkRule) {
            ASSERT_EQ(RunIp({"-4", "rule", "del", "priority", "10900", "fwmark",
                             std::to_string(service::kDirectTrafficMark)})
                          .first,
                      0);
        }
        EXPECT_NE(RouteTo("192.0.2.80", service::kDirectTrafficMark)
                      .find(routing.keepMarkRule ? "dev vup0" : kTunnelDevice),
                  std::string::npos);

        json seen = ConnectionsOnRequest(service_->CorePid(), report.Path(), "direct");
        ASSERT_TRUE(seen.contains("direct"));
        EXPECT_EQ(seen["direct"]["mark"], service::kDirectTrafficMark);
        EXPECT_EQ(seen["direct"]["reached"], routing.reached) << seen.dump();
        EXPECT_TRUE(Client().Stop().ok);
        EXPECT_EQ(host::RunHelperAction(service_->Endpoint(), "stop", kServer, 30000).exitCode, 0);
        EXPECT_EQ(RoutingSnapshot(), withUplinkHost) << "the mark's rule stayed";
    }
}

// The host's "v2ray" channel as on Linux, over the service: starts the core and relays the
// routing requests, as the application asks them.
class HostChannel {
public:
    explicit HostChannel(const std::string& endpoint)
        : engine_(log_, Options(endpoint, folder_.Path())),
          helper_(endpoint, folder_.Path()),
          handler_(engine_, log_, helper_, "/usr/bin/vesk_vpn") {}

    // The core's start; the error's words when it failed.
    std::optional<std::string> Start(const json& document) {
        channel::MethodResult result =
            handler_.Handle({"start", channel::EncodableMap{{"config_data", document.dump()},
                                                            {"apps_filter_mode", "block"}}});
        return result.IsSuccess() ? std::nullopt : std::optional(result.errorMessage);
    }
    // Whether the service carried out the routing request for `host`.
    bool Helper(const std::string& action, const std::string& host) {
        channel::MethodResult result = handler_.Handle(
            {"runHelper", channel::EncodableMap{{"action", action}, {"serverHost", host}}});
        const auto* answer = result.value.TryGet<channel::EncodableMap>();
        return answer && answer->at("ok") == channel::EncodableValue(true);
    }
    void Stop() { handler_.Handle({"stop", {}}); }

private:
    static host::V2RayEngineOptions Options(const std::string& endpoint,
                                            const std::string& folder) {
        host::V2RayEngineOptions options{{}, folder};
        options.coreService = endpoint;
        return options;
    }

    TempFolder folder_{"vesk-host"};
    host::NativeLog log_{folder_.Path(host::NativeLog::kFileName)};
    host::V2RayEngine engine_;
    host::HelperRouting helper_;
    host::V2RayChannelHandler handler_;
};

// A tunnel configuration as the application builds it for the server `host`:`port`.
json ConfigForServer(const std::string& host, int port, const json& standin = nullptr) {
    json document = SampleTunnelConfigDocument(standin);
    document["inbounds"][0]["settings"]["name"] = kTunnelDevice;
    document["outbounds"][0]["settings"]["vnext"][0]["address"] = host;
    document["outbounds"][0]["settings"]["vnext"][0]["port"] = port;
    return document;
}

// The server the core was told to dial, from the configuration the service gave it.
std::string DialedByCore(const std::string& configPath) {
    json config = json::parse(platform::ReadWholeFile(configPath).value_or("{}"), nullptr, false);
    for (const json& outbound : config.value("outbounds", json::array())) {
        if (outbound.value("tag", "") == "proxy")
            return outbound["settings"]["vnext"][0].value("address", "");
    }
    return "";
}

// The core resolves a server's name when traffic arrives, and by then the routing sends its
// unmarked query into the tunnel, towards a server it cannot reach yet: the host resolves the
// name before the start, and the core dials, and the routing exempts, that one address.
TEST_F(CoreService, ACoreWhoseServerHasANameReachesIt) {
    ASSERT_EQ(UseNameServer("198.18.0.1"), std::nullopt);
    UplinkHost server(kServer);
    ASSERT_FALSE(server.Endpoint().empty()) << server.Problem();
    TestNameServer* names = server.ServeNames({{"vpn.vesk.test", {kServer}}});
    const std::string withServer = RoutingSnapshot();
    StartService();
    ReportFolder report;
    HostChannel host(service_->Endpoint());

    ASSERT_EQ(host.Start(ConfigForServer("vpn.vesk.test", server.Port(),
                                         {{"reportFolder", report.Path()}, {"dialServer", true}})),
              std::nullopt);
    ASSERT_TRUE(host.Helper("start", "vpn.vesk.test")) << service_->Log();
    const int questions = names->QuestionsFor("vpn.vesk.test");
    json seen = ConnectionsOnRequest(service_->CorePid(), report.Path(), "server");
    ASSERT_TRUE(seen.contains("server"));
    EXPECT_EQ(seen["server"]["dialed"], kServer) << seen.dump();
    EXPECT_EQ(seen["server"]["reached"], true) << seen.dump();
    EXPECT_EQ(names->QuestionsFor("vpn.vesk.test"), questions)
        << "the core looked the name up itself";

    host.Stop();
    EXPECT_TRUE(host.Helper("stop", "vpn.vesk.test"));
    EXPECT_EQ(RoutingSnapshot(), withServer);
}

struct ServerAddressCase {
    const char* name;
    std::string host;  // as the server record gives it
    std::vector<std::string> records;
    // What the core may be told to dial (any one of them); none: the connect fails with
    // `failure`.
    std::vector<std::string> dialable;
    std::string failure = "";
};

TEST_F(CoreService, TheCoreDialsOneUsableAddressOfItsServerAndOnlyThatOneBypassesTheTunnel) {
    std::vector<std::string> many;
    for (int i = 1; i <= 28; ++i)
        many.push_back("203.0.113." + std::to_string(i));
    const std::vector<ServerAddressCase> cases = {
        {"a name with an IPv4 address", "v4.vesk.test", {kServer}, {kServer}},
        {"a name with an IPv6 address", "v6.vesk.test", {"2001:db8:7::7"}, {"2001:db8:7::7"}},
        {"a name with both",
         "both.vesk.test",
         {kServer, "2001:db8:7::7"},
         {kServer, "2001:db8:7::7"}},
        {"a name with many addresses", "many.vesk.test", many, many},
        {"an IPv4 address", "203.0.113.9", {}, {"203.0.113.9"}},
        {"an IPv6 address", "2001:db8:7::9", {}, {"2001:db8:7::9"}},
        {"a name that does not resolve",
         "none.vesk.test",
         {},
         {},
         "the server name none.vesk.test does not resolve (Name or service not known)"},
        {"a name of this machine",
         "loop.vesk.test",
         {"127.0.0.1"},
         {},
         "the server name loop.vesk.test resolves to no address a tunnel can connect to "
         "(127.0.0.1)"},
        {"a name of no machine",
         "zero.vesk.test",
         {"0.0.0.0"},
         {},
         "the server name zero.vesk.test resolves to no address a tunnel can connect to "
         "(0.0.0.0)"},
        {"the loopback address",
         "127.0.0.1",
         {},
         {},
         "the server address 127.0.0.1 is not one a tunnel can connect to"},
    };
    ASSERT_EQ(UseNameServer("198.18.0.1"), std::nullopt);
    UplinkHost uplink("192.0.2.80");
    ASSERT_FALSE(uplink.Endpoint().empty()) << uplink.Problem();
    TestNameServer::Records records;
    for (const ServerAddressCase& server : cases) {
        if (!server.records.empty())
            records[server.host] = server.records;
    }
    TestNameServer* names = uplink.ServeNames(records);
    const std::string withUplink = RoutingSnapshot();
    StartService();
    HostChannel host(service_->Endpoint());

    for (const ServerAddressCase& server : cases) {
        SCOPED_TRACE(server.name);
        std::optional<std::string> failed = host.Start(ConfigForServer(server.host, 443));
        if (server.dialable.empty()) {
            EXPECT_EQ(failed, server.failure);
            EXPECT_FALSE(Client().Status().running);
            EXPECT_EQ(RoutingSnapshot(), withUplink);
            continue;
        }
        ASSERT_EQ(failed, std::nullopt);
        ASSERT_TRUE(host.Helper("start", server.host)) << service_->Log();
        const std::string dialed = DialedByCore(service_->CoreConfigPath());
        EXPECT_NE(std::find(server.dialable.begin(), server.dialable.end(), dialed),
                  server.dialable.end())
            << dialed;
        for (const std::string& address : server.dialable) {
            // The unmarked traffic of any other address goes into the tunnel or nowhere.
            bool exempt = RouteTo(address).find("dev vup0") != std::string::npos;
            EXPECT_EQ(exempt, address == dialed) << address;
        }
        EXPECT_NE(RouteTo("192.0.2.80").find(kTunnelDevice), std::string::npos);
        host.Stop();
        EXPECT_TRUE(host.Helper("stop", server.host));
        EXPECT_EQ(RoutingSnapshot(), withUplink);
    }
    EXPECT_EQ(names->QuestionsFor("203.0.113.9"), 0) << "an address was looked up";
}

// A core package may give the program file capabilities; the confined launch grants
// CAP_NET_ADMIN alone, so the kernel refuses such a program. The user is told why, and what
// to do, not an exit code.
TEST_F(CoreService, SaysWhyACoreWithFileCapabilitiesCannotStart) {
    const std::string core = InstallCoreForService(coreFolder_);
    ASSERT_EQ(std::system(("setcap cap_net_admin,cap_net_raw+ep " + core).c_str()), 0);
    StartService(core, account_->Name());
    HostChannel host(service_->Endpoint());
    EXPECT_EQ(host.Start(ConfigForServer(kServer, 443)),
              "the tunnel core " + core +
                  " carries file capabilities (cap_net_admin,cap_net_raw=ep) that the service "
                  "does not grant, so it cannot start; remove them with \"setcap -r " +
                  core + "\" (the service gives the core what it needs)");
    EXPECT_FALSE(CoreEverStarted());
}

}  // namespace
}  // namespace vesk::testing
