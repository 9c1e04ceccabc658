// A save on the split-tunnelling page reaches the tunnel core at the next connect, through the
// state machine, the engine client, the host's handlers and the stand-in core.
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/providers/vpn_provider.h"
#include "app/services/preferences_store.h"
#include "app/services/secure_store.h"
#include "app/services/v2ray_channel.h"
#include "app/ui/settings/settings_page_controller.h"
#include "app/utils/json.h"
#include "tests/app/ui/settings_test_support.h"
#include "tests/support/await_task.h"
#include "tests/support/native_host_fixture.h"

using namespace vesk;
using testing::awaitTask;

namespace {

V2RayChannelTimings quickEngineTimings() {
    V2RayChannelTimings timings;
    timings.lockPoll = std::chrono::milliseconds(5);
    timings.enginePoll = std::chrono::milliseconds(20);
    timings.stopSettle = std::chrono::milliseconds(0);
    return timings;
}

VpnProviderTimings quickProviderTimings() {
    VpnProviderTimings timings;
    timings.confirmPollInterval = std::chrono::milliseconds(20);
    timings.settleDelay = std::chrono::milliseconds(0);
    return timings;
}

VpnServer server() {
    return VpnServer::fromJson(Json{{"id", 7}, {"host", "edge.example"}, {"port", 443}});
}

// The per-program rule of the configuration the core was started with, or null when none.
nlohmann::json processRule(const std::string& runtimeConfig) {
    const nlohmann::json config = nlohmann::json::parse(runtimeConfig);
    for (const nlohmann::json& rule : config["routing"]["rules"]) {
        if (rule.contains("process"))
            return rule;
    }
    return nullptr;
}

}  // namespace

class TestSplitTunnelReconnect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savedProgramsReachTheCoreAtTheNextConnect();
};

void TestSplitTunnelReconnect::savedProgramsReachTheCoreAtTheNextConnect() {
    const std::string ok = "text:ok=true;exitCode=0;";
    // Each connect: the clean-up stop, then the start; the disconnect: one stop.
    testing::NativeHostFixture host({ok, ok, ok, ok, ok});
    V2RayChannel engine(host.messenger, quickEngineTimings());
    QTemporaryDir dir;
    PreferencesStore preferences(dir.filePath("preferences.ini"));
    preferences.setString("device_xray_client_uuid", "device-client-uuid");
    SecureStore secureStore(dir.filePath("secure"));
    QNetworkAccessManager network;
    VpnProvider vpn({&preferences, &secureStore, &network, &host.messenger, {}}, engine,
                    quickProviderTimings());
    // Compiled programs: a launcher script would not be listed.
    const QByteArray program = QByteArrayLiteral(
        "\x7f"
        "ELF stand-in\n");
    const QString editor = testing::writeFile(dir.filePath("bin/editor"), program, true);
    const QString browser =
        testing::writeFile(dir.filePath("opt/Web Browser/browser"), program, true);

    awaitTask(vpn.startVpn(std::nullopt, server()));
    QCOMPARE(vpn.state(), VpnViewState::connected);
    // Nothing stored yet: an empty allow-list, which the host turns into a block-list of itself.
    nlohmann::json rule = processRule(host.runtimeConfig());
    QCOMPARE(rule["outboundTag"].get<std::string>(), std::string("direct"));
    QCOMPARE(rule["process"].size(), size_t(1));

    SettingsPageController page;
    page.setPreferences(&preferences);
    auto picker = std::make_shared<testing::ScriptedPicker>();
    page.setExecutablePicker(picker);
    page.load();
    page.setFilterMode("allow");
    for (const QString& path : {editor, browser}) {
        picker->answer(path);
        page.browse("Select Application");
    }
    page.save();

    // The running tunnel keeps its rules until the user connects again.
    QVERIFY(processRule(host.runtimeConfig()) == rule);
    awaitTask(vpn.stopVpn());
    QCOMPARE(vpn.state(), VpnViewState::idle);
    awaitTask(vpn.startVpn(std::nullopt, server()));
    QCOMPARE(vpn.state(), VpnViewState::connected);

    rule = processRule(host.runtimeConfig());
    QCOMPARE(rule["outboundTag"].get<std::string>(), std::string("proxy"));
    QCOMPARE(rule["process"].dump(),
             nlohmann::json::array({editor.toStdString(), browser.toStdString()}).dump());
    awaitTask(vpn.stopVpn());
}

QTEST_GUILESS_MAIN(TestSplitTunnelReconnect)
#include "tst_split_tunnel_reconnect.moc"
