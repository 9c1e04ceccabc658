/*
 * Exercises how a VpnProvider fetches and caches its server list, restores and changes the chosen
 * server, and measures latency. A Fixture joins the provider to real stores, a local HTTP backend
 * and a scripted engine, and records each change of state as text. A test seeds the stores and the
 * answers first, then awaits a provider call, and finally compares the selection, the stored
 * choice, the cache, the states passed through and the engine calls. The two setup helpers,
 * select() and connect(), clear what they recorded, so the comparisons cover the call under test
 * alone.
 */
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

#include "app/providers/vpn_provider.h"
#include "app/services/api_service.h"
#include "tests/app/services/backend_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/scripted_engine_client.h"
#include "tests/support/tcp_probe_targets.h"

using namespace vesk;
using testing::awaitTask;
using State = VpnViewState;
using Ids = QList<qint64>;

namespace {

// States compared by their text form, which QTest can print.
QStringList names(std::initializer_list<State> states) {
    // Uses the same textForm as Fixture::states, so an expected list and the recorded one compare
    // element by element.
    QStringList texts;
    for (const State state : states)
        texts << textForm(state);
    return texts;
}

// Stands for "no server" in selectedId() and storedChoiceId(). The servers in these tests have
// positive ids, so the two cannot be confused.
constexpr qint64 kNone = -1;

// One text serves three places: an element of a backend answer, an element of the cached list, and
// the stored choice.
std::string serverJson(qint64 id, const std::string& host, int port = 443) {
    return Json{{"id", id}, {"host", host}, {"port", port}}.dump();
}

// The server catalogue of one provider over real stores, a local backend (or none: a port that
// refuses) and a scripted engine.
struct Fixture {
    // The provider is declared after the backend and the engine it is given, so it is destroyed
    // before them.
    testing::BackendFixture backend;
    testing::RefusingPort closedBackend;
    testing::ScriptedEngineClient engine;
    std::unique_ptr<VpnProvider> provider;
    // Every change of state, as text.
    QStringList states;
    // Begins as idle, so a signal sent while the provider is still idle records nothing.
    State lastState = State::idle;

    // An unreachable backend is a changed base address, set before the provider is built. The
    // fixture's own server still runs but receives nothing, so its request count stays 0 in those
    // rows.
    explicit Fixture(bool backendReachable = true) {
        AppEnvironment environment = backend.environment();
        if (!backendReachable)
            environment.apiBaseUrl =
                QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedBackend.port()));
        VpnProviderTimings timings;
        timings.confirmPollInterval = std::chrono::milliseconds(1);
        timings.settleDelay = std::chrono::milliseconds(0);
        // Ends the probes of testLatency(): a port that stays silent costs 300 ms, and a measured
        // figure must lie below that.
        timings.latencyLimit = std::chrono::milliseconds(300);
        // The elapsed-time tick would rewrite the shown address; only its first tick runs.
        timings.tickInterval = std::chrono::hours(1);
        // Completes at once, as a test without a GUI draws no frame to wait for.
        timings.waitForFrame = []() -> QCoro::Task<> { co_return; };
        provider = std::make_unique<VpnProvider>(environment, engine, timings);
        // The signal can arrive without a new state, so it is compared with the last one seen and
        // repeats are dropped. The expected lists therefore name transitions, not signals.
        QObject::connect(provider.get(), &VpnProvider::stateChanged, [this] {
            if (provider->state() != lastState) {
                lastState = provider->state();
                states << textForm(lastState);
            }
        });
    }

    void answerServers(int status, const std::string& body) {
        backend.server.on("GET", "/api/vpn/servers", testing::TestHttpServer::Reply{status, body});
    }

    // Writes the text unchecked, which lets a test store a choice that is broken JSON or not a
    // server.
    void storeChoice(const QString& text) { backend.secureStore.write("server", text); }

    // The id of the stored chosen server, kNone without one.
    qint64 storedChoiceId() const {
        // Parsing throws on broken text, so a test that stores such a choice has to compare the
        // raw text instead.
        const auto text = backend.secureStore.read("server");
        return text ? Json::parse(text->toStdString()).at("id").get<qint64>() : kNone;
    }

    qint64 selectedId() const {
        return provider->selectedServer() ? provider->selectedServer()->id : kNone;
    }

    // Keeps two cases apart: no cache at all gives nullopt, while a cached "[]" gives an empty
    // list. An empty answer from the backend must lead to the second.
    std::optional<Ids> cachedIds() const {
        const auto text = backend.preferences.getString("cached_servers");
        if (!text)
            return std::nullopt;
        Ids ids;
        for (const Json& server : Json::parse(text->toStdString()))
            ids << server.at("id").get<qint64>();
        return ids;
    }

    // Selects `id` the way a start does: stored as the user's choice, then loaded.
    void select(qint64 id, const std::string& host) {
        // The choice stays in the secure store afterwards. A test that wants a selection in memory
        // with nothing stored has to remove "server" itself.
        storeChoice(QString::fromStdString(serverJson(id, host)));
        awaitTask(provider->loadServer());
        QCOMPARE(selectedId(), id);
        states.clear();
    }

    // Brings the provider to connected through a real startVpn() without a user. Unlike select()
    // it stores no choice: the row that updates the same server while running still finds none
    // afterwards.
    void connect(qint64 id, const std::string& host) {
        backend.preferences.setString("device_xray_client_uuid", "client-uuid");
        engine.runningAnswers = {true};
        awaitTask(provider->startVpn(std::nullopt,
                                     VpnServer::fromJson(Json::parse(serverJson(id, host)))));
        QCOMPARE(textForm(provider->state()), textForm(State::connected));
        // Drops the calls and states of this start, so the expected lists begin with the action
        // under test.
        engine.calls.clear();
        states.clear();
    }
};

// Keeps the order of the list, so comparing ids also checks the order in which servers are
// returned.
Ids idsOf(const QList<VpnServer>& servers) {
    Ids ids;
    for (const VpnServer& server : servers)
        ids << server.id;
    return ids;
}

}  // namespace

// QTest runs each _data slot once and then its test once per row. The objects under test are
// locals of the test function, so no stored text, selection or scripted answer passes from one row
// to the next.
class TestServerCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void getServersFallsBackToTheCache_data();
    void getServersFallsBackToTheCache();
    void corruptCacheFailsAndStaysAsItWas_data();
    void corruptCacheFailsAndStaysAsItWas();

    void loadServerRestoresTheChoice_data();
    void loadServerRestoresTheChoice();
    void loadServerWhileTheEngineIsFoundRunningEndsConnected();
    void loadServerLeavesTheBlockShown();

    void updateServerAppliesTheChoice_data();
    void updateServerAppliesTheChoice();

    void tcpPingTellsTheOutcomes_data();
    void tcpPingTellsTheOutcomes();
    void testLatencyProbesAllAndSortsByLatency();
};

// An empty cache column means no cache is stored, and status 0 means no answer is set up for the
// list request.
void TestServerCatalogue::getServersFallsBackToTheCache_data() {
    QTest::addColumn<QString>("cache");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<Ids>("expected");
    QTest::addColumn<std::optional<Ids>>("expectedCache");

    const QString cached = QStringLiteral("[%1]").arg(QString::fromStdString(serverJson(9, "c")));
    const QString twoServers = QStringLiteral("[%1,%2]").arg(
        QString::fromStdString(serverJson(1, "a")), QString::fromStdString(serverJson(2, "b")));
    // Having neither answer nor cache is no error: the list is empty, and no empty cache is
    // written, hence nullopt rather than Ids{}.
    QTest::newRow("first start without network or cache")
        << QString() << false << 0 << QString() << Ids{} << std::optional<Ids>();
    QTest::newRow("no network, cached list")
        << cached << false << 0 << QString() << Ids{9} << std::optional<Ids>(Ids{9});
    // The cache starts with server 9 and must hold 1 and 2 afterwards, so the answer is stored and
    // not merged.
    QTest::newRow("answer replaces the cache")
        << cached << true << 200 << twoServers << Ids{1, 2} << std::optional<Ids>(Ids{1, 2});
    QTest::newRow("answer under \"servers\"")
        << cached << true << 200 << QStringLiteral(R"({"servers":%1})").arg(twoServers) << Ids{1, 2}
        << std::optional<Ids>(Ids{1, 2});
    // The body decides, not the status: with a usable list even a 500 replaces the cache. The 502
    // row below falls back because its body is not JSON.
    QTest::newRow("error status still carrying servers")
        << cached << true << 500 << QStringLiteral(R"({"servers":%1})").arg(twoServers) << Ids{1, 2}
        << std::optional<Ids>(Ids{1, 2});
    // An empty list is a valid answer. Server 9 must not come back from the cache, which now holds
    // an empty list.
    QTest::newRow("empty array replaces the cache")
        << cached << true << 200 << QStringLiteral("[]") << Ids{} << std::optional<Ids>(Ids{});
    // Server 1 is well formed, yet the result is 9 and not 1: a list is taken whole or not at all,
    // so a partly bad answer can't overwrite a good cache.
    QTest::newRow("one server with a text latency discards the whole answer")
        << cached << true << 200
        << QStringLiteral(R"([%1,{"id":2,"host":"b","port":443,"latency":"fast"}])")
               .arg(QString::fromStdString(serverJson(1, "a")))
        << Ids{9} << std::optional<Ids>(Ids{9});
    QTest::newRow("one element that is not an object")
        << cached << true << 200
        << QStringLiteral("[%1,7]").arg(QString::fromStdString(serverJson(1, "a"))) << Ids{9}
        << std::optional<Ids>(Ids{9});
    QTest::newRow("HTML error page") << cached << true << 502 << QStringLiteral("<html>Bad</html>")
                                     << Ids{9} << std::optional<Ids>(Ids{9});
    // The records' text form walks a value once per level: a backend controls no such depth.
    const QString deepName = QStringLiteral(R"([{"id":1,"host":"a","name":%1"x"%2}])")
                                 .arg(QString(100'000, u'['), QString(100'000, u']'));
    // The text is valid JSON with a proper id and host, and 100,000 brackets open and close around
    // "x". The depth alone has to make the answer count as unusable, without exhausting the stack.
    QTest::newRow("a name nested 100,000 deep")
        << cached << true << 200 << deepName << Ids{9} << std::optional<Ids>(Ids{9});
    // The list is accepted as the top-level array or under "servers"; under "data" it counts as no
    // answer, even with status 200.
    QTest::newRow("list under another member")
        << cached << true << 200 << QStringLiteral(R"({"data":%1})").arg(twoServers) << Ids{9}
        << std::optional<Ids>(Ids{9});
}

void TestServerCatalogue::getServersFallsBackToTheCache() {
    QFETCH(QString, cache);
    QFETCH(bool, reachable);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(Ids, expected);
    QFETCH(std::optional<Ids>, expectedCache);

    Fixture f(reachable);
    // An absent cache is left unset instead of stored as empty text, because empty text counts as
    // a corrupt cache and makes the fetch fail.
    if (!cache.isEmpty())
        f.backend.preferences.setString("cached_servers", cache);
    if (status != 0)
        f.answerServers(status, body.toStdString());

    QCOMPARE(idsOf(awaitTask(f.provider->getServers())), expected);
    // Checked after the fetch: a fallback must leave the cache as it was, and an accepted answer
    // must have replaced it.
    QCOMPARE(f.cachedIds(), expectedCache);
}

void TestServerCatalogue::corruptCacheFailsAndStaysAsItWas_data() {
    QTest::addColumn<QString>("cache");
    QTest::newRow("not JSON") << QStringLiteral("[{\"id\":1,");
    // A present but empty entry, unlike a missing one: this must fail, while a missing cache gives
    // an empty list.
    QTest::newRow("empty text") << QString("");
    QTest::newRow("an object, not an array") << QStringLiteral(R"({"id":1})");
    QTest::newRow("an element that is not an object") << QStringLiteral("[1]");
    QTest::newRow("a server with a text latency")
        << QStringLiteral(R"([{"id":1,"host":"a","latency":"slow"}])");
}

void TestServerCatalogue::corruptCacheFailsAndStaysAsItWas() {
    QFETCH(QString, cache);
    // With the backend refusing, getServers() has nothing but the cache to turn to.
    Fixture f(false);
    // Selecting and then removing the stored text leaves server 4 selected in memory alone.
    // loadServer() then finds no stored choice, goes on to the list and meets the corrupt cache.
    f.select(4, "four.example");
    f.backend.secureStore.remove("server");
    // Gives the store a session, so the check on access_token below can show that a corrupt cache
    // does not sign the user out.
    f.backend.storeSession(600);
    f.backend.preferences.setString("cached_servers", cache);

    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(f.provider->loadCachedServers()));
    // The failure has to reach the caller; an empty list here would look like a first start
    // without network.
    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(f.provider->getServers()));

    // Nothing stored to fall back on: the load fails and keeps the selection.
    awaitTask(f.provider->loadServer());
    // loadServer() reports the failure through the error state, where the two calls above throw.
    QCOMPARE(textForm(f.provider->state()), textForm(State::error));
    QCOMPARE(f.selectedId(), 4);
    QCOMPARE(f.backend.preferences.getString("cached_servers"), cache);
    QVERIFY(f.backend.storeHas("access_token"));
    QVERIFY(!f.backend.storeHas("server"));
}

// Server 5 has the host old.example in the store and new.example in the list, so expectedHost
// shows which of the two records was taken. For rows that end in error, expectedStored is not
// read.
void TestServerCatalogue::loadServerRestoresTheChoice_data() {
    QTest::addColumn<bool>("selectedBefore");
    QTest::addColumn<QString>("storedChoice");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("list");
    QTest::addColumn<qint64>("expectedSelected");
    QTest::addColumn<QString>("expectedHost");
    QTest::addColumn<State>("expectedState");
    QTest::addColumn<qint64>("expectedStored");
    QTest::addColumn<int>("listRequests");

    const QString list =
        QStringLiteral("[%1,%2]").arg(QString::fromStdString(serverJson(5, "new.example")),
                                      QString::fromStdString(serverJson(1, "one")));
    const QString storedFive = QString::fromStdString(serverJson(5, "old.example"));

    // The stored record is used without asking the backend, hence 0 list requests, and its old
    // host is kept although the list has a newer one.
    QTest::newRow("stored choice wins, as it was stored")
        << false << storedFive << true << list << qint64(5) << "old.example" << State::idle
        << qint64(5) << 0;
    // The first server is also written to the store, so the next load finds a choice and needs no
    // list.
    QTest::newRow("no choice: the first server of the list")
        << false << QString() << true << list << qint64(5) << "new.example" << State::idle
        << qint64(5) << 1;
    QTest::newRow("no choice, empty list") << false << QString() << true << QStringLiteral("[]")
                                           << kNone << QString() << State::idle << kNone << 1;
    QTest::newRow("first start without network and cache")
        << false << QString() << false << QString() << kNone << QString() << State::idle << kNone
        << 0;
    // Server 4 is selected beforehand and must be dropped: a load that finds neither a choice nor
    // a server leaves nothing selected.
    QTest::newRow("no choice and no list clears the previous selection")
        << true << QString() << true << QStringLiteral("[]") << kNone << QString() << State::idle
        << kNone << 1;
    // A broken choice is not treated as a missing one: the list is not asked, server 4 stays
    // selected and the broken text stays in the store.
    QTest::newRow("stored choice is not JSON")
        << true << QStringLiteral("{\"id\":5,") << true << list << qint64(4) << "four.example"
        << State::error << kNone << 0;
    QTest::newRow("stored choice is not a server")
        << true << QStringLiteral("[5]") << true << list << qint64(4) << "four.example"
        << State::error << kNone << 0;
}

void TestServerCatalogue::loadServerRestoresTheChoice() {
    QFETCH(bool, selectedBefore);
    QFETCH(QString, storedChoice);
    QFETCH(bool, reachable);
    QFETCH(QString, list);
    QFETCH(qint64, expectedSelected);
    QFETCH(QString, expectedHost);
    QFETCH(State, expectedState);
    QFETCH(qint64, expectedStored);
    QFETCH(int, listRequests);

    Fixture f(reachable);
    if (selectedBefore) {
        f.select(4, "four.example");
        f.backend.secureStore.remove("server");
    }
    if (!storedChoice.isEmpty())
        f.storeChoice(storedChoice);
    f.answerServers(200, list.toStdString());

    awaitTask(f.provider->loadServer());

    // Exactly two transitions are allowed, so a load may not pass through any other state on its
    // way.
    QCOMPARE(f.states, names({State::loadingServer, expectedState}));
    QCOMPARE(f.selectedId(), expectedSelected);
    if (expectedSelected != kNone)
        QCOMPARE(f.provider->selectedServer()->host, expectedHost);
    if (expectedState == State::error) {
        // The stored text may not parse here, so it is compared as it was written, which also
        // shows the failed load did not replace it.
        QCOMPARE(f.backend.secureStore.read("server"), storedChoice);
    } else {
        QCOMPARE(f.storedChoiceId(), expectedStored);
    }
    QCOMPARE(int(f.backend.server.requestsTo("/api/vpn/servers").size()), listRequests);
}

void TestServerCatalogue::loadServerWhileTheEngineIsFoundRunningEndsConnected() {
    Fixture f;
    testing::TestHttpServer::Reply slowList{200, "[" + serverJson(1, "one") + "]"};
    // Holds the list back long enough for the engine check to finish while the load is still
    // waiting.
    slowList.delay = std::chrono::milliseconds(200);
    f.backend.server.on("GET", "/api/vpn/servers", slowList);
    f.engine.runningOtherwise = true;

    // Left unawaited on purpose: the task runs until it waits for the list, and the engine check
    // below then runs in the middle of the load.
    QCoro::Task<> load = f.provider->loadServer();
    awaitTask(f.provider->getVpnRunning());
    QCOMPARE(textForm(f.provider->state()), textForm(State::connected));
    awaitTask(std::move(load));

    // No idle entry follows connected: a load that ends later must not overwrite what the engine
    // check found meanwhile.
    QCOMPARE(f.states, names({State::loadingServer, State::connected}));
    QCOMPARE(f.selectedId(), 1);
    QVERIFY(f.provider->engineRunning());
}

// The helper's routing found held without an engine, before or while the load runs: the load
// never shows Disconnected over it, and the server it loads is still taken.
void TestServerCatalogue::loadServerLeavesTheBlockShown() {
    Fixture f;
    testing::TestHttpServer::Reply slowList{200, "[" + serverJson(1, "one") + "]"};
    slowList.delay = std::chrono::milliseconds(200);
    f.backend.server.on("GET", "/api/vpn/servers", slowList);
    f.engine.routingHeld = true;
    // This first check shows the block before the load starts; the one after loadServer() repeats
    // it while the list is pending.
    awaitTask(f.provider->getVpnRunning());

    QCoro::Task<> load = f.provider->loadServer();
    awaitTask(f.provider->getVpnRunning());
    awaitTask(std::move(load));

    // A single entry means the load showed neither loadingServer nor idle over the block.
    QCOMPARE(f.states, names({State::reconnectRequired}));
    QVERIFY(f.provider->blocked());
    QCOMPARE(f.selectedId(), 1);
}

// tunnelRunning is the situation beforehand, with server 1 at one.example either connected or
// merely selected. vpnRunning is the argument handed to updateServer(). They differ in the row
// that picks a server in order to connect.
void TestServerCatalogue::updateServerAppliesTheChoice_data() {
    QTest::addColumn<bool>("tunnelRunning");
    QTest::addColumn<qint64>("newId");
    QTest::addColumn<bool>("vpnRunning");
    QTest::addColumn<bool>("stopFails");
    QTest::addColumn<qint64>("expectedSelected");
    QTest::addColumn<qint64>("expectedStored");
    QTest::addColumn<QStringList>("expectedCalls");
    QTest::addColumn<QStringList>("expectedStates");
    QTest::addColumn<QString>("expectedIp");
    // The backend's access answer for the new server; none: it is not asked.
    QTest::addColumn<QByteArray>("access");
    QTest::addColumn<VpnFailure>("failure");

    const QByteArray allowed = R"({"can_start":true})";
    // The tunnel moves: the helper stops for the old host before the new one is checked and
    // started.
    QTest::newRow("another server while the tunnel runs: stopped, checked, started")
        << true << qint64(2) << true << false << qint64(2) << qint64(2)
        << QStringList{"safeStopWindows one.example", "startVpnMethod allow [] 2.new.example",
                       "getVpnRunning"}
        << names({State::disconnecting, State::idle, State::preparing, State::connecting,
                  State::connected})
        << "2.new.example" << allowed << VpnFailure::None;
    // The refusal comes after the old tunnel has been stopped, so nothing runs at the end and no
    // start is called. Server 2 stays selected and stored all the same.
    QTest::newRow("another server while the tunnel runs, refused: disconnected, refusal kept")
        << true << qint64(2) << true << false << qint64(2) << qint64(2)
        << QStringList{"safeStopWindows one.example"}
        << names({State::disconnecting, State::idle, State::error}) << "-"
        << QByteArray(R"({"can_start":false,"reason":"server_unavailable","message":"Closed"})")
        << VpnFailure::AccessRefused;
    // No engine call and no change of state, yet the shown address becomes the new host. The
    // stored choice is still absent because connect() wrote none and this path doesn't either.
    QTest::newRow("same server while running: only the address changes")
        << true << qint64(1) << true << false << qint64(1) << kNone << QStringList{}
        << QStringList{} << "1.new.example" << QByteArray() << VpnFailure::None;
    // The stop names one.example, the host selected before, although the new record for id 1
    // carries 1.new.example.
    QTest::newRow("same server, not running: a full stop, also without a tunnel")
        << false << qint64(1) << false << false << qint64(1) << qint64(1)
        << QStringList{"safeStopWindows one.example"} << names({State::disconnecting, State::idle})
        << "-" << QByteArray() << VpnFailure::None;
    // Here the stop names the new host, unlike the rows with a running tunnel: with nothing
    // running for the old host, the choice takes effect first.
    QTest::newRow("another server, not running: chosen and stopped")
        << false << qint64(2) << false << false << qint64(2) << qint64(2)
        << QStringList{"safeStopWindows 2.new.example"}
        << names({State::disconnecting, State::idle}) << "-" << QByteArray() << VpnFailure::None;
    QTest::newRow("another server to connect: checked and started")
        << false << qint64(2) << true << false << qint64(2) << qint64(2)
        << QStringList{"startVpnMethod allow [] 2.new.example", "getVpnRunning"}
        << names({State::preparing, State::connecting, State::connected}) << "2.new.example"
        << allowed << VpnFailure::None;
    // The stop's failure leaves the selection and the stored choice as they were and shows as the
    // error state.
    QTest::newRow("same server, stop fails")
        << false << qint64(1) << false << true << qint64(1) << qint64(1)
        << QStringList{"safeStopWindows one.example"} << names({State::disconnecting, State::error})
        << "-" << QByteArray() << VpnFailure::StopFailed;
}

void TestServerCatalogue::updateServerAppliesTheChoice() {
    QFETCH(bool, tunnelRunning);
    QFETCH(qint64, newId);
    QFETCH(bool, vpnRunning);
    QFETCH(bool, stopFails);
    QFETCH(qint64, expectedSelected);
    QFETCH(qint64, expectedStored);
    QFETCH(QStringList, expectedCalls);
    QFETCH(QStringList, expectedStates);
    QFETCH(QString, expectedIp);
    QFETCH(QByteArray, access);
    QFETCH(VpnFailure, failure);

    Fixture f;
    f.backend.preferences.setString("device_uid", "device-1");
    // Rows without an access answer must not ask for one, which the request count further down
    // verifies as 0.
    if (!access.isEmpty()) {
        f.backend.server.on("POST", "/api/device/access-status",
                            testing::TestHttpServer::Reply{200, access.toStdString()});
    }
    if (tunnelRunning) {
        f.connect(1, "one.example");
    } else {
        f.select(1, "one.example");
    }
    // connect() sets this id but select() does not, and a row that begins with a selection may
    // still start the tunnel.
    f.backend.preferences.setString("device_xray_client_uuid", "client-uuid");
    f.engine.runningAnswers = {true};
    if (stopFails)
        f.engine.stopFailure = QStringLiteral("helper refused");
    // Connected after the setup, so its signals don't count. At least one of the three must fire
    // in every row, including the one where no state changes and just the address is new.
    int announced = 0;
    for (auto notice : {&VpnProvider::stateChanged, &VpnProvider::selectedServerChanged,
                        &VpnProvider::currentIpChanged})
        QObject::connect(f.provider.get(), notice, [&announced] { ++announced; });

    // The host is built from the id, so id 2 gives "2.new.example". Even id 1 gets a host other
    // than one.example, which lets the expected calls tell the old record from the new.
    const std::string newHost = std::to_string(newId) + ".new.example";
    const VpnServer chosen = VpnServer::fromJson(Json::parse(serverJson(newId, newHost)));
    if (stopFails) {
        // A failed stop must also reach the caller as a Failure; the state and the failure kind
        // are still compared below.
        QVERIFY_THROWS_EXCEPTION(
            Failure, awaitTask(f.provider->updateServer(std::nullopt, chosen, vpnRunning)));
    } else {
        awaitTask(f.provider->updateServer(std::nullopt, chosen, vpnRunning));
    }

    QCOMPARE(f.selectedId(), expectedSelected);
    QCOMPARE(f.storedChoiceId(), expectedStored);
    QCOMPARE(f.engine.calls, expectedCalls);
    QCOMPARE(f.states, expectedStates);
    QCOMPARE(f.provider->currentIp(), expectedIp);
    QCOMPARE(f.provider->failure(), failure);
    QCOMPARE(int(f.backend.server.requestsTo("/api/device/access-status").size()),
             access.isEmpty() ? 0 : 1);
    QVERIFY(announced > 0);
    // A running tunnel is recorded for the server it runs to.
    if (f.provider->engineRunning())
        QCOMPARE(f.backend.preferences.getInt("vpn_server_id"), expectedSelected);
}

void TestServerCatalogue::tcpPingTellsTheOutcomes_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<qint64>("limitMs");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("listening port: connect time") << "listening" << qint64(2000) << "measured";
    // A refusal ends the probe at once, however far the limit is.
    QTest::newRow("refusing port") << "refusing" << qint64(3'600'000) << "failed";
    QTest::newRow("silent port") << "silent" << qint64(200) << "timed out";
    QTest::newRow("port out of range") << "out of range" << qint64(2000) << "failed";
}

void TestServerCatalogue::tcpPingTellsTheOutcomes() {
    QFETCH(QString, target);
    QFETCH(qint64, limitMs);
    QFETCH(QString, outcome);

    testing::ListeningPort listening;
    testing::RefusingPort refusing;
    testing::SilentPort silent;
    // Kept as a 64-bit value up to the call: 70000 exceeds the highest port, 65535, and cut to 16
    // bits it would become 4464, a valid port that could be probed by mistake.
    const qint64 port = target == "listening"  ? listening.port()
                        : target == "refusing" ? refusing.port()
                        : target == "silent"   ? silent.port()
                                               : 70000;

    const qint64 latency = awaitTask(VpnProvider::tcpPing(QStringLiteral("127.0.0.1"), port,
                                                          std::chrono::milliseconds(limitMs)));

    if (outcome == "measured") {
        QVERIFY2(latency >= 0 && latency < limitMs, qPrintable(QString::number(latency)));
    } else {
        // The two failures have separate figures: -1 when the port refuses or is out of range,
        // 9999 when the limit passes without an answer.
        QCOMPARE(latency, outcome == "failed" ? qint64(-1) : qint64(9999));
    }
}

void TestServerCatalogue::testLatencyProbesAllAndSortsByLatency() {
    Fixture f;
    testing::ListeningPort listening;
    testing::RefusingPort refusing;
    testing::SilentPort silent;
    // Each server starts with a latency of 50, so a figure that was never probed shows up as 50
    // where -1 or 9999 is expected.
    auto server = [](qint64 id, int port) {
        return VpnServer::fromJson(
            Json{{"id", id}, {"host", "127.0.0.1"}, {"port", port}, {"latency", 50}});
    };
    // The input order is silent, listening, refusing, listening, silent, so returning the list
    // unsorted cannot pass.
    const QList<VpnServer> servers{server(1, silent.port()), server(2, listening.port()),
                                   server(3, refusing.port()), server(4, listening.port()),
                                   server(5, silent.port())};

    const QList<VpnServer> sorted = awaitTask(f.provider->testLatency(servers));

    QCOMPARE(sorted.size(), 5);
    // The refused server comes first because its -1 is the smallest figure; the sort goes by the
    // plain number and does not move failures to the end.
    QCOMPARE(sorted[0].id, 3);
    QCOMPARE(sorted[0].latency, -1);
    // Compared as a set, since the timing of two real connects decides whether 2 or 4 comes first.
    QCOMPARE((QSet<qint64>{sorted[1].id, sorted[2].id}), (QSet<qint64>{2, 4}));
    for (const VpnServer& reachable : {sorted[1], sorted[2]})
        QVERIFY(reachable.latency >= 0 && reachable.latency < 300);
    // Servers 1 and 5 tie at 9999, and no order between them is asserted.
    QCOMPARE((QSet<qint64>{sorted[3].id, sorted[4].id}), (QSet<qint64>{1, 5}));
    QCOMPARE(sorted[3].latency, 9999);
    QCOMPARE(sorted[4].latency, 9999);
    // Probed figures are not cached.
    QVERIFY(!f.backend.preferences.getString("cached_servers"));
}

QTEST_GUILESS_MAIN(TestServerCatalogue)
#include "tst_server_catalogue.moc"
