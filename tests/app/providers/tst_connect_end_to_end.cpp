// A connect and a disconnect through everything real: the state machine, the engine client,
// the messenger, the host's handlers, the stand-in tunnel core and the stand-in helper service.
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "app/providers/vpn_provider.h"
#include "app/services/preferences_store.h"
#include "app/services/secure_store.h"
#include "app/services/v2ray_channel.h"
#include "tests/support/await_task.h"
#include "tests/support/native_host_fixture.h"

using namespace vesk;
using testing::awaitTask;
using Requests = std::vector<std::string>;

namespace {

// Members are built in declaration order and torn down in reverse. The host comes first because
// the engine is built on its messenger; the provider comes last because it works with the stores,
// the network manager and the engine above it. Moving it up would let it outlive what it was
// given.
struct Connection {
    explicit Connection(std::vector<std::string> serviceReplies)
        : host(std::move(serviceReplies)), engine(host.messenger, engineTimings()) {
        // Differs from the user's "account-uuid", so the check on the written configuration can
        // tell which of the two ids reached the core.
        preferences.setString("device_xray_client_uuid", "device-client-uuid");
        VpnProviderTimings timings;
        timings.confirmPollInterval = std::chrono::milliseconds(20);
        timings.settleDelay = std::chrono::milliseconds(0);
        AppEnvironment environment{&preferences, &secureStore, &network, &host.messenger, {}};
        provider = std::make_unique<VpnProvider>(environment, engine, timings);
    }

    // Static because the initialiser list calls it to build the engine, before the constructor
    // body runs; it needs no member.
    static V2RayChannelTimings engineTimings() {
        V2RayChannelTimings timings;
        timings.lockPoll = std::chrono::milliseconds(5);
        timings.enginePoll = std::chrono::milliseconds(20);
        timings.stopSettle = std::chrono::milliseconds(0);
        return timings;
    }

    static VpnServer server() {
        return VpnServer::fromJson(Json{{"id", 7},
                                        {"host", "edge.example"},
                                        {"port", 443},
                                        {"security", "reality"},
                                        {"sni", "www.example.com"}});
    }

    User user() const {
        return User::fromJson(
            Json{{"id", 1}, {"uuid", "account-uuid"}, {"email", "a@example.com"}});
    }

    testing::NativeHostFixture host;
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath("preferences.ini")};
    SecureStore secureStore{dir.filePath("secure")};
    QNetworkAccessManager network;
    V2RayChannel engine;
    std::unique_ptr<VpnProvider> provider;
};

// Signal 0 delivers nothing and just asks whether the process can be signalled. The id > 0 test
// comes first because kill() takes 0 and negative ids as process groups, which could make a
// missing id look alive.
bool processAlive(int64_t id) {
    return id > 0 && ::kill(pid_t(id), 0) == 0;
}

}  // namespace

class TestConnectEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void connectReachesConnected();
    void helperRefusalRollsBack();
    void disconnectStopsTheHelperBeforeTheCore();
};

void TestConnectEndToEnd::connectReachesConnected() {
    // The stop that precedes a start is answered with exitCode=7 and the connect still has to
    // succeed, so a non-zero exit code at that point does not end it.
    Connection c({"text:exitCode=7;", "text:ok=true;exitCode=0;"});
    c.preferences.setString("apps_filter_mode", "disallow");
    c.preferences.setStringList("selected_apps", {"/usr/bin/curl"});

    awaitTask(c.provider->startVpn(c.user(), Connection::server()));

    QCOMPARE(c.provider->state(), VpnViewState::connected);
    QCOMPARE(c.host.helperRequests(), (Requests{"stop edge.example", "start edge.example"}));
    const QString written = QString::fromStdString(c.host.runtimeConfig());
    QVERIFY(written.contains("\"address\":\"edge.example\""));
    QVERIFY(written.contains("\"id\":\"account-uuid\""));
    QVERIFY(written.contains("/usr/bin/curl"));  // the split-tunnelling rule reached the core
    QVERIFY(processAlive(c.host.coreRecord().value().processId));
    QCOMPARE(c.preferences.getInt("vpn_server_id"), qint64(7));
}

void TestConnectEndToEnd::helperRefusalRollsBack() {
    // The second reply refuses the start. Four requests are expected against three replies, so the
    // last stop has no entry of its own in this list, and the outcome must still be the error
    // state.
    Connection c({"text:exitCode=0;", "text:ok=false;exitCode=5;", "text:exitCode=0;"});

    awaitTask(c.provider->startVpn(c.user(), Connection::server()));

    QCOMPARE(c.provider->state(), VpnViewState::error);
    // Rollback stop, then the state machine's own clean-up stop.
    QCOMPARE(c.host.helperRequests(), (Requests{"stop edge.example", "start edge.example",
                                                "stop edge.example", "stop edge.example"}));
    QVERIFY(!c.host.coreRecord());
    QVERIFY(!awaitTask(c.engine.getVpnRunning()));
    QVERIFY(!c.preferences.getInt("vpn_server_id"));
}

void TestConnectEndToEnd::disconnectStopsTheHelperBeforeTheCore() {
    Connection c({"text:exitCode=0;", "text:ok=true;exitCode=0;", "slow:400:ok=true;exitCode=0;"});
    awaitTask(c.provider->startVpn(c.user(), Connection::server()));
    // Read before the stop, because the core's record is gone once the disconnect has ended.
    const int64_t core = c.host.coreRecord().value().processId;

    // A QCoro task starts running when called and returns at its first suspension, so the state
    // has already changed here although nothing has been awaited.
    QCoro::Task<> disconnect = c.provider->stopVpn();
    QCOMPARE(c.provider->state(), VpnViewState::disconnecting);
    // The connect made two requests, so the third is this disconnect's stop. Its reply is the slow
    // one, which leaves time to look at the core while the helper is still busy.
    QVERIFY(testing::WaitUntil([&] { return c.host.helperRequests().size() == 3; }));
    QVERIFY2(processAlive(core), "the core must still run while the helper stops");

    awaitTask(std::move(disconnect));
    QCOMPARE(c.provider->state(), VpnViewState::idle);
    QCOMPARE(c.host.helperRequests().back(), std::string("stop edge.example"));
    QVERIFY(!c.host.coreRecord());
    QVERIFY(!c.preferences.getInt("vpn_server_id"));
}

QTEST_GUILESS_MAIN(TestConnectEndToEnd)
#include "tst_connect_end_to_end.moc"
