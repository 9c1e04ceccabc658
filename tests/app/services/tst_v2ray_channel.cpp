/*
 * Drives V2RayChannel against a native side under the test's control and checks in which order it
 * starts and stops the core and the helper, and how it reads the helper's answers. Most channel
 * cases script the helper's replies in a NativeHostFixture, which also records the requests, so a
 * script has to follow the order stop, start and then whatever comes next. The last two cases
 * answer the calls with handlers of their own, to see time-outs and to count status checks.
 * Failures are compared as printed text, and short timings keep the polling from slowing the run.
 */
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>

#include "app/model/vpn_server.h"
#include "app/providers/xray_config_builder.h"
#include "app/services/v2ray_channel.h"
#include "channel/method_channel.h"
#include "host/native/worker_messenger.h"
#include "tests/support/await_task.h"
#include "tests/support/native_host_fixture.h"

using namespace vesk;
using channel::EncodableList;
using channel::EncodableMap;
using channel::EncodableValue;
using testing::awaitTask;
using Requests = std::vector<std::string>;

// Lets the expected requests travel through the test table.
Q_DECLARE_METATYPE(Requests)

namespace {

const QString kHost = QStringLiteral("srv.example");

// A minimal server whose host equals kHost. The connect case looks for this address in the
// configuration that reached the host.
QString configuration() {
    return buildWindowsXrayConfig(
        VpnServer::fromJson(Json{{"id", 1}, {"host", "srv.example"}, {"port", 443}}), std::nullopt);
}

// Fields not set here keep their defaults. The polls are shortened and the pause after a stop is
// dropped.
V2RayChannelTimings fastTimings() {
    V2RayChannelTimings timings;
    timings.lockPoll = std::chrono::milliseconds(5);
    timings.enginePoll = std::chrono::milliseconds(20);
    timings.stopSettle = std::chrono::milliseconds(0);
    return timings;
}

// Runs the task to its end and returns the text of its failure. An empty string means success,
// which is why rows that expect no failure hold an empty QString.
QString failureOf(QCoro::Task<> task) {
    try {
        awaitTask(std::move(task));
    } catch (...) {
        // Has to be called inside the handler: it takes no argument and so depends on the
        // exception being handled.
        return currentFailureText();
    }
    return {};
}

// Signal 0 delivers nothing and just checks that the process exists. The test for a positive id
// matters because kill treats 0 and negative numbers as process groups. A child that has ended but
// was not yet waited for still counts as alive.
bool processAlive(int64_t id) {
    return id > 0 && ::kill(pid_t(id), 0) == 0;
}

}  // namespace

class TestV2RayChannel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void helperResultFromMap();
    void helperResultRefusesANonNumericExitCode();

    void connectSequence_data();
    void connectSequence();
    void restartKeepsTheHelpersRouting_data();
    void restartKeepsTheHelpersRouting();
    void emptyHostFailsInTheHost();
    void disconnectStopsTheHelperBeforeTheCore();
    void disconnectWaitsForARunningConnect();
    void helperTimeoutsReachTheHost();
    void watchReportsAnExpectedEngineFoundStopped();
};

// Shows how missing or oddly typed fields are read. A missing exit code becomes -1 and 7.9 is cut
// to 7. The text "true" and the number 1 do not count as true. A message of 42 is printed as text,
// a null message as "null" and a missing one as nothing.
void TestV2RayChannel::helperResultFromMap() {
    // Channel maps cannot travel through a QTest data table, so the table is local.
    const std::vector<std::pair<EncodableMap, QString>> cases{
        {EncodableMap{{"ok", true},
                      {"exitCode", int32_t{0}},
                      {"timedOut", false},
                      {"message", "ok=true;exitCode=0;"}},
         "HelperResult(ok: true, exitCode: 0, timedOut: false, message: ok=true;exitCode=0;)"},
        {EncodableMap{}, "HelperResult(ok: false, exitCode: -1, timedOut: false, message: )"},
        {EncodableMap{{"ok", "true"}, {"timedOut", int32_t{1}}, {"message", int64_t{42}}},
         "HelperResult(ok: false, exitCode: -1, timedOut: false, message: 42)"},
        {EncodableMap{{"exitCode", 7.9}, {"timedOut", true}, {"message", EncodableValue()}},
         "HelperResult(ok: false, exitCode: 7, timedOut: true, message: null)"},
        {EncodableMap{{"exitCode", int64_t{-2}}},
         "HelperResult(ok: false, exitCode: -2, timedOut: false, message: )"},
    };
    for (const auto& [map, printed] : cases)
        QCOMPARE(HelperResult::fromMap(map).toString(), printed);
}

// A wrong type is forgiven for the flags, but an exit code given as text raises, even when it
// reads as a number.
void TestV2RayChannel::helperResultRefusesANonNumericExitCode() {
    QVERIFY_THROWS_EXCEPTION(Failure, HelperResult::fromMap(EncodableMap{{"exitCode", "7"}}));
}

void TestV2RayChannel::connectSequence_data() {
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<Requests>("requests");
    QTest::addColumn<bool>("coreRunsAfter");

    // The usual connect: the helper is first told to stop, which clears what an earlier run may
    // have left, and then to start.
    const Requests stopStart{"stop srv.example", "start srv.example"};
    // One reply serves both requests here, so a script may be shorter than the list of requests.
    QTest::newRow("helper accepts")
        << QStringList{"text:ok=true;exitCode=0;"} << QString() << stopStart << true;
    // Exit code 7 on the stop before a start is no failure, although the reply carries no ok=true.
    QTest::newRow("nothing to stop before start")
        << QStringList{"text:exitCode=7;", "text:ok=true;exitCode=0;"} << QString() << stopStart
        << true;
    // 71 is let through just like 7, while the 3 in the next row is refused.
    QTest::newRow("exit 71 before start passes as exit=7")
        << QStringList{"text:exitCode=71;", "text:ok=true;exitCode=0;"} << QString() << stopStart
        << true;
    // A refused stop ends the connect: the helper is never asked to start and no core is left
    // running.
    QTest::newRow("pre-start stop refused")
        << QStringList{"text:exitCode=3;"}
        << "Exception: pre-start helper stop failed (exit=3, timeout=false)"
        << Requests{"stop srv.example"} << false;
    // The rollback's stop fails as well, with 9, but the reported failure must remain the start's
    // 5.
    QTest::newRow("helper refuses start: rolled back")
        << QStringList{"text:exitCode=0;", "text:ok=false;exitCode=5;", "text:exitCode=9;"}
        << "Exception: helper start failed (exit=5, timeout=false)"
        << Requests{"stop srv.example", "start srv.example", "stop srv.example"} << false;
    // With an empty script no request is recorded, and the failure carries -1, the exit code used
    // when there is none.
    QTest::newRow("service not installed")
        << QStringList{} << "Exception: pre-start helper stop failed (exit=-1, timeout=false)"
        << Requests{} << false;
}

void TestV2RayChannel::connectSequence() {
    QFETCH(QStringList, replies);
    QFETCH(QString, failure);
    QFETCH(Requests, requests);
    QFETCH(bool, coreRunsAfter);
    std::vector<std::string> scripted;
    for (const QString& reply : replies)
        scripted.push_back(reply.toStdString());
    testing::NativeHostFixture host(scripted);
    V2RayChannel channel(host.messenger, fastTimings());

    QCOMPARE(failureOf(channel.startVpnMethod(configuration(), {}, "allow", kHost)), failure);

    QCOMPARE(host.helperRequests(), requests);
    // False covers two paths: the core was not started, or it was started and then rolled back.
    QCOMPARE(awaitTask(channel.getVpnRunning()), coreRunsAfter);
    // The configuration is looked at just for a core that still runs.
    if (coreRunsAfter) {
        QVERIFY(
            QString::fromStdString(host.runtimeConfig()).contains("\"address\":\"srv.example\""));
    }
}

void TestV2RayChannel::restartKeepsTheHelpersRouting_data() {
    QTest::addColumn<QString>("startReply");
    QTest::addColumn<QString>("failure");
    QTest::newRow("helper accepts") << "text:ok=true;exitCode=0;" << QString();
    QTest::newRow("helper refuses: nothing undone")
        << "text:ok=false;exitCode=3;"
        << "Exception: helper start failed (exit=3, timeout=false)";
}

// A lost tunnel comes back under the kill switch: the core goes and comes, the helper hears
// "start" again and never "stop", also when it refuses.
void TestV2RayChannel::restartKeepsTheHelpersRouting() {
    QFETCH(QString, startReply);
    QFETCH(QString, failure);
    // The replies answer, in order, the stop before the first start, the first start, and the
    // start asked for by the restart.
    testing::NativeHostFixture host(
        {"text:exitCode=0;", "text:ok=true;exitCode=0;", startReply.toStdString()});
    V2RayChannel channel(host.messenger, fastTimings());
    awaitTask(channel.startVpnMethod(configuration(), {}, "allow", kHost));
    // Taken before the restart, since the new core brings a process id of its own. The call to
    // value() throws if no core was recorded.
    const int64_t firstCore = host.coreRecord().value().processId;
    TunnelHold hold = awaitTask(channel.getTunnelHold());
    QVERIFY(hold.running);
    QVERIFY(hold.routingHeld);
    QCOMPARE(hold.routingHost, kHost);

    QCOMPARE(failureOf(channel.restartVpnMethod(configuration(), {}, "allow", kHost)), failure);

    QCOMPARE(host.helperRequests(),
             (Requests{"stop srv.example", "start srv.example", "start srv.example"}));
    // The first core must be gone in both rows, also when the helper then refuses.
    QVERIFY(!processAlive(firstCore));
    hold = awaitTask(channel.getTunnelHold());
    // When the helper refuses, the new core does not stay up, so the tunnel is down while the
    // routing is still held.
    QCOMPARE(hold.running, failure.isEmpty());
    // The routing of the first start is still in place for the host either way.
    QVERIFY(hold.routingHeld);
    QCOMPARE(hold.routingHost, kHost);
}

// The error has to come back from the host as a PlatformException, for a connect as well as a
// disconnect, and the helper must not hear of either.
void TestV2RayChannel::emptyHostFailsInTheHost() {
    testing::NativeHostFixture host({"text:ok=true;exitCode=0;"});
    V2RayChannel channel(host.messenger, fastTimings());
    QCOMPARE(failureOf(channel.startVpnMethod(configuration(), {}, "allow", QString())),
             QStringLiteral("PlatformException(HELPER_FAILED, Missing serverHost, null, null)"));
    QCOMPARE(failureOf(channel.safeStopWindows(QString())),
             QStringLiteral("PlatformException(HELPER_FAILED, Missing serverHost, null, null)"));
    QVERIFY(host.helperRequests().empty());
}

void TestV2RayChannel::disconnectStopsTheHelperBeforeTheCore() {
    // The third reply is a slow one. It opens a window in which the helper is still stopping and
    // the core can be examined.
    testing::NativeHostFixture host(
        {"text:exitCode=0;", "text:ok=true;exitCode=0;", "slow:400:ok=true;exitCode=0;"});
    V2RayChannel channel(host.messenger, fastTimings());
    awaitTask(channel.startVpnMethod(configuration(), {}, "allow", kHost));
    const int64_t core = host.coreRecord().value().processId;

    // The task is started but not awaited yet, so the case can look at the state halfway through
    // the disconnect.
    QCoro::Task<> disconnect = channel.safeStopWindows(kHost);
    // The third request shows that the helper has been asked to stop, while its slow reply is
    // still outstanding.
    QVERIFY(testing::WaitUntil([&] { return host.helperRequests().size() == 3; }));
    QVERIFY2(processAlive(core), "the core must still run while the helper stops");

    awaitTask(std::move(disconnect));
    QCOMPARE(host.helperRequests().back(), std::string("stop srv.example"));
    QVERIFY(!awaitTask(channel.getVpnRunning()));
    // The host must also have dropped its record of the core, not just report it as stopped.
    QVERIFY(!host.coreRecord());
}

void TestV2RayChannel::disconnectWaitsForARunningConnect() {
    testing::NativeHostFixture host(
        {"text:exitCode=0;", "slow:300:ok=true;exitCode=0;", "text:ok=true;exitCode=0;"});
    V2RayChannel channel(host.messenger, fastTimings());

    QCoro::Task<> connect = channel.startVpnMethod(configuration(), {}, "allow", kHost);
    // Asked for while the connect is still under way; the slow reply to the helper's start makes
    // the overlap certain. If the disconnect overtook the connect, its stop would come before the
    // start and the core would be left running.
    QCoro::Task<> disconnect = channel.safeStopWindows(kHost);
    // Awaited before the connect on purpose: the disconnect must finish by waiting for the connect
    // inside the channel, without the order of these two lines helping.
    awaitTask(std::move(disconnect));
    awaitTask(std::move(connect));

    // The disconnect's stop came only once the connect had its helper start answered.
    QCOMPARE(host.helperRequests(),
             (Requests{"stop srv.example", "start srv.example", "stop srv.example"}));
    QVERIFY(!awaitTask(channel.getVpnRunning()));
}

// Each helper action carries its own time-out to the host: 8 s for the stop before a start,
// 30 s for the start, 20 s for the rollback's stop and for a disconnect.
void TestV2RayChannel::helperTimeoutsReachTheHost() {
    host::WorkerMessenger messenger;
    channel::MethodChannel native(messenger, "v2ray");
    // The handler may run on a different thread from the case, so both take this lock around the
    // shared list and flag.
    std::mutex guard;
    std::vector<std::string> helperCalls;
    bool running = false;
    native.SetMethodCallHandler([&](const channel::MethodCall& call) {
        std::lock_guard<std::mutex> lock(guard);
        // These two methods act on the core, so they just flip the flag. What remains after
        // isRunning is a call to the helper, whose action and time-out are in its argument map.
        if (call.method == "start" || call.method == "stop") {
            running = call.method == "start";
            return channel::MethodResult::Success(true);
        }
        if (call.method == "isRunning")
            return channel::MethodResult::Success(running);
        const auto& arguments = std::get<EncodableMap>(call.arguments);
        const std::string action = std::get<std::string>(arguments.at("action"));
        // The time-out travels as text, not as a number; another type would make std::get throw.
        helperCalls.push_back(action + " " + std::get<std::string>(arguments.at("timeoutMs")));
        // The start is refused, so that the rollback's stop is asked for too.
        return channel::MethodResult::Success(EncodableMap{
            {"ok", action == "stop"}, {"exitCode", int32_t{action == "stop" ? 0 : 5}}});
    });
    V2RayChannel channel(messenger, fastTimings());

    QCOMPARE(failureOf(channel.startVpnMethod(configuration(), {}, "allow", kHost)),
             "Exception: helper start failed (exit=5, timeout=false)");
    awaitTask(channel.safeStopWindows(kHost));

    std::lock_guard<std::mutex> lock(guard);
    // The third entry is the rollback and the fourth the disconnect. The helper is asked to stop
    // again even though the connect had already failed.
    QCOMPARE(helperCalls, (Requests{"stop 8000", "start 30000", "stop 20000", "stop 20000"}));
}

// The watch asks the host's silent status, only while the engine is expected and somebody
// listens, and never believes a check that overlapped a connect or disconnect.
void TestV2RayChannel::watchReportsAnExpectedEngineFoundStopped() {
    host::WorkerMessenger messenger;
    channel::MethodChannel native(messenger, "v2ray");
    // Atomic, because the case changes it while the handler may be reading it.
    std::atomic<bool> running{true};
    std::atomic<int> checks{0};
    native.SetMethodCallHandler([&](const channel::MethodCall& call) {
        if (call.method == "status") {
            // Counts the watch's own question apart from isRunning, so other queries do not
            // disturb the count.
            ++checks;
            return channel::MethodResult::Success(running.load());
        }
        if (call.method == "isRunning")
            return channel::MethodResult::Success(running.load());
        if (call.method == "stop")
            return channel::MethodResult::Success(true);
        // The helper's stop takes a while, so that checks fall due while it runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return channel::MethodResult::Success(EncodableMap{{"ok", true}, {"exitCode", 0}});
    });
    V2RayChannelTimings timings = fastTimings();
    // At 20 ms, each wait of 100 ms below spans about five checks, enough for an unwanted one to
    // show.
    timings.engineWatch = std::chrono::milliseconds(20);
    V2RayChannel channel(messenger, timings);

    // Expected but nobody listening, or listened to but not expected: no checks at all.
    channel.setEngineExpected(true);
    QTest::qWait(100);
    QCOMPARE(checks.load(), 0);
    channel.setEngineExpected(false);
    // The spy is the listener: while it is connected to the signal, somebody counts as listening.
    auto reports = std::make_unique<QSignalSpy>(&channel, &VpnEngineClient::vpnStatus);
    QTest::qWait(100);
    QCOMPARE(checks.load(), 0);

    channel.setEngineExpected(true);
    // Two checks that find the engine running must bring no report, so a healthy state stays
    // quiet.
    QTRY_VERIFY(checks.load() >= 2);
    QVERIFY(reports->isEmpty());

    // A disconnect under way stops the engine itself: that is no report.
    running = false;
    // The engine already answers as stopped while the helper's stop takes 300 ms, long enough for
    // some fifteen checks to fall due. If one of them were believed, the spy would hold a report.
    awaitTask(channel.safeStopWindows(kHost));
    QVERIFY(reports->isEmpty());
    channel.setEngineExpected(false);
    // Counted after the expectation is withdrawn, so a later rise can come just from a check
    // already on its way.
    const int afterStop = checks.load();
    QTest::qWait(100);
    QVERIFY(checks.load() <= afterStop + 1);  // one may have been on its way
    QVERIFY(reports->isEmpty());

    // An engine that ends on its own is reported, at every check until the expectation goes.
    channel.setEngineExpected(true);
    // Waiting for two reports proves that the watch goes on after the first one.
    QTRY_VERIFY(reports->size() >= 2);
    QCOMPARE(reports->first().first().toBool(), false);
    // Destroying the spy removes the last listener. The expectation still stands, so this shows
    // that the lack of a listener alone ends the checks.
    reports.reset();
    const int unheard = checks.load();
    QTest::qWait(100);
    QVERIFY(checks.load() <= unheard + 1);
}

QTEST_GUILESS_MAIN(TestV2RayChannel)
#include "tst_v2ray_channel.moc"
