// The whole client, as the host composes it, connects and disconnects through the real
// privileged service, with the stand-in core making the tunnel device, inside a network
// namespace of the test's own with the real backend on its loopback.
#include <QGuiApplication>
#include <QTest>

#include <cstdlib>

#include "app/providers/vpn_provider.h"
#include "app/services/preferences_store.h"
#include "app/shared_state.h"
#include "tests/support/await_task.h"
#include "tests/support/backend_process.h"
#include "tests/support/cannot_run_here.h"
#include "tests/support/running_app.h"
#include "tests/support/standins.h"
#include "tests/support/tunnel_network.h"

using namespace vesk;
using testing::RouteTo;
using testing::RunningApp;

class TestConnectThroughService : public QObject {
    Q_OBJECT
public:
    explicit TestConnectThroughService(std::optional<std::string> noNetwork)
        : noNetwork_(std::move(noNetwork)) {}

private slots:
    void connectRoutesThroughTheTunnelAndDisconnectRestores();

private:
    std::optional<std::string> noNetwork_;
};

void TestConnectThroughService::connectRoutesThroughTheTunnelAndDisconnectRestores() {
    if (noNetwork_)
        VESK_QTEST_CANNOT_RUN_HERE(*noNetwork_);
    const std::string before = testing::RoutingSnapshot();
    testing::BackendProcess backend;
    testing::HelperServiceProcess service;
    QVERIFY(service.Ready());
    testing::TempFolder coreFolder("vesk-core");
    // The core the host starts makes its tunnel device, as the real one does.
    qputenv("VESK_STANDIN_CORE_TUN", "1");
    RunningApp app(
        {backend.baseUrl(), testing::InstallStandinCore(coreFolder.Path()), service.Endpoint()});

    VpnProvider& vpn = app.state().vpnProvider();
    QVERIFY(app.waitUntilReadyToConnect());
    // The published servers live under .example; this one is reached at a namespace address.
    VpnServer server = *vpn.selectedServer();
    server.host = QStringLiteral("203.0.113.7");

    testing::awaitTask(vpn.startVpn(std::nullopt, server));
    QTRY_COMPARE_WITH_TIMEOUT(vpn.state(), VpnViewState::connected, 30000);
    QVERIFY2(RouteTo("192.0.2.80").find("dev vesk_vpn0") != std::string::npos,
             RouteTo("192.0.2.80").c_str());
    QVERIFY(RouteTo("203.0.113.7").find("dev vup0") != std::string::npos);

    testing::awaitTask(vpn.stopVpn());
    QTRY_COMPARE_WITH_TIMEOUT(vpn.state(), VpnViewState::idle, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(testing::RoutingSnapshot(), before, 20000);
    const std::string log = service.Log();
    QVERIFY2(log.find("start 203.0.113.7") != std::string::npos, log.c_str());
    QVERIFY2(log.find("tunnel routing off") != std::string::npos, log.c_str());
}

int main(int argc, char** argv) {
    // Before anything starts a thread: every thread and child must live in the new namespace.
    std::optional<std::string> noNetwork = testing::EnterTunnelTestNetwork();
    QGuiApplication application(argc, argv);
    TestConnectThroughService test(noNetwork);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_connect_through_service.moc"
