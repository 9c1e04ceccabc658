/*
 * Runs the VPN provider through connecting, stopping, restoring and reconnecting against a
 * scripted engine and a local server list, and compares the states it passes through with the
 * calls the engine records. A Fixture holds the stores, backend, engine and provider, and shortens
 * the provider's waits to milliseconds. A test usually scripts the engine's answers, then calls
 * the provider or emits vpnStatus on the engine, and finally reads states, engine calls, saved
 * preferences or debug lines. The debug lines are global and start afresh with each Fixture, so a
 * test must read them before it makes another.
 */
#include <qcorotimer.h>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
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

// Takes the place of the normal output for the whole run: debug lines are kept for the tests, and
// messages of other types are dropped.
void captureDebug(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg)
        debugLines << message;
}

// Goes through fromJson, so a test server is parsed like one from the backend; the port is fixed
// at 443.
VpnServer server(qint64 id, const QString& host) {
    return VpnServer::fromJson(Json{{"id", id}, {"host", host.toStdString()}, {"port", 443}});
}

// Tests that save server 99 rely on the list holding only 1 and 2.
constexpr auto kServers = R"([{"id":1,"host":"one.example","port":443},
                              {"id":2,"host":"two.example","port":443}])";

// One provider over real stores in a temporary folder, a local backend and a scripted engine.
struct Fixture {
    // Declared first because the stores take their paths from it while they are initialised, and
    // so that the folder is removed after they are gone.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath("preferences.ini")};
    SecureStore secureStore{dir.filePath("secure")};
    QNetworkAccessManager network;
    testing::TestHttpServer backend;
    testing::ScriptedEngineClient engine;
    bool holdFrames = false;
    // Declared after the stores, network and engine it works with, so it is destroyed before them.
    std::unique_ptr<VpnProvider> provider;
    QList<State> states;

    Fixture() {
        backend.on("GET", "/api/vpn/servers", {200, kServers});
        VpnProviderTimings timings;
        // A start that is never confirmed asks 25 times; at 1 ms apart that costs almost nothing.
        timings.confirmPollInterval = std::chrono::milliseconds(1);
        timings.settleDelay = std::chrono::milliseconds(0);
        // Short pauses let several failed attempts fit well inside the time a QTRY check waits.
        timings.reconnectFirstDelay = std::chrono::milliseconds(10);
        timings.reconnectLongestDelay = std::chrono::milliseconds(40);
        // Returns at once unless holdFrames is set. While it is, the coroutine looks again every
        // millisecond, which parks a start in the preparing state until the test clears the flag.
        // It captures this, so a Fixture must stay where it was built.
        timings.waitForFrame = [this]() -> QCoro::Task<> {
            while (holdFrames)
                co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        };
        // Carries the addresses of fixture members, not copies of them.
        AppEnvironment environment{&preferences, &secureStore, &network, nullptr,
                                   QUrl(QString::fromStdString(backend.baseUrl()))};
        provider = std::make_unique<VpnProvider>(environment, engine, timings);
        QObject::connect(provider.get(), &VpnProvider::stateChanged, [this] {
            // Repeated signals for an unchanged state add nothing, so the list reads as a sequence
            // of transitions. After states.clear() the next signal is recorded whatever its state.
            if (states.isEmpty() || states.last() != provider->state()) {
                states << provider->state();
            }
        });
        debugLines.clear();
    }

    // Without this preference a start fails before the engine is asked to do anything.
    void allowClientUuid() { preferences.setString("device_xray_client_uuid", "client-uuid"); }

    void connect(const VpnServer& target) {
        // A single yes is enough: the start stops asking at the first positive answer.
        allowClientUuid();
        engine.runningAnswers = {true};
        awaitTask(provider->startVpn(std::nullopt, target));
        QCOMPARE(provider->state(), State::connected);
    }

    // A tunnel found running at start-up for the saved server 2.
    void restoreRunning() {
        // Server 2 is in the default list, so the restore can select it and later restarts name
        // two.example.
        preferences.setInt("vpn_server_id", 2);
        provider->startListeningVpnStatus();
        // Remains set after the restore, so the confirmation of a later restart gets a yes as
        // well.
        engine.runningOtherwise = true;
        awaitTask(provider->restoreState());
        QCOMPARE(provider->state(), State::connected);
        // The tests that follow should see only their own transitions and calls, not those of the
        // restore.
        states.clear();
        engine.calls.clear();
    }

    // Calls are recorded as a name followed by its arguments, so a prefix can match a method
    // whatever its mode, applications or host.
    int callsStartingWith(const QString& prefix) const {
        return int(std::count_if(engine.calls.begin(), engine.calls.end(),
                                 [&](const QString& call) { return call.startsWith(prefix); }));
    }

    // One remaining key is enough to count, so a negative check proves that all four are gone. The
    // numbers and the address count by being present: a stored start time of 0 would still show.
    bool hasSavedState() const {
        return preferences.getBool("vpn_running") || preferences.getInt("vpn_start_time") ||
               preferences.getInt("vpn_server_id") || preferences.getString("vpn_ip");
    }
};

}  // namespace

class TestVpnProvider : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this once before the first test, so every later Fixture finds the capture in
    // place.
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
    void lostTunnelKeepsTheBlockUntilItIsBack_data();
    void lostTunnelKeepsTheBlockUntilItIsBack();
    void disconnectWhileReconnectingReleasesTheBlock();
    void routingHeldAtStartUpShowsBlocked_data();
    void routingHeldAtStartUpShowsBlocked();
    void changedServerDetailsReachTheNextConnect();
    void wakeUpAndNetworkReturnRenewTheTunnel_data();
    void wakeUpAndNetworkReturnRenewTheTunnel();
};

void TestVpnProvider::busyStates_data() {
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("transitioning");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::newRow("idle") << State::idle << false << false << "VpnViewState.idle"
                          << "Disconnected";
    // Busy without transitioning: the one state in the table where the two answers differ.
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
    // Neither this state nor reconnecting counts as busy, although the tunnel is down in both;
    // stopVpn has to work from them, as later tests check.
    QTest::newRow("reconnectRequired")
        << State::reconnectRequired << false << false << "VpnViewState.reconnectRequired"
        << "Blocked";
    QTest::newRow("reconnecting") << State::reconnecting << false << false
                                  << "VpnViewState.reconnecting"
                                  << "Reconnecting...";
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
    // Minutes do not roll over into hours: 3600 seconds read 60:00, and 6003 seconds in the next
    // row read 100:03.
    QTest::newRow("60:00") << qint64(60 * 60) << "60:00";
    QTest::newRow("100:03") << qint64(100 * 60 + 3) << "100:03";
    QTest::newRow("125:07") << qint64(125 * 60 + 7) << "125:07";
    // A start time that lies in the future after a clock change gives a negative span, which is
    // shown as zero.
    QTest::newRow("clock moved back") << qint64(-5) << "00:00";
}

void TestVpnProvider::elapsedText() {
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(VpnProvider::formatElapsed(seconds), text);
}

void TestVpnProvider::tickAnnouncesOnlyTheTime() {
    Fixture f;
    // Connects before the spies are made, so the signals of the connecting itself are not counted.
    f.connect(server(1, "one.example"));
    QVERIFY(f.provider->connected());
    QSignalSpy time(f.provider.get(), &VpnProvider::elapsedTextChanged);
    std::vector<std::unique_ptr<QSignalSpy>> others;
    // The list needs no named type because the six signals share one signature.
    for (auto notice : {&VpnProvider::stateChanged, &VpnProvider::engineRunningChanged,
                        &VpnProvider::selectedServerChanged, &VpnProvider::splitTunnelChanged,
                        &VpnProvider::currentIpChanged, &VpnProvider::connectedSinceChanged})
        others.push_back(std::make_unique<QSignalSpy>(f.provider.get(), notice));

    // Returns at the first tick; the ten seconds are only the limit for a slow machine.
    QVERIFY(time.wait(10000));

    for (const auto& other : others)
        QCOMPARE(other->size(), 0);
}

void TestVpnProvider::startConnectsWithSavedSplitTunnelling_data() {
    QTest::addColumn<QString>("savedMode");
    QTest::addColumn<QStringList>("savedApps");
    QTest::addColumn<QString>("expectedCall");
    // Without saved settings the mode falls back to allow with an empty list.
    QTest::newRow("nothing saved")
        << QString() << QStringList() << "startVpnMethod allow [] two.example";
    // The applications must reach the engine in the saved order, b before a, and not sorted.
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

    // Taken before the connect, this is the lower bound for the saved start time; the clock after
    // the connect gives the upper one.
    const QDateTime before = QDateTime::currentDateTime();
    f.connect(server(2, "two.example"));

    QCOMPARE(f.states, (QList<State>{State::preparing, State::connecting, State::connected}));
    // Exactly one question follows the start, because the first answer is already yes.
    QCOMPARE(f.engine.calls, (QStringList{expectedCall, "getVpnRunning"}));
    QVERIFY(f.provider->engineRunning());
    QCOMPARE(f.provider->selectedServer()->id, 2);
    QCOMPARE(f.provider->currentIp(), QStringLiteral("two.example"));
    QCOMPARE(f.provider->elapsedText(), QStringLiteral("00:00"));
    // The match relies on compact JSON, with no space after the colon.
    QVERIFY(f.engine.lastConfiguration.contains("\"address\":\"two.example\""));

    QCOMPARE(f.preferences.getBool("vpn_running"), true);
    QCOMPARE(f.preferences.getInt("vpn_server_id"), qint64(2));
    QCOMPARE(f.preferences.getString("vpn_ip"), QStringLiteral("two.example"));
    // A missing value becomes 0 and fails the lower bound, so this also checks that the key was
    // written.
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

    // A failed start cleans up with safeStopDesktop, while a stop asked for by the user goes
    // through safeStopWindows or stopNoAnVPN.
    const QStringList cleanup{"safeStopDesktop two.example"};
    QStringList neverConfirmed{"startVpnMethod allow [] two.example"};
    // The start gives up after 25 unconfirmed questions; a change to that number in the provider
    // has to be matched here.
    for (int i = 0; i < 25; ++i)
        neverConfirmed << "getVpnRunning";

    // A null QString leaves the preference unset, while the next row stores an empty one. Both end
    // the same way: the only engine call is the clean-up.
    QTest::newRow("no client uuid") << QString() << QString() << true << QString() << cleanup
                                    << "Exception in start vpn: Exception: No active VPN client "
                                       "UUID found";
    QTest::newRow("empty client uuid")
        << "" << QString() << true << QString() << cleanup
        << "Exception in start vpn: Exception: No active VPN client UUID found";
    // A refused start is not followed by any running question, only by the clean-up.
    QTest::newRow("engine start refused")
        << "uuid"
        << "helper start failed (exit=5, timeout=false)" << true << QString()
        << QStringList{"startVpnMethod allow [] two.example", "safeStopDesktop two.example"}
        << "Exception in start vpn: Exception: helper start failed (exit=5, timeout=false)";
    // Running out of questions is not an exception, so no failure line is expected.
    QTest::newRow("never confirmed")
        << "uuid" << QString() << false << QString() << neverConfirmed + cleanup << QString();
    // The clean-up fails, that failure is handled as an exception of the start, and the clean-up
    // is tried once more: 1 start + 25 questions + 2 clean-ups = 28 calls. Only one line is
    // logged, and nothing is thrown to the caller.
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
    // No answers are queued in this test, so this value answers each running question.
    f.engine.runningOtherwise = confirms;

    awaitTask(f.provider->startVpn(std::nullopt, server(2, "two.example")));

    QCOMPARE(f.provider->state(), State::error);
    // Only the first state is fixed, since some rows fail before connecting and others after it.
    QCOMPARE(f.states.first(), State::preparing);
    QCOMPARE(f.engine.calls, calls);
    QVERIFY(!f.provider->engineRunning());
    QVERIFY(!f.provider->connectedSince().isValid());
    QVERIFY(!f.hasSavedState());
    // Leaves out other debug output, such as the line that announces the start.
    const QStringList failures = debugLines.filter("Exception in start vpn");
    QCOMPARE(failures, debugLine.isEmpty() ? QStringList() : QStringList{debugLine});
}

void TestVpnProvider::startIsIgnoredWhileBusyOrRunning() {
    Fixture f;
    f.allowClientUuid();
    f.engine.runningAnswers = {true};

    // A second start while the first is still preparing is dropped without a trace.
    f.holdFrames = true;
    // The call returns at the held frame wait, so the state is already preparing while the task is
    // unfinished.
    QCoro::Task<> first = f.provider->startVpn(std::nullopt, server(1, "one.example"));
    QCOMPARE(f.provider->state(), State::preparing);
    // Completes although the first start is still held, which shows that it is dropped and not
    // queued behind it.
    awaitTask(f.provider->startVpn(std::nullopt, server(2, "two.example")));
    f.holdFrames = false;
    awaitTask(std::move(first));
    QCOMPARE(debugLines.count("startVpn fired"), 1);
    // The dropped start must not have changed the selection to server 2 either.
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
    // Null means that no connect takes place, so stopVpn runs with nothing selected and must still
    // go through the engine. The empty string above connects to a server that has no host.
    QTest::newRow("no server") << QString() << "stopNoAnVPN";
}

void TestVpnProvider::stopChoosesTheSequenceByHost() {
    QFETCH(QString, host);
    QFETCH(QString, call);
    Fixture f;
    if (!host.isNull())
        f.connect(server(1, host));
    // Drops what connecting recorded, leaving only the stop to compare.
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

    // The failure has to reach the caller as well as the state.
    QVERIFY_THROWS_EXCEPTION(Failure, awaitTask(f.provider->stopVpn()));

    QCOMPARE(f.provider->state(), State::error);
    // The tunnel may still be up after a failed stop, so the running flag, start time and saved
    // state must stay; clearing them would show a live tunnel as gone.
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
    // Keeps the engine's stop unfinished, so the second stop arrives in the middle of the first.
    f.engine.holdStops = true;
    QCoro::Task<> first = f.provider->stopVpn();
    QCOMPARE(f.provider->state(), State::disconnecting);

    awaitTask(f.provider->stopVpn());
    // The second call returned without sending another stop to the engine.
    QCOMPARE(f.engine.calls.count("safeStopWindows one.example"), 1);

    f.engine.holdStops = false;
    awaitTask(std::move(first));
    QCOMPARE(f.provider->state(), State::idle);
}

// The watchdog stays off after a stop until start-up turns it on again.
void TestVpnProvider::stopEndsTheInternetWatchdog() {
    // Without a platform backend for QNetworkInformation there is nothing for the watchdog to
    // listen to, so the test has no meaning on such a machine.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        QSKIP("no connectivity monitor on this machine");
    Fixture f;
    f.connect(server(1, "one.example"));
    f.provider->startInternetWatchdog(std::nullopt);
    // Confirms that it was on; otherwise the last check would pass even if stopVpn did nothing
    // about it.
    QVERIFY(f.provider->internetWatchdogListening());

    awaitTask(f.provider->stopVpn());

    QVERIFY(!f.provider->internetWatchdogListening());
}

void TestVpnProvider::restoreTakesOverARunningTunnel() {
    Fixture f;
    // 3665 seconds are 61 minutes and 5 seconds. The extra 100 ms put the start just past that
    // second, so the text still reads 61:05 if the test needs up to about 900 ms.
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
    // The original start time survives; writing the current time would restart the clock each time
    // the application starts.
    QCOMPARE(f.preferences.getInt("vpn_start_time"), firstConnect.toMSecsSinceEpoch());
    QCOMPARE(f.preferences.getBool("vpn_running"), true);
}

void TestVpnProvider::restoreForgetsAGoneTunnel() {
    Fixture f;
    f.preferences.setBool("vpn_running", true);
    f.preferences.setInt("vpn_start_time", QDateTime::currentMSecsSinceEpoch() - 5000);
    f.preferences.setInt("vpn_server_id", 1);
    f.preferences.setString("vpn_ip", "one.example");
    // The engine is not running and the test sets up no held routing, so all four saved keys are
    // out of date and must go.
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

    // Id 99 is not in the backend's list. The restore must leave the earlier selection alone
    // instead of clearing it.
    f.preferences.setInt("vpn_server_id", 99);
    awaitTask(f.provider->restoreState());
    QCOMPARE(f.provider->selectedServer()->id, 1);
}

void TestVpnProvider::getVpnRunningFollowsTheEngine() {
    Fixture f;
    // One answer for each of the two calls below, in this order.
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
    // Sent right after a start: the connected state must outlast this report, or a new connection
    // would be torn down while it settles.
    Q_EMIT f.engine.vpnStatus(false);
    // Gives a delayed reaction time to show before the state is checked.
    QTest::qWait(5);
    QCOMPARE(f.provider->state(), State::connected);
    // Stays set while the tunnel is held to be up; the lost tunnel below clears it.
    QVERIFY(f.engine.expected);

    // A tunnel taken over at start-up has no grace period: the report ends it, and the
    // kill switch holds while it is brought back (here never: no client identifier).
    Fixture restored;
    restored.provider->startListeningVpnStatus();
    restored.engine.runningOtherwise = true;
    awaitTask(restored.provider->restoreState());
    QVERIFY(restored.engine.expected);
    Q_EMIT restored.engine.vpnStatus(false);
    QTRY_COMPARE(restored.provider->state(), State::reconnecting);
    // The saved state outlives the loss, since the connection is still wanted.
    QVERIFY(restored.hasSavedState());
    QVERIFY(!restored.engine.expected);

    restored.provider->disposeListener();
    // Empties the list so that any reaction to the next report would be recorded, even one that
    // repeats the last state.
    restored.states.clear();
    Q_EMIT restored.engine.vpnStatus(true);
    QTest::qWait(5);
    QVERIFY(restored.states.isEmpty());
}

void TestVpnProvider::lostTunnelKeepsTheBlockUntilItIsBack_data() {
    QTest::addColumn<int>("failingAttempts");
    QTest::newRow("back at the first attempt") << 0;
    QTest::newRow("back after three failed attempts") << 3;
}

void TestVpnProvider::lostTunnelKeepsTheBlockUntilItIsBack() {
    QFETCH(int, failingAttempts);
    Fixture f;
    // A restart needs the client identifier just as a first start does.
    f.allowClientUuid();
    f.restoreRunning();
    QSignalSpy lost(f.provider.get(), &VpnProvider::tunnelLost);
    // The engine refuses this many restarts and then accepts: with 3, the fourth attempt succeeds.
    f.engine.restartFailures = failingAttempts;

    Q_EMIT f.engine.vpnStatus(false);
    // Checked without turning the event loop: the state and the block must be in place by the time
    // the signal returns, so there is no moment that looks connected.
    QCOMPARE(f.provider->state(), State::reconnecting);
    QVERIFY(f.provider->blocked());
    QVERIFY(!f.provider->engineRunning());
    QCOMPARE(f.provider->elapsedText(), QStringLiteral("00:00"));
    if (failingAttempts > 0) {
        // Each failure is told while the next attempt waits; the state stays.
        QTRY_COMPARE(f.provider->failure(), VpnFailure::Unexpected);
        QVERIFY(f.provider->failureDetail().contains(QStringLiteral("restart refused")));
        QCOMPARE(f.provider->state(), State::reconnecting);
    }
    QTRY_COMPARE(f.provider->state(), State::connected);

    // The loss is announced once, not again for each failed attempt.
    QCOMPARE(lost.count(), 1);
    QCOMPARE(f.states, (QList<State>{State::reconnecting, State::connected}));
    // The helper is never told to stop: its routing, the kill switch, stays throughout.
    QCOMPARE(f.callsStartingWith(QStringLiteral("safeStop")), 0);
    QCOMPARE(f.callsStartingWith(QStringLiteral("stopNoAnVPN")), 0);
    // Three refusals and one success make four calls, each with the same mode, applications and
    // host as the lost tunnel.
    QCOMPARE(f.callsStartingWith(QStringLiteral("restartVpnMethod allow [] two.example")),
             failingAttempts + 1);
    // The failure told between attempts must be cleared once the tunnel is back.
    QCOMPARE(f.provider->failure(), VpnFailure::None);
    QVERIFY(f.provider->engineRunning());
    QVERIFY(f.engine.expected);
    QVERIFY(f.hasSavedState());
}

void TestVpnProvider::disconnectWhileReconnectingReleasesTheBlock() {
    Fixture f;
    f.allowClientUuid();
    f.restoreRunning();
    // About a million refusals, more than the test can use up, so the tunnel does not come back by
    // itself.
    f.engine.restartFailures = 1 << 20;
    Q_EMIT f.engine.vpnStatus(false);
    // Waiting for a second attempt makes sure that the retry loop is running when the stop
    // arrives.
    QTRY_VERIFY(f.callsStartingWith(QStringLiteral("restartVpnMethod")) >= 2);

    awaitTask(f.provider->stopVpn());

    QCOMPARE(f.provider->state(), State::idle);
    QCOMPARE(f.provider->failure(), VpnFailure::None);
    // A stop during reconnecting uses the full sequence with the host of the lost tunnel, and runs
    // it once.
    QCOMPARE(f.engine.calls.filter(QStringLiteral("safeStop")),
             QStringList{QStringLiteral("safeStopWindows two.example")});
    QVERIFY(!f.hasSavedState());
    // No attempt follows the user's Disconnect.
    const int attempts = f.callsStartingWith(QStringLiteral("restartVpnMethod"));
    // Longer than the longest pause of 40 ms, so an attempt still waiting on its timer would show
    // up.
    QTest::qWait(100);
    QCOMPARE(f.callsStartingWith(QStringLiteral("restartVpnMethod")), attempts);
}

void TestVpnProvider::routingHeldAtStartUpShowsBlocked_data() {
    QTest::addColumn<qint64>("savedServer");
    QTest::addColumn<bool>("reconnect");
    QTest::addColumn<QString>("call");
    QTest::newRow("reconnect") << qint64(1) << true
                               << QStringLiteral("restartVpnMethod allow [] one.example");
    QTest::newRow("disconnect") << qint64(1) << false
                                << QStringLiteral("safeStopWindows one.example");
    // The saved server is gone from the list: the helper is told the host it holds.
    QTest::newRow("disconnect, server unknown")
        << qint64(99) << false << QStringLiteral("safeStopWindows held.example");
}

void TestVpnProvider::routingHeldAtStartUpShowsBlocked() {
    QFETCH(qint64, savedServer);
    QFETCH(bool, reconnect);
    QFETCH(QString, call);
    Fixture f;
    f.allowClientUuid();
    f.preferences.setInt("vpn_server_id", savedServer);
    f.preferences.setInt("vpn_start_time", QDateTime::currentMSecsSinceEpoch() - 5000);
    // The case between the other two restores: the tunnel is gone but the helper still holds its
    // routing. That must show as blocked, neither idle nor connected, and keep the saved state.
    f.engine.runningOtherwise = false;
    f.engine.routingHeld = true;
    f.engine.routingHost = QStringLiteral("held.example");

    awaitTask(f.provider->restoreState());
    QCOMPARE(f.provider->state(), State::reconnectRequired);
    QCOMPARE(f.provider->stateLabel(), QStringLiteral("Blocked"));
    QVERIFY(f.provider->blocked());
    QVERIFY(!f.provider->reconnecting());
    QVERIFY(f.hasSavedState());
    // The later engine question of the start-up keeps it so.
    awaitTask(f.provider->getVpnRunning());
    QCOMPARE(f.provider->state(), State::reconnectRequired);
    // Both startVpnMethod and restartVpnMethod contain "Method"; the restore must not connect
    // before the user decides.
    QVERIFY(f.engine.calls.filter(QStringLiteral("Method")).isEmpty());

    if (reconnect) {
        // The restart asks the engine for confirmation, which until now answers no.
        f.engine.runningOtherwise = true;
        f.provider->reconnectNow();
        QTRY_COMPARE(f.provider->state(), State::connected);
    } else {
        awaitTask(f.provider->stopVpn());
        QCOMPARE(f.provider->state(), State::idle);
        QVERIFY(!f.hasSavedState());
    }
    // The pattern drops plain questions such as getVpnRunning and leaves starts, restarts and safe
    // stops, of which there must be exactly one.
    QCOMPARE(f.engine.calls.filter(QRegularExpression(QStringLiteral("Method|safeStop"))),
             QStringList{call});
}

// The operator moved server 1: the list shows it, and the next connect dials it, also after
// a restart that finds the choice stored with the old details.
void TestVpnProvider::changedServerDetailsReachTheNextConnect() {
    Fixture f;
    f.connect(server(1, "one.example"));
    // Takes the place of the fixture's list, so the next fetch shows server 1 under a new host,
    // port and flow.
    f.backend.on("GET", "/api/vpn/servers",
                 {200, R"([{"id":1,"host":"moved.example","port":8443,"flow":"xtls-rprx-vision"},
                           {"id":2,"host":"two.example","port":443}])"});

    awaitTask(f.provider->getServers());
    // The selection is matched by id and takes the new details even while the tunnel runs on the
    // old ones.
    QCOMPARE(f.provider->selectedServer()->host, QStringLiteral("moved.example"));
    QVERIFY(debugLines.contains(QStringLiteral(
        "Server 1 changed its connection details (one.example:443 -> moved.example:8443); the "
        "running tunnel keeps the old ones, the next connect uses the new")));
    awaitTask(f.provider->stopVpn());
    f.engine.calls.clear();
    // Queues another yes, since the first connect used up the one set before.
    f.engine.runningAnswers = {true};
    awaitTask(f.provider->startVpn(std::nullopt, *f.provider->selectedServer()));
    QCOMPARE(f.engine.calls.filter(QStringLiteral("startVpnMethod")),
             QStringList{QStringLiteral("startVpnMethod allow [] moved.example")});
    // The configuration must carry the new port and flow too, not only the new host.
    QVERIFY(f.engine.lastConfiguration.contains(QStringLiteral("\"port\":8443")));
    QVERIFY(f.engine.lastConfiguration.contains(QStringLiteral("xtls-rprx-vision")));
    awaitTask(f.provider->stopVpn());

    // The choice as an older run stored it; the list it cached is newer.
    awaitTask(f.provider->saveServer(server(1, "one.example")));
    awaitTask(f.provider->loadServer());
    QCOMPARE(f.provider->selectedServer()->host, QStringLiteral("moved.example"));
    QCOMPARE(f.provider->selectedServer()->port, 8443);
}

void TestVpnProvider::wakeUpAndNetworkReturnRenewTheTunnel_data() {
    QTest::addColumn<bool>("wakeUp");
    QTest::newRow("resumed from sleep") << true;
    QTest::newRow("network returned") << false;
}

void TestVpnProvider::wakeUpAndNetworkReturnRenewTheTunnel() {
    QFETCH(bool, wakeUp);
    Fixture f;
    f.allowClientUuid();
    f.restoreRunning();
    QSignalSpy lost(f.provider.get(), &VpnProvider::tunnelLost);
    // Both events go through the same checks, because a wake-up and a returning network must renew
    // the tunnel in the same way.
    auto renew = [&] {
        if (wakeUp)
            f.provider->resumedFromSleep();
        else
            f.provider->networkReturned();
    };

    // Connected: the core starts again under the kill switch, at once.
    renew();
    QTRY_COMPARE(f.provider->state(), State::connected);
    // The state was connected before the renewal too, so only this recorded pair shows that a
    // round trip took place.
    QCOMPARE(f.states, (QList<State>{State::reconnecting, State::connected}));
    QCOMPARE(f.engine.calls.filter(QRegularExpression(QStringLiteral("Method|safeStop"))),
             QStringList{QStringLiteral("restartVpnMethod allow [] two.example")});
    // A renewal on purpose is not a loss and must not be announced as one.
    QCOMPARE(lost.count(), 0);

    // Reconnecting with a long pause ahead: the attempt comes now.
    Fixture waiting;
    waiting.allowClientUuid();
    waiting.preferences.setInt("vpn_server_id", 1);
    // Held routing without a running engine puts this provider into the blocked state, from which
    // the same events must start an attempt without reconnectNow being called.
    waiting.engine.routingHeld = true;
    awaitTask(waiting.provider->restoreState());
    QCOMPARE(waiting.provider->state(), State::reconnectRequired);
    waiting.engine.runningOtherwise = true;
    if (wakeUp)
        waiting.provider->resumedFromSleep();
    else
        waiting.provider->networkReturned();
    QTRY_COMPARE(waiting.provider->state(), State::connected);

    // Nothing to renew while disconnected.
    Fixture idle;
    idle.provider->resumedFromSleep();
    idle.provider->networkReturned();
    // Twice the first reconnect delay of 10 ms, enough for an unwanted attempt to reach the
    // engine.
    QTest::qWait(20);
    QCOMPARE(idle.provider->state(), State::idle);
    QVERIFY(idle.engine.calls.isEmpty());
}

// Only a QCoreApplication is created, so the provider has to work without a GUI; its event loop
// runs the timers and coroutines used above.
QTEST_GUILESS_MAIN(TestVpnProvider)
#include "tst_vpn_provider.moc"
