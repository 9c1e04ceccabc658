// The whole client as a desktop user without any rights, with the real privileged service
// running the (stand-in) tunnel core for it, confined under an account of its own, inside a
// network namespace of the test's own with the real backend on its loopback.
#include <QGuiApplication>
#include <QHostAddress>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "app/providers/vpn_provider.h"
#include "app/services/preference_keys.h"
#include "app/services/preferences_store.h"
#include "app/shared_state.h"
#include "host/native/core_service_client.h"
#include "host/native/helper_pipe_client.h"
#include "host/platform/paths.h"
#include "tests/support/await_task.h"
#include "tests/support/backend_process.h"
#include "tests/support/cannot_run_here.h"
#include "tests/support/running_app.h"
#include "tests/support/standins.h"
#include "tests/support/system_accounts.h"
#include "tests/support/tunnel_network.h"

using namespace vesk;
using testing::ActingAs;
using testing::RouteTo;
using testing::RunningApp;

namespace {

constexpr const char* kServerAddress = "203.0.113.7";
// CAP_NET_ADMIN (12) alone, as /proc/<pid>/status writes a capability set.
constexpr const char* kNetAdminOnly = "0000000000001000";

// Times the service has heard `request` from anyone so far, by its log.
size_t Heard(const testing::HelperServiceProcess& service, const std::string& request) {
    const std::string log = service.Log();
    size_t count = 0;
    for (size_t at = log.find(request); at != std::string::npos; at = log.find(request, at + 1))
        ++count;
    return count;
}

QString TextOf(RunningApp& app, const char* objectName) {
    return app.item(QString::fromLatin1(objectName))->property("text").toString();
}

// Start-up ends by offering a guest the code prompt; a window closed before that leaves its
// start-up work running into the next window's.
bool StartUpDone(RunningApp& app) {
    return RunningApp::waitFor(
        [&app] {
            QObject* prompt = app.find(QStringLiteral("codeLoginDialog"));
            return prompt && prompt->property("visible").toBool();
        },
        30000);
}

bool RoutedThroughTheTunnel() {
    return RouteTo("192.0.2.80").find("dev vesk_vpn0") != std::string::npos;
}

// Kills `pid` as root would, from a child: this process acts as the desktop user, on all its
// threads.
bool KillAsRoot(pid_t pid) {
    pid_t killer = ::fork();
    if (killer == 0)
        ::_exit(::seteuid(0) == 0 && ::kill(pid, SIGKILL) == 0 ? 0 : 1);
    int killed = -1;
    ::waitpid(killer, &killed, 0);
    return killed == 0;
}

// Programs sending out now and then, as a desktop does: UDP to an address out on the
// internet over both families, which must never leave through the uplink in the clear.
class Chatter {
public:
    Chatter() {
        for (const char* address : {"192.0.2.80", "2001:db8:5::80"}) {
            auto socket = std::make_unique<QUdpSocket>();
            QObject::connect(&timer_, &QTimer::timeout, socket.get(),
                             [target = QHostAddress(QString::fromLatin1(address)),
                              raw = socket.get()] { raw->writeDatagram("hello", target, 9); });
            sockets_.push_back(std::move(socket));
        }
        timer_.start(50);
    }

private:
    QTimer timer_;
    std::vector<std::unique_ptr<QUdpSocket>> sockets_;
};

}  // namespace

class TestClientAsUser : public QObject {
    Q_OBJECT
public:
    explicit TestClientAsUser(std::optional<std::string> noNetwork)
        : noNetwork_(std::move(noNetwork)) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void connectsThroughTheServiceWhichRunsTheCoreConfined();
    void closedWhileConnectedLeavesTheNetworkAsBefore();
    void killedInterfaceLeavesTheTunnelUpForTheNextToTakeOver();
    void windowStartedWhileBlockedShowsItAndDisconnectLetsGo();
    void terminationSignalWhileConnectedLeavesTheNetworkAsBefore();
    // Last: the server it puts out on the uplink takes the uplink with it when it goes.
    void coreThatDiesKeepsTheBlockUntilTheTunnelIsBack();

private:
    // An interface of the owner's that brought the tunnel up through the service, keeping
    // its files in `folder`, and was then killed: the tunnel stays up. Its core's process.
    pid_t abandonedTunnel(const std::string& folder);
    std::unique_ptr<RunningApp> openClient(std::chrono::milliseconds engineWatch = {});
    void connect(RunningApp& app);
    void disconnect(RunningApp& app);

    std::optional<std::string> noNetwork_;
    std::string before_;
    std::unique_ptr<testing::ThrowawayGroup> desktopUsers_;
    std::unique_ptr<testing::ThrowawayUser> coreAccount_;
    std::unique_ptr<testing::ThrowawayUser> owner_;
    std::unique_ptr<testing::ThrowawayUser> stranger_;
    std::unique_ptr<testing::TempFolder> coreFolder_;
    std::unique_ptr<testing::BackendProcess> backend_;
    std::unique_ptr<testing::HelperServiceProcess> service_;
};

void TestClientAsUser::initTestCase() {
    if (noNetwork_)
        VESK_QTEST_CANNOT_RUN_HERE(*noNetwork_);
    before_ = testing::RoutingSnapshot();
    desktopUsers_ = std::make_unique<testing::ThrowawayGroup>("desk");
    coreAccount_ = std::make_unique<testing::ThrowawayUser>("core");
    owner_ = std::make_unique<testing::ThrowawayUser>("owner", desktopUsers_.get());
    stranger_ = std::make_unique<testing::ThrowawayUser>("other", desktopUsers_.get());
    coreFolder_ = std::make_unique<testing::TempFolder>("vesk-core");
    backend_ = std::make_unique<testing::BackendProcess>();
    // The core the service starts makes its tunnel device, as the real one does.
    qputenv("VESK_STANDIN_CORE_TUN", "1");
    service_ = std::make_unique<testing::HelperServiceProcess>(std::vector<std::string>{
        "--allow-group", desktopUsers_->Name(), "--core",
        testing::InstallCoreForService(*coreFolder_), "--core-user", coreAccount_->Name()});
    QVERIFY2(service_->Ready(), service_->Log().c_str());
}

void TestClientAsUser::cleanupTestCase() {
    service_.reset();
    backend_.reset();
}

std::unique_ptr<RunningApp> TestClientAsUser::openClient(std::chrono::milliseconds engineWatch) {
    RunningApp::Options options{backend_->baseUrl(), {}, service_->Endpoint()};
    options.coreThroughService = true;
    if (engineWatch.count() > 0)
        options.engineTimings.engineWatch = engineWatch;
    return std::make_unique<RunningApp>(options);
}

void TestClientAsUser::connect(RunningApp& app) {
    VpnProvider& vpn = app.state().vpnProvider();
    QVERIFY(app.waitUntilReadyToConnect());
    // The published servers live under .example; this one is reached at a namespace address.
    VpnServer server = *vpn.selectedServer();
    server.host = QString::fromLatin1(kServerAddress);
    testing::awaitTask(vpn.startVpn(std::nullopt, server));
    QTRY_COMPARE_WITH_TIMEOUT(vpn.state(), VpnViewState::connected, 30000);
    QVERIFY2(RoutedThroughTheTunnel(), RouteTo("192.0.2.80").c_str());
}

void TestClientAsUser::disconnect(RunningApp& app) {
    VpnProvider& vpn = app.state().vpnProvider();
    testing::awaitTask(vpn.stopVpn());
    QTRY_COMPARE_WITH_TIMEOUT(vpn.state(), VpnViewState::idle, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(testing::RoutingSnapshot(), before_, 20000);
}

void TestClientAsUser::connectsThroughTheServiceWhichRunsTheCoreConfined() {
    ActingAs user(*owner_);
    std::unique_ptr<RunningApp> app = openClient();
    connect(*app);
    if (QTest::currentTestFailed())
        return;

    const pid_t core = service_->CorePid();
    QVERIFY2(core > 0, service_->Log().c_str());
    std::map<std::string, std::string> status = testing::ProcessStatus(core);
    const std::string uid = std::to_string(coreAccount_->Uid());
    QCOMPARE(status["Uid"], uid + "\t" + uid + "\t" + uid + "\t" + uid);
    const std::string gid = std::to_string(coreAccount_->Gid());
    QCOMPARE(status["Gid"], gid + "\t" + gid + "\t" + gid + "\t" + gid);
    QCOMPARE(status["Groups"], gid);
    for (const char* set : {"CapEff", "CapPrm", "CapAmb", "CapInh", "CapBnd"})
        QVERIFY2(status[set] == kNetAdminOnly, (std::string(set) + " " + status[set]).c_str());
    QCOMPARE(status["NoNewPrivs"], std::string("1"));

    // Another desktop user may ask the service, but not about this user's tunnel.
    const std::string endpoint = service_->Endpoint();
    const std::string config = service_->CoreConfigPath();
    QCOMPARE(testing::AsUser(*stranger_,
                             [&] {
                                 int fd = ::open(config.c_str(), O_RDONLY | O_CLOEXEC);
                                 return fd < 0 && errno == EACCES ? 0 : 1;
                             }),
             0);
    QCOMPARE(testing::AsUser(*stranger_,
                             [&] {
                                 host::CoreServiceClient service(endpoint);
                                 host::CoreServiceAnswer status = service.Status();
                                 host::CoreServiceAnswer stop = service.Stop();
                                 host::CoreServiceAnswer start =
                                     service.Start("{\"outbounds\":[]}", false);
                                 return status.running && !status.ownedByCaller && !stop.ok &&
                                                stop.exitCode == 14 && start.exitCode == 14
                                            ? 0
                                            : 1;
                             }),
             0);
    QCOMPARE(testing::AsUser(*stranger_,
                             [&] {
                                 host::HelperResult stop =
                                     host::RunHelperAction(endpoint, "stop", kServerAddress, 30000);
                                 host::HelperResult start =
                                     host::RunHelperAction(endpoint, "start", "203.0.113.9", 30000);
                                 return stop.exitCode == 14 && start.exitCode == 14 ? 0 : 1;
                             }),
             0);
    QVERIFY(!testing::ProcessEnded(core));
    QVERIFY(RoutedThroughTheTunnel());
    QCOMPARE(app->state().vpnProvider().state(), VpnViewState::connected);

    disconnect(*app);
    QVERIFY(testing::WaitUntil([core] { return testing::ProcessEnded(core); }));
    const std::string log = service_->Log();
    QVERIFY2(log.find("coreStart from pid") != std::string::npos, log.c_str());
    QVERIFY2(log.find("tunnel routing off") != std::string::npos, log.c_str());
}

void TestClientAsUser::closedWhileConnectedLeavesTheNetworkAsBefore() {
    ActingAs user(*owner_);
    std::unique_ptr<RunningApp> app = openClient();
    connect(*app);
    if (QTest::currentTestFailed())
        return;
    const pid_t core = service_->CorePid();
    QVERIFY(core > 0);
    const size_t stopsBefore = Heard(*service_, "stop 203.0.113.7 from");

    // The user quits without disconnecting: the host goes the way it goes at exit.
    app.reset();
    QVERIFY(testing::WaitUntil([core] { return testing::ProcessEnded(core); }));
    QCOMPARE(Heard(*service_, "stop 203.0.113.7 from"), stopsBefore + 1);
    QTRY_COMPARE_WITH_TIMEOUT(testing::RoutingSnapshot(), before_, 20000);

    // Nothing of the tunnel is left for the next window, which starts disconnected.
    app = openClient();
    QVERIFY(StartUpDone(*app));
    QCOMPARE(app->state().vpnProvider().state(), VpnViewState::idle);
    QVERIFY(!app->state().vpnProvider().engineRunning());
}

pid_t TestClientAsUser::abandonedTunnel(const std::string& folder) {
    ::chown(folder.c_str(), owner_->Uid(), owner_->Gid());
    testing::ChildProcess::Options options;
    options.arguments = {testing::SystemProgram("setpriv"),
                         "--reuid=" + std::to_string(owner_->Uid()),
                         "--regid=" + std::to_string(owner_->Gid()),
                         "--groups=" + std::to_string(desktopUsers_->Gid()),
                         "--",
                         platform::JoinPath(platform::ParentFolder(testing::StandinCorePath()),
                                            "vesk_abandoning_host"),
                         "--service",
                         service_->Endpoint(),
                         kServerAddress,
                         folder};
    testing::ChildProcess interface(options);
    if (interface.readLine(std::chrono::seconds(60)) != std::optional<std::string>("up"))
        return -1;
    const pid_t core = service_->CorePid();
    interface.signal(SIGKILL);
    interface.wait(std::chrono::seconds(20));
    return core;
}

void TestClientAsUser::killedInterfaceLeavesTheTunnelUpForTheNextToTakeOver() {
    testing::TempFolder hostFolder("vesk-host");
    const pid_t core = abandonedTunnel(hostFolder.Path());
    QVERIFY(core > 0);
    QVERIFY(!testing::ProcessEnded(core));
    QVERIFY(RoutedThroughTheTunnel());

    ActingAs user(*owner_);
    std::unique_ptr<RunningApp> app = openClient();
    // The new interface finds the user's tunnel and shows it connected.
    QTRY_COMPARE_WITH_TIMEOUT(app->state().vpnProvider().state(), VpnViewState::connected, 30000);
    QVERIFY(app->waitUntilReadyToConnect());
    disconnect(*app);
    QVERIFY(testing::WaitUntil([core] { return testing::ProcessEnded(core); }));
}

void TestClientAsUser::coreThatDiesKeepsTheBlockUntilTheTunnelIsBack() {
    // As root, before this process acts as the user: the server out beyond a router that
    // answers, so that anything routed past the tunnel really leaves, and the count of it.
    testing::UplinkHost server(kServerAddress);
    QVERIFY2(server.Problem().empty(), server.Problem().c_str());
    testing::UplinkLeakCounter uplink(kServerAddress);
    QVERIFY2(uplink.Problem().empty(), uplink.Problem().c_str());
    // The uplink's far end has moved into the server's namespace, its routes with it: this is
    // the routing a Disconnect has to give back.
    before_ = testing::RoutingSnapshot();
    ActingAs user(*owner_);
    // The window checks on the tunnel often here, so that a false alarm would show.
    std::unique_ptr<RunningApp> app = openClient(std::chrono::milliseconds(200));
    VpnProvider& vpn = app->state().vpnProvider();
    QSignalSpy lost(&vpn, &VpnProvider::tunnelLost);

    // A connect and a disconnect as the user asks for them raise no alarm, checks or none.
    connect(*app);
    if (QTest::currentTestFailed())
        return;
    const size_t checksBefore = Heard(*service_, "coreStatus from");
    QTRY_VERIFY_WITH_TIMEOUT(Heard(*service_, "coreStatus from") >= checksBefore + 3, 30000);
    QCOMPARE(vpn.state(), VpnViewState::connected);
    disconnect(*app);
    QCOMPARE(lost.count(), 0);
    connect(*app);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(lost.count(), 0);

    // The core dies under the connected window, while programs keep sending.
    Chatter chatter;
    const size_t leaksBefore = uplink.Leaks();
    const size_t stopsBefore = Heard(*service_, "stop 203.0.113.7 from");
    const pid_t core = service_->CorePid();
    QVERIFY(core > 0);
    QVERIFY(KillAsRoot(core));

    QTRY_COMPARE_WITH_TIMEOUT(vpn.state(), VpnViewState::reconnecting, 20000);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(TextOf(*app, "connectionStateText"), QStringLiteral("Reconnecting"));
    QCOMPARE(TextOf(*app, "blockedText"),
             QStringLiteral("Reconnecting… Your traffic is blocked until the VPN is back."));
    QVERIFY(app->item(QStringLiteral("disconnectButton"))->isVisible());

    // For ten seconds nothing leaves through the uplink but to the server, while the core
    // is started again and the window comes back to Connected.
    bool cameBack = false;
    for (int tenth = 0; tenth < 100; ++tenth) {
        QTest::qWait(100);
        cameBack = cameBack || vpn.state() == VpnViewState::connected;
    }
    QVERIFY2(uplink.Leaks() == leaksBefore, uplink.Example().c_str());
    QVERIFY(cameBack);
    QCOMPARE(vpn.state(), VpnViewState::connected);
    const pid_t restarted = service_->CorePid();
    QVERIFY(restarted > 0 && restarted != core);
    QVERIFY(RoutedThroughTheTunnel());
    QCOMPARE(TextOf(*app, "connectionStateText"), QStringLiteral("Connected"));
    // The helper never heard "stop": that would have lifted the block.
    QCOMPARE(Heard(*service_, "stop 203.0.113.7 from"), stopsBefore);
    QCOMPARE(lost.count(), 1);

    // The user's Disconnect gives the routing back exactly.
    disconnect(*app);
    QVERIFY(testing::WaitUntil([restarted] { return testing::ProcessEnded(restarted); }));
}

void TestClientAsUser::windowStartedWhileBlockedShowsItAndDisconnectLetsGo() {
    testing::TempFolder hostFolder("vesk-host");
    const pid_t core = abandonedTunnel(hostFolder.Path());
    QVERIFY(core > 0);
    // With no window about, the core dies too: only the kill switch is left.
    QVERIFY(KillAsRoot(core));
    QVERIFY(testing::WaitUntil([core] { return testing::ProcessEnded(core); }));
    QVERIFY(!RoutedThroughTheTunnel());
    QVERIFY(testing::RoutingSnapshot() != before_);

    ActingAs user(*owner_);
    std::unique_ptr<RunningApp> app = openClient();
    VpnProvider& vpn = app->state().vpnProvider();
    QVERIFY(StartUpDone(*app));
    QCOMPARE(vpn.state(), VpnViewState::reconnectRequired);
    QVERIFY(vpn.blocked());
    QCOMPARE(TextOf(*app, "connectionStateText"), QStringLiteral("Traffic blocked"));
    QVERIFY(app->item(QStringLiteral("blockedNotice"))->isVisible());
    // Never plain "Disconnected" while the block holds, whatever start-up asks later.
    QTest::qWait(1000);
    QCOMPARE(vpn.state(), VpnViewState::reconnectRequired);

    QVERIFY(app->waitUntilReadyToConnect());
    // The code offer a guest gets covers the window until it is put off.
    app->click(QStringLiteral("codeLaterButton"));
    QVERIFY(RunningApp::waitFor([&] {
        return !app->find(QStringLiteral("codeLoginDialog"))->property("visible").toBool();
    }));
    QVERIFY(RunningApp::waitFor([&] { return TextOf(*app, "snackBarHost").isEmpty(); }));
    app->click(QStringLiteral("disconnectButton"));
    QTRY_COMPARE_WITH_TIMEOUT(vpn.state(), VpnViewState::idle, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(testing::RoutingSnapshot(), before_, 20000);
    QCOMPARE(TextOf(*app, "connectionStateText"), QStringLiteral("Disconnected"));
}

void TestClientAsUser::terminationSignalWhileConnectedLeavesTheNetworkAsBefore() {
    // The window's data folder, where the crashed window before it left its record.
    testing::TempFolder home("vesk-home");
    ::chown(home.Path().c_str(), owner_->Uid(), owner_->Gid());
    const std::string data = home.Path("data");
    const std::string folder = data + "/Vesk/vesk_vpn";
    for (const std::string& path : {data, data + "/Vesk", folder}) {
        ::mkdir(path.c_str(), 0700);
        ::chown(path.c_str(), owner_->Uid(), owner_->Gid());
    }
    const pid_t core = abandonedTunnel(folder);
    QVERIFY(core > 0);
    QVERIFY(RoutedThroughTheTunnel());
    const size_t stopsBefore = Heard(*service_, "stop 203.0.113.7 from");

    testing::ChildProcess::Options options;
    options.arguments = {testing::SystemProgram("setpriv"),
                         "--reuid=" + std::to_string(owner_->Uid()),
                         "--regid=" + std::to_string(owner_->Gid()),
                         "--groups=" + std::to_string(desktopUsers_->Gid()),
                         "--",
                         VESK_HOST_PROGRAM};
    options.environment = {{"HOME", home.Path()},
                           {"XDG_DATA_HOME", data},
                           {"XDG_CONFIG_HOME", home.Path("config")},
                           {"XDG_RUNTIME_DIR", home.Path()},
                           {"QT_QPA_PLATFORM", "offscreen"},
                           {"VESK_API_BASE_URL", backend_->baseUrl()},
                           {"VESK_VPN_SERVICE_SOCKET", service_->Endpoint()}};
    options.quietStandardError = true;
    testing::ChildProcess window(options);
    // The window takes the tunnel over and asks after it.
    const size_t checks = Heard(*service_, "coreStatus from");
    QVERIFY2(testing::WaitUntil([&] { return Heard(*service_, "coreStatus from") >= checks + 2; },
                                std::chrono::seconds(60)),
             service_->Log().c_str());
    QTest::qWait(2000);

    // As a session logout ends it.
    window.signal(SIGTERM);
    QCOMPARE(window.wait(std::chrono::seconds(30)), std::optional<int>(0));
    QVERIFY(testing::WaitUntil([core] { return testing::ProcessEnded(core); }));
    QCOMPARE(Heard(*service_, "stop 203.0.113.7 from"), stopsBefore + 1);
    QTRY_COMPARE_WITH_TIMEOUT(testing::RoutingSnapshot(), before_, 20000);
}

int main(int argc, char** argv) {
    // Before anything starts a thread: every thread and child must live in the new namespace.
    std::optional<std::string> noNetwork = testing::EnterTunnelTestNetwork();
    QGuiApplication application(argc, argv);
    TestClientAsUser test(noNetwork);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_client_as_user.moc"
