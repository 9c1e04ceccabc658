#include <qcorotimer.h>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include "app/providers/vpn_provider.h"
#include "app/services/preferences_store.h"
#include "app/services/secure_store.h"
#include "tests/support/await_task.h"
#include "tests/support/scripted_engine_client.h"
#include "tests/support/test_http_server.h"

using namespace vesk;
using testing::awaitTask;
using State = VpnViewState;

namespace {

QStringList debugLines;

void captureDebug(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg)
        debugLines << message;
}

VpnServer server(qint64 id, const QString& host) {
    return VpnServer::fromJson(Json{{"id", id}, {"host", host.toStdString()}, {"port", 443}});
}

constexpr auto kServers = R"([{"id":1,"host":"one.example","port":443},
                              {"id":2,"host":"two.example","port":443}])";

// One provider over real stores in a temporary folder, a local backend and a scripted engine.
struct Fixture {
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath("preferences.ini")};
    SecureStore secureStore{dir.filePath("secure")};
    QNetworkAccessManager network;
    testing::TestHttpServer backend;
    testing::ScriptedEngineClient engine;
    bool holdFrames = false;
    std::unique_ptr<VpnProvider> provider;
    QList<State> states;

    Fixture() {
        backend.on("GET", "/api/vpn/servers", {200, kServers});
        VpnProviderTimings timings;
        timings.confirmPollInterval = std::chrono::milliseconds(1);
        timings.settleDelay = std::chrono::milliseconds(0);
        timings.waitForFrame = [this]() -> QCoro::Task<> {
            while (holdFrames)
                co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        };
        AppEnvironment environment{&preferences, &secureStore, &network, nullptr,
                                   QUrl(QString::fromStdString(backend.baseUrl()))};
        provider = std::make_unique<VpnProvider>(environment, engine, timings);
        QObject::connect(provider.get(), &VpnProvider::stateChanged, [this] {
            if (states.isEmpty() || states.last() != provider->state()) {
                states << provider->state();
            }
        });
        debugLines.clear();
    }

    void allowClientUuid() { preferences.setString("device_xray_client_uuid", "client-uuid"); }

    void connect(const VpnServer& target) {
        allowClientUuid();
        engine.runningAnswers = {true};
        awaitTask(provider->startVpn(std::nullopt, target));
        QCOMPARE(provider->state(), State::connected);
    }

    bool hasSavedState() const {
        return preferences.getBool("vpn_running") || preferences.getInt("vpn_start_time") ||
               preferences.getInt("vpn_server_id") || preferences.getString("vpn_ip");
    }
};

}  // namespace

class TestVpnProvider : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qInstallMessageHandler(captureDebug); }

    void busyStates_data();
    void busyStates();
    void elapsedText_data();
    void elapsedText();
    void tickAnnouncesOnlyTheTime();

    void startConnectsWithSavedSplitTunnelling_data();
    void startConnectsWithSavedSplitTunnelling();
    void startFailuresEndInError_data();
    void startFailuresEndInError();
    void startIsIgnoredWhileBusyOrRunning();

    void stopChoosesTheSequenceByHost_data();
    void stopChoosesTheSequenceByHost();
    void stopFailureLeavesErrorAndSavedState();
    void stopWhileStoppingReturnsAtOnce();
    void stopEndsTheInternetWatchdog();

    void restoreTakesOverARunningTunnel();
    void restoreForgetsAGoneTunnel();
    void restoreKeepsSelectionWhenSavedServerIsUnknown();
    void getVpnRunningFollowsTheEngine();
    void statusEventsOutsideTheStartGrace();
    void tunnelThatStopsOnItsOwnIsReleasedAndToldOnce_data();
    void tunnelThatStopsOnItsOwnIsReleasedAndToldOnce();
};

void TestVpnProvider::busyStates_data() {
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("transitioning");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::newRow("idle") << State::idle << false << false << "VpnViewState.idle"
                          << "Disconnected";
    QTest::newRow("loadingServer")
        << State::loadingServer << true << false << "VpnViewState.loadingServer"
        << "Loading server...";
    QTest::newRow("preparing") << State::preparing << true << true << "VpnViewState.preparing"
                               << "Preparing VPN...";
    QTest::newRow("connecting") << State::connecting << true << true << "VpnViewState.connecting"
                                << "Connecting to server...";
    QTest::newRow("connected") << State::connected << false << false << "VpnViewState.connected"
                               << "Connected";
    QTest::newRow("disconnecting")
        << State::disconnecting << true << true << "VpnViewState.disconnecting"
        << "Disconnecting...";
    QTest::newRow("reconnectRequired")
        << State::reconnectRequired << false << false << "VpnViewState.reconnectRequired"
        << "";
    QTest::newRow("error") << State::error << false << false << "VpnViewState.error"
                           << "Connection error";
}

void TestVpnProvider::busyStates() {
    QFETCH(State, state);
    QFETCH(bool, busy);
    QFETCH(bool, transitioning);
    QFETCH(QString, text);
    QFETCH(QString, label);
    QCOMPARE(isBusy(state), busy);
    QCOMPARE(isTransitioning(state), transitioning);
    QCOMPARE(textForm(state), text);
    QCOMPARE(fixedLabel(state), label);
}

void TestVpnProvider::elapsedText_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << "00:00";
    QTest::newRow("59:59") << qint64(59 * 60 + 59) << "59:59";
    QTest::newRow("60:00") << qint64(60 * 60) << "60:00";
    QTest::newRow("100:03") << qint64(100 * 60 + 3) << "100:03";
    QTest::newRow("125:07") << qint64(125 * 60 + 7) << "125:07";
    QTest::newRow("clock moved back") << qint64(-5) << "00:00";
}

void TestVpnProvider::elapsedText() {
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(VpnProvider::formatElapsed(seconds), text);
}

void TestVpnProvider::tickAnnouncesOnlyTheTime() {
    Fixture f;
    f.connect(server(1, "one.example"));
    QVERIFY(f.provider->connected());
    QSignalSpy time(f.provider.get(), &VpnProvider::elapsedTextChanged);
    std::vector<std::unique_ptr<QSignalSpy>> others;
    for (auto notice : {&VpnProvider::stateChanged, &VpnProvider::engineRunningChanged,
                        &VpnProvider::selectedServerChanged, &VpnProvider::splitTunnelChanged,
                        &VpnProvider::currentIpChanged, &VpnProvider::connectedSinceChanged})
        others.push_back(std::make_unique<QSignalSpy>(f.provider.get(), notice));

    QVERIFY(time.wait(10000));

    for (const auto& other : others)
        QCOMPARE(other->size(), 0);
}

void TestVpnProvider::startConnectsWithSavedSplitTunnelling_data() {
    QTest::addColumn<QString>("savedMode");
    QTest::addColumn<QStringList>("savedApps");
    QTest::addColumn<QString>("expectedCall");
    QTest::newRow("nothing saved")
        << QString() << QStringList() << "startVpnMethod allow [] two.example";
    QTest::newRow("disallow two apps") << "disallow" << QStringList{"C:/b.exe", "C:/a.exe"}
                                       << "startVpnMethod disallow [C:/b.exe,C:/a.exe] two.example";
}

void TestVpnProvider::startConnectsWithSavedSplitTunnelling() {
    QFETCH(QString, savedMode);
    QFETCH(QStringList, savedApps);
    QFETCH(QString, expectedCall);
    Fixture f;
    if (!savedMode.isEmpty())
        f.preferences.setString("apps_filter_mode", savedMode);
    if (!savedApps.isEmpty())
        f.preferences.setStringList("selected_apps", savedApps);

    const QDateTime before = QDateTime::currentDateTime();
    f.connect(server(2, "two.example"));

    QCOMPARE(f.states, (QList<State>{State::preparing, State::connecting, State::connected}));
    QCOMPARE(f.engine.calls, (QStringList{expectedCall, "getVpnRunning"}));
    QVERIFY(f.provider->engineRunning());
    QCOMPARE(f.provider->selectedServer()->id, 2);
    QCOMPARE(f.provider->currentIp(), QStringLiteral("two.example"));
    QCOMPARE(f.provider->elapsedText(), QStringLiteral("00:00"));
    QVERIFY(f.engine.lastConfiguration.contains("\"address\":\"two.example\""));

    QCOMPARE(f.preferences.getBool("vpn_running"), true);
    QCOMPARE(f.preferences.getInt("vpn_server_id"), qint64(2));
    QCOMPARE(f.preferences.getString("vpn_ip"), QStringLiteral("two.example"));
    const qint64 savedStart = f.preferences.getInt("vpn_start_time").value_or(0);
    QVERIFY(savedStart >= before.toMSecsSinceEpoch());
    QVERIFY(savedStart <= QDateTime::currentMSecsSinceEpoch());
    QCOMPARE(debugLines.count("startVpn fired"), 1);
}

void TestVpnProvider::startFailuresEndInError_data() {
    QTest::addColumn<QString>("clientUuid");
    QTest::addColumn<QString>("startFailure");
    QTest::addColumn<bool>("confirms");
    QTest::addColumn<QString>("stopFailure");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("debugLine");

    const QStringList cleanup{"safeStopDesktop two.example"};
    QStringList neverConfirmed{"startVpnMethod allow [] two.example"};
    for (int i = 0; i < 25; ++i)
        neverConfirmed << "getVpnRunning";

    QTest::newRow("no client uuid") << QString() << QString() << true << QString() << cleanup
                                    << "Exception in start vpn: Exception: No active VPN client "
                                       "UUID found";
    QTest::newRow("empty client uuid")
        << "" << QString() << true << QString() << cleanup
        << "Exception in start vpn: Exception: No active VPN client UUID found";
    QTest::newRow("engine start refused")
        << "uuid"
        << "helper start failed (exit=5, timeout=false)" << true << QString()
        << QStringList{"startVpnMethod allow [] two.example", "safeStopDesktop two.example"}
        << "Exception in start vpn: Exception: helper start failed (exit=5, timeout=false)";
    QTest::newRow("never confirmed")
        << "uuid" << QString() << false << QString() << neverConfirmed + cleanup << QString();
    QTest::newRow("never confirmed, clean-up fails")
        << "uuid" << QString() << false << "helper stop failed (exit=3, timeout=false)"
        << neverConfirmed + cleanup + cleanup
        << "Exception in start vpn: Exception: helper stop failed (exit=3, timeout=false)";
}

void TestVpnProvider::startFailuresEndInError() {
    QFETCH(QString, clientUuid);
    QFETCH(QString, startFailure);
    QFETCH(bool, confirms);
    QFETCH(QString, stopFailure);
    QFETCH(QStringList, calls);
    QFETCH(QString, debugLine);
    Fixture f;
    if (!clientUuid.isNull())
        f.preferences.setString("device_xray_client_uuid", clientUuid);
    if (!startFailure.isEmpty())
        f.engine.startFailure = startFailure;
    if (!stopFailure.isEmpty())
        f.engine.stopFailure = stopFailure;
    f.engine.runningOtherwise = confirms;

    awaitTask(f.provider->startVpn(std::nullopt, server(2, "two.example")));

    QCOMPARE(f.provider->state(), State::error);
    QCOMPARE(f.states.first(), State::preparing);
    QCOMPARE(f.engine.calls, calls);
    QVERIFY(!f.provider->engineRunning());
    QVERIFY(!f.provider->connectedSince().isValid());
    QVERIFY(!f.hasSavedState());
    const QStringList failures = debugLines.filter("Exception in start vpn");
    QCOMPARE(failures, debugLine.isEmpty() ? QStringList() : QStringList{debugLine});
}

void TestVpnProvider::startIsIgnoredWhileBusyOrRunning() {
    Fixture f;
    f.allowClientUuid();
    f.engine.runningAnswers = {true};

    // A second start while the first is still preparing is dropped without a trace.
    f.holdFrames = true;
    QCoro::Task<> first = f.provider->startVpn(std::nullopt, server(1, "one.example"));
    QCOMPARE(f.provider->state(), State::preparing);
    awaitTask(f.provider->startVpn(std::nullopt, server(2, "two.example")));
    f.holdFrames = false;
    awaitTask(std::move(first));
    QCOMPARE(debugLines.count("startVpn fired"), 1);
    QCOMPARE(f.provider->selectedServer()->id, 1);

    // With the engine running, a start for another server changes nothing either.
    const QStringList callsBefore = f.engine.calls;
    awaitTask(f.provider->startVpn(std::nullopt, server(2, "two.example")));
    QCOMPARE(f.engine.calls, callsBefore);
    QCOMPARE(f.provider->selectedServer()->id, 1);
    QCOMPARE(f.provider->state(), State::connected);
}

void TestVpnProvider::stopChoosesTheSequenceByHost_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("call");
    QTest::newRow("server with host") << "one.example"
                                      << "safeStopWindows one.example";
    QTest::newRow("server without host") << ""
                                         << "stopNoAnVPN";
    QTest::newRow("no server") << QString() << "stopNoAnVPN";
}

void TestVpnProvider::stopChoosesTheSequenceByHost() {
    QFETCH(QString, host);
    QFETCH(QString, call);
    Fixture f;
    if (!host.isNull())
        f.connect(server(1, host));
    f.states.clear();
    f.engine.calls.clear();

    awaitTask(f.provider->stopVpn());

    QCOMPARE(f.engine.calls, QStringList{call});
    QCOMPARE(f.states, (QList<State>{State::disconnecting, State::idle}));
    QVERIFY(!f.provider->engineRunning());
    QCOMPARE(f.provider->elapsedText(), QStringLiteral("00:00"));
    QCOMPARE(f.provider->currentIp(), QStringLiteral("-"));
    QVERIFY(!f.hasSavedState());
    QCOMPARE(debugLines.count("stopVpn fired"), 1);
}

void TestVpnProvider::stopFailureLeavesErrorAndSavedState() {
    Fixture f;
    f.connect(server(1, "one.example"));
    f.engine.stopFailure = "helper stop failed (exit=3, timeout=false)";

    QVERIFY_THROWS_EXCEPTION(Failure, awaitTask(f.provider->stopVpn()));

    QCOMPARE(f.provider->state(), State::error);
    QVERIFY(f.provider->engineRunning());
    QVERIFY(f.provider->connectedSince().isValid());
    QVERIFY(f.hasSavedState());
    // The next stop is not refused: the failed one is over.
    f.engine.stopFailure.reset();
    awaitTask(f.provider->stopVpn());
    QCOMPARE(f.provider->state(), State::idle);
}

void TestVpnProvider::stopWhileStoppingReturnsAtOnce() {
    Fixture f;
    f.connect(server(1, "one.example"));
    f.engine.holdStops = true;
    QCoro::Task<> first = f.provider->stopVpn();
    QCOMPARE(f.provider->state(), State::disconnecting);

    awaitTask(f.provider->stopVpn());
    QCOMPARE(f.engine.calls.count("safeStopWindows one.example"), 1);

    f.engine.holdStops = false;
    awaitTask(std::move(first));
    QCOMPARE(f.provider->state(), State::idle);
}

// The watchdog stays off after a stop until start-up turns it on again.
void TestVpnProvider::stopEndsTheInternetWatchdog() {
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        QSKIP("no connectivity monitor on this machine");
    Fixture f;
    f.connect(server(1, "one.example"));
    f.provider->startInternetWatchdog(std::nullopt);
    QVERIFY(f.provider->internetWatchdogListening());

    awaitTask(f.provider->stopVpn());

    QVERIFY(!f.provider->internetWatchdogListening());
}

void TestVpnProvider::restoreTakesOverARunningTunnel() {
    Fixture f;
    const QDateTime firstConnect = QDateTime::currentDateTime().addMSecs(-(3665 * 1000 + 100));
    f.preferences.setInt("vpn_start_time", firstConnect.toMSecsSinceEpoch());
    f.preferences.setInt("vpn_server_id", 2);
    f.preferences.setString("vpn_ip", "two.example");
    f.engine.runningOtherwise = true;

    awaitTask(f.provider->restoreState());

    QCOMPARE(f.provider->state(), State::connected);
    QVERIFY(f.provider->engineRunning());
    QCOMPARE(f.provider->selectedServer()->id, 2);
    QCOMPARE(f.provider->elapsedText(), QStringLiteral("61:05"));
    QCOMPARE(f.provider->currentIp(), QStringLiteral("two.example"));
    QCOMPARE(f.preferences.getInt("vpn_start_time"), firstConnect.toMSecsSinceEpoch());
    QCOMPARE(f.preferences.getBool("vpn_running"), true);
}

void TestVpnProvider::restoreForgetsAGoneTunnel() {
    Fixture f;
    f.preferences.setBool("vpn_running", true);
    f.preferences.setInt("vpn_start_time", QDateTime::currentMSecsSinceEpoch() - 5000);
    f.preferences.setInt("vpn_server_id", 1);
    f.preferences.setString("vpn_ip", "one.example");
    f.engine.runningOtherwise = false;

    awaitTask(f.provider->restoreState());

    QCOMPARE(f.provider->state(), State::idle);
    QVERIFY(!f.provider->engineRunning());
    QVERIFY(!f.provider->connectedSince().isValid());
    QVERIFY(!f.hasSavedState());
}

void TestVpnProvider::restoreKeepsSelectionWhenSavedServerIsUnknown() {
    Fixture f;
    f.preferences.setInt("vpn_server_id", 1);
    awaitTask(f.provider->restoreState());
    QCOMPARE(f.provider->selectedServer()->id, 1);

    f.preferences.setInt("vpn_server_id", 99);
    awaitTask(f.provider->restoreState());
    QCOMPARE(f.provider->selectedServer()->id, 1);
}

void TestVpnProvider::getVpnRunningFollowsTheEngine() {
    Fixture f;
    f.engine.runningAnswers = {true, false};

    awaitTask(f.provider->getVpnRunning());
    QCOMPARE(f.provider->state(), State::connected);
    QVERIFY(f.provider->engineRunning());
    QVERIFY(f.provider->connectedSince().isValid());

    awaitTask(f.provider->getVpnRunning());
    QCOMPARE(f.provider->state(), State::idle);
    QVERIFY(!f.provider->engineRunning());
    QVERIFY(!f.provider->connectedSince().isValid());
    // Neither answer touches the saved connection state.
    QVERIFY(!f.hasSavedState());
}

void TestVpnProvider::statusEventsOutsideTheStartGrace() {
    Fixture f;
    f.provider->startListeningVpnStatus();
    f.provider->startListeningVpnStatus();  // subscribing twice keeps one subscription

    // Just after a start a not-running report is the engine settling.
    f.connect(server(1, "one.example"));
    Q_EMIT f.engine.vpnStatus(false);
    QTest::qWait(5);
    QCOMPARE(f.provider->state(), State::connected);
    QVERIFY(f.engine.expected);

    // A tunnel taken over at start-up has no grace period: the report ends it.
    Fixture restored;
    restored.provider->startListeningVpnStatus();
    restored.engine.runningOtherwise = true;
    awaitTask(restored.provider->restoreState());
    QVERIFY(restored.engine.expected);
    Q_EMIT restored.engine.vpnStatus(false);
    QTRY_COMPARE(restored.provider->state(), State::idle);
    QVERIFY(!restored.hasSavedState());
    QVERIFY(!restored.engine.expected);

    restored.provider->disposeListener();
    restored.states.clear();
    Q_EMIT restored.engine.vpnStatus(true);
    QTest::qWait(5);
    QVERIFY(restored.states.isEmpty());
}

void TestVpnProvider::tunnelThatStopsOnItsOwnIsReleasedAndToldOnce_data() {
    QTest::addColumn<bool>("releaseFails");
    QTest::addColumn<QList<State>>("states");
    QTest::newRow("released") << false << QList<State>{State::disconnecting, State::idle};
    QTest::newRow("release fails") << true << QList<State>{State::disconnecting, State::error};
}

void TestVpnProvider::tunnelThatStopsOnItsOwnIsReleasedAndToldOnce() {
    QFETCH(bool, releaseFails);
    QFETCH(QList<State>, states);
    Fixture f;
    f.preferences.setInt("vpn_server_id", 2);
    f.preferences.setInt("vpn_start_time", QDateTime::currentMSecsSinceEpoch() - 65000);
    f.provider->startListeningVpnStatus();
    f.engine.runningOtherwise = true;
    awaitTask(f.provider->restoreState());
    QCOMPARE(f.provider->elapsedText(), QStringLiteral("01:05"));
    QSignalSpy lost(f.provider.get(), &VpnProvider::tunnelLost);
    f.states.clear();
    f.engine.calls.clear();
    if (releaseFails)
        f.engine.stopFailure = QStringLiteral("helper stop failed (exit=-1, timeout=false)");

    f.engine.runningOtherwise = false;
    Q_EMIT f.engine.vpnStatus(false);
    QTRY_COMPARE(lost.count(), 1);
    QCOMPARE(f.states, states);
    // The helper lets go of what it holds for the tunnel's host.
    QCOMPARE(f.engine.calls, QStringList{QStringLiteral("safeStopWindows two.example")});
    QCOMPARE(f.provider->failure(), releaseFails ? VpnFailure::StopFailed : VpnFailure::None);
    QVERIFY(!f.provider->engineRunning());
    QVERIFY(!f.provider->active());
    QCOMPARE(f.provider->elapsedText(), QStringLiteral("00:00"));
    QVERIFY(!f.hasSavedState());

    // A later report of the same end changes nothing and is not told again.
    Q_EMIT f.engine.vpnStatus(false);
    QTest::qWait(5);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(f.engine.calls.size(), 1);
}

QTEST_GUILESS_MAIN(TestVpnProvider)
#include "tst_vpn_provider.moc"
