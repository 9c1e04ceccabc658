// The real vesk_vpn_service running the (stand-in) tunnel core, asked through the host's own
// client, in a network namespace of each test's own.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "host/native/core_service_client.h"
#include "host/native/helper_pipe_client.h"
#include "host/native/native_log.h"
#include "host/native/runtime_config.h"
#include "host/native/v2ray_engine.h"
#include "host/platform/helper_exchange.h"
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

// A configuration as the host builds it, whose tun inbound makes the service's device.
std::string CoreConfig(const json& standin = nullptr) {
    json document = SampleTunnelConfigDocument(standin);
    document["inbounds"][0]["settings"]["name"] = kTunnelDevice;
    return host::BuildRuntimeConfig(document.dump(), "block", {});
}

class CoreService : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (::geteuid() == 0)
            account_ = new ThrowawayUser("core");
    }
    static void TearDownTestSuite() {
        delete account_;
        account_ = nullptr;
    }

    void SetUp() override {
        if (auto problem = EnterTunnelTestNetwork())
            GTEST_SKIP() << "no network namespace of our own: " << *problem;
        before_ = RoutingSnapshot();
        ::setenv("VESK_STANDIN_CORE_TUN", "1", 1);
    }

    void StartService(const std::string& core, const std::string& account) {
        service_ = std::make_unique<HelperServiceProcess>(
            std::vector<std::string>{"--core", core, "--core-user", account});
        ASSERT_TRUE(service_->Ready()) << service_->Log();
    }
    void StartService() { StartService(InstallCoreForService(coreFolder_), account_->Name()); }
    CoreServiceClient Client() const { return CoreServiceClient(service_->Endpoint()); }
    bool CoreEverStarted() const {
        return service_->Log().find("tunnel core started") != std::string::npos;
    }

    static ThrowawayUser* account_;
    TempFolder coreFolder_{"vesk-core"};
    std::string before_;
    std::unique_ptr<HelperServiceProcess> service_;
};

ThrowawayUser* CoreService::account_ = nullptr;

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
    };
    for (const UnsafeCore& unsafe : cases) {
        SCOPED_TRACE(unsafe.name);
        TempFolder folder("vesk-core");
        std::string core = InstallCoreForService(folder);
        StartService(unsafe.prepare(folder.Path(), core), account_->Name());
        CoreServiceAnswer answer = Client().Start(CoreConfig());
        EXPECT_EQ(answer.exitCode, 6) << answer.message;
        EXPECT_FALSE(CoreEverStarted()) << service_->Log();
        EXPECT_NE(service_->Log().find("refusing to run the tunnel core"), std::string::npos);
    }

    // And the safe location is run, under its account only.
    StartService(InstallCoreForService(coreFolder_), "vesk-no-such-account");
    EXPECT_EQ(Client().Start(CoreConfig()).exitCode, 6);
    EXPECT_FALSE(CoreEverStarted());
}

TEST_F(CoreService, StartsStopsAndReportsTheCore) {
    StartService();
    CoreServiceAnswer started = Client().Start(CoreConfig());
    ASSERT_TRUE(started.ok) << started.message << service_->Log();
    const pid_t core = service_->CorePid();
    EXPECT_TRUE(Client().Status().running);
    EXPECT_TRUE(Client().Status().ownedByCaller);
    EXPECT_EQ(Client().Start(CoreConfig()).exitCode, 15) << "a second core";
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

    CoreServiceAnswer early = Client().Start(CoreConfig({{"exitCode", 3}}));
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
    EXPECT_FALSE(engine.Start(failing.dump(), "block", {}));
    EXPECT_EQ(engine.LastError(), host::kCoreName + " exited immediately, code: 3");
    ASSERT_TRUE(engine.Start(document.dump(), "block", {})) << engine.LastError();
    EXPECT_TRUE(engine.IsRunning());
    const pid_t core = service_->CorePid();

    // A host started after this one crashed finds the core and can stop it.
    host::V2RayEngine next(log, options);
    EXPECT_TRUE(next.IsRunning());
    EXPECT_TRUE(next.SetAppRules("allow", {"/usr/bin/curl"})) << next.LastError();
    EXPECT_TRUE(ProcessEnded(core)) << "restarted with the new rules";
    EXPECT_TRUE(next.Stop());
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_FALSE(Client().Status().running);

    options.coreService = UnusedHelperEndpoint(folder);
    host::V2RayEngine unreachable(log, options);
    EXPECT_FALSE(unreachable.Start(document.dump(), "block", {}));
    EXPECT_EQ(unreachable.LastError().rfind("Cannot connect to VeskVPNService pipe.", 0), 0u)
        << unreachable.LastError();
}

TEST_F(CoreService, TakesBackACoreThatDiesAtOnceAndKeepsTheKillSwitchUntilStop) {
    StartService();
    ASSERT_TRUE(Client().Start(CoreConfig()).ok) << service_->Log();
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
    ASSERT_TRUE(Client().Start(CoreConfig()).ok) << service_->Log();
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

}  // namespace
}  // namespace vesk::testing
