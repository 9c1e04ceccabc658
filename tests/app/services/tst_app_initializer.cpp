/*
 * Runs the application's start-up sequences against a local HTTP server and a scripted engine,
 * then judges them by the stored preferences, the secure store, the state objects and the server's
 * request log. Each test builds its own Fixture, adjusts stored values or canned answers, and only
 * then starts a sequence, through a static AppInitializer call, the AppInitializer object or the
 * two view controllers. A failure of an awaited sequence arrives as an exception from awaitTask,
 * while one of detached work arrives as text in ZoneErrors.
 */
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/providers/auth_provider.h"
#include "app/providers/device_usage_provider.h"
#include "app/providers/vpn_provider.h"
#include "app/services/app_initializer.h"
#include "app/ui/home_page_controller.h"
#include "app/ui/root_decider_controller.h"
#include "app/utils/detached_task.h"
#include "tests/app/services/backend_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/message_capture.h"
#include "tests/support/scripted_engine_client.h"

using namespace vesk;
using testing::awaitTask;
using testing::TestHttpServer;

namespace {

// Served by /api/me and also written to the store as "user", so both sources name the same person,
// whose name the home page tests compare.
const Json kAccount = {{"id", 1}, {"uuid", "user-uuid-1"}, {"name", "Ann"}};

// The three state objects the start-up sequences work on, over real stores, a backend on
// 127.0.0.1 that answers every call of a good start, and a scripted engine.
struct Fixture {
    // Members are destroyed in reverse order: the initializer goes before the state objects it was
    // given, and the engine and the backend go last.
    testing::BackendFixture backend;
    testing::ScriptedEngineClient engine;
    // Held by pointer, so they can be built once the environment and timings exist, and so a test
    // can destroy them while a sequence is still waiting.
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<VpnProvider> vpn;
    std::unique_ptr<DeviceUsageProvider> usage;
    std::unique_ptr<AppInitializer> initializer;

    Fixture() {
        backend.preferences.setString("device_uid", "device-1");
        // The second entry leaves out the port. The tests expect server 1, the first of the list,
        // to be the one selected.
        answer("GET", "/api/vpn/servers", 200,
               R"([{"id":1,"host":"one.example","port":443},{"id":2,"host":"two.example"}])");
        answer("GET", "/api/me", 200, QString::fromStdString(kAccount.dump()));
        answer("POST", "/api/device/register", 200,
               R"({"success":true,"xray_client_uuid":"device-client"})");
        answer("POST", "/api/device/usage", 200, R"({"download_bytes":10,"upload_bytes":5})");

        const AppEnvironment environment = backend.environment();
        VpnProviderTimings timings;
        // A 1 ms poll and no settle delay keep a start from costing real waiting time.
        timings.confirmPollInterval = std::chrono::milliseconds(1);
        timings.settleDelay = std::chrono::milliseconds(0);
        // Finishes at once, so work that waits for a frame goes on although these tests draw none.
        timings.waitForFrame = []() -> QCoro::Task<> { co_return; };
        auth = std::make_unique<AuthProvider>(environment);
        vpn = std::make_unique<VpnProvider>(environment, engine, timings);
        usage = std::make_unique<DeviceUsageProvider>(environment);
        initializer = std::make_unique<AppInitializer>(environment, *auth, *vpn, *usage);
    }

    // The tests rely on a later call for the same method and path replacing the answer set by the
    // constructor.
    void answer(const char* method, const char* path, int status, const QString& body) {
        backend.server.on(method, path, TestHttpServer::Reply{status, body.toStdString()});
    }

    // A session kept from an earlier run with remember-me on.
    void rememberSession() {
        backend.preferences.setBool("remember_me", true);
        // 600 seconds left is far above the 20-second margin of the auth service, so access-1 is
        // used as it is and no refresh answer is needed here.
        backend.storeSession(600);
        backend.secureStore.write("user", QString::fromStdString(kAccount.dump()));
    }

    QCoro::Task<> initialize() {
        // The sequence gets plain pointers and the fixture keeps ownership, which lets a test
        // reset the objects while the returned task is pending.
        return AppInitializer::initialize(auth.get(), vpn.get(), usage.get(),
                                          backend.environment());
    }

    // Where a request first arrived among all requests; -1 when it never did.
    int arrivalOf(const std::string& path) const {
        // One copy of the log serves both ends of the search, so the iterators belong to the same
        // list. Subtracting the start gives a zero-based position: the third request answers 2.
        const auto all = backend.server.requests();
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&](const auto& request) { return request.path == path; });
        return found == all.end() ? -1 : int(found - all.begin());
    }

    int requestsTo(const char* path) const { return int(backend.server.requestsTo(path).size()); }
    // An empty selection reads as -1, so a comparison fails cleanly and never dereferences
    // nothing.
    qint64 selectedId() const { return vpn->selectedServer() ? vpn->selectedServer()->id : -1; }
    // Text fits the QString data columns and lets a failed comparison print both states.
    QString state() const { return textForm(vpn->state()); }
};

// Collects what reaches the top-level handler while it lives.
struct ZoneErrors {
    QStringList texts;
    ZoneErrors() {
        // The handler captures this object, so it must be removed before the object dies; the
        // destructor does that by setting an empty one.
        setZoneErrorHandler([this](const QString& text) { texts << text; });
    }
    ~ZoneErrors() { setZoneErrorHandler({}); }
};

}  // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data. Every run
// builds a new Fixture, so no stored value or request count carries over between rows.
class TestAppInitializer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initializeRunsEveryStartUpStep_data();
    void initializeRunsEveryStartUpStep();
    void aTunnelLeftRunningIsTakenOver();
    void aFailureOfTheJointStepEndsTheSequence();
    void startedByTheHomePageFailuresReachTheTopLevelHandler();
    void theSequenceStopsWhenTheStateObjectsGo();

    void loadSession_data();
    void loadSession();
    void prepareHomePage_data();
    void prepareHomePage();
    void startControllersRunTheSequences();
};

void TestAppInitializer::initializeRunsEveryStartUpStep_data() {
    QTest::addColumn<int>("registerStatus");
    QTest::addColumn<QString>("registerBody");
    QTest::addColumn<int>("usageStatus");
    QTest::addColumn<bool>("registered");
    // The complete expected message; empty means that no message containing "failed: " may appear.
    QTest::addColumn<QString>("debugLine");
    QTest::addColumn<qint64>("download");

    QTest::newRow("first start") << 200 << R"({"success":true,"xray_client_uuid":"device-client"})"
                                 << 200 << true << QString() << qint64(10);
    // The answer's body becomes part of the message, here "down". The rest of the sequence still
    // runs, so the usage figure is 10 as in a good start.
    QTest::newRow("registration refused by status")
        << 500 << "down" << 200 << false
        << "Device bootstrap failed: Exception: Failed to register device: down" << qint64(10);
    // Status 200 is not enough: success given as the text "true" instead of the boolean counts as
    // unconfirmed.
    QTest::newRow("registration not confirmed")
        << 200 << R"({"success":"true"})" << 200 << false
        << "Device bootstrap failed: Exception: Device registration failed" << qint64(10);
    // A usage load keeps its failure as its error and never fails the sequence.
    QTest::newRow("usage refused")
        << 200 << R"({"success":true})" << 500 << true << QString() << qint64(0);
}

// Shows which failures the sequence survives: a failed registration leaves one debug message and a
// failed usage load leaves an error on the usage object, while sign-in and server selection come
// out the same in all rows.
void TestAppInitializer::initializeRunsEveryStartUpStep() {
    QFETCH(int, registerStatus);
    QFETCH(QString, registerBody);
    QFETCH(int, usageStatus);
    QFETCH(bool, registered);
    QFETCH(QString, debugLine);
    QFETCH(qint64, download);

    Fixture f;
    f.rememberSession();
    f.answer("POST", "/api/device/register", registerStatus, registerBody);
    f.answer("POST", "/api/device/usage", usageStatus, R"({"download_bytes":10})");
    // Created after the set-up, so it collects only what the sequence itself prints.
    testing::MessageCapture capture;

    awaitTask(f.initialize());

    // After a failed registration the flag may be missing or false; both read as not registered.
    QCOMPARE(f.backend.preferences.getBool("device_registered").value_or(false), registered);
    QCOMPARE(capture.containing("failed: "),
             debugLine.isEmpty() ? QStringList{} : QStringList{debugLine});
    QVERIFY(f.auth->isAuthenticated());
    QCOMPARE(f.selectedId(), 1);
    QCOMPARE(f.state(), textForm(VpnViewState::idle));
    QVERIFY(!f.vpn->engineRunning());
    QCOMPARE(f.usage->downloadBytes(), download);
    QCOMPARE(f.usage->error().has_value(), usageStatus != 200);
    // The registration goes out before the automatic sign-in, with the token valid then; the
    // usage load comes last.
    QVERIFY(f.arrivalOf("/api/device/register") < f.arrivalOf("/api/me"));
    QCOMPARE(
        QString::fromStdString(
            f.backend.server.requestsTo("/api/device/register").front().header("Authorization")),
        QStringLiteral("Bearer access-1"));
    // Last means index size - 1: with four requests logged, the usage load must be at 3.
    QCOMPARE(f.arrivalOf("/api/device/usage"), int(f.backend.server.requests().size()) - 1);
}

// No session is stored here, so taking over a tunnel does not depend on being signed in.
void TestAppInitializer::aTunnelLeftRunningIsTakenOver() {
    Fixture f;
    f.engine.runningOtherwise = true;
    // 61 minutes and 5 seconds ago: (3660 + 5) * 1000 = 3,665,000 ms.
    const qint64 startedAt = QDateTime::currentMSecsSinceEpoch() - (61 * 60 + 5) * 1000;
    f.backend.preferences.setInt("vpn_start_time", startedAt);
    f.backend.preferences.setInt("vpn_server_id", 2);

    awaitTask(f.initialize());

    QCOMPARE(f.state(), textForm(VpnViewState::connected));
    QVERIFY(f.vpn->engineRunning());
    QCOMPARE(f.vpn->connectedSince().toMSecsSinceEpoch(), startedAt);
    // Minutes run past 60 without turning into hours. Only the tens digit of the seconds is
    // compared, so 61:05 up to 61:09 pass and a slow run has some seconds to spare.
    QVERIFY2(f.vpn->elapsedText().startsWith("61:0"), qPrintable(f.vpn->elapsedText()));
    // The stored start must stay as it was, or the elapsed time would begin again at each launch.
    QCOMPARE(f.backend.preferences.getInt("vpn_start_time"), startedAt);
}

void TestAppInitializer::aFailureOfTheJointStepEndsTheSequence() {
    Fixture f;
    f.rememberSession();
    // An expiry that cannot be read makes the automatic sign-in fail.
    f.backend.secureStore.write("expires_at", "soon");
    testing::MessageCapture capture;

    QString failure;
    try {
        // If nothing is thrown, failure stays empty and the check for "soon" below fails.
        awaitTask(f.initialize());
    } catch (const std::exception& error) {
        failure = failureText(error);
    }

    QVERIFY2(failure.contains("soon"), qPrintable(failure));
    // The steps started beside it ran to their end; the steps after it did not run.
    QCOMPARE(f.state(), textForm(VpnViewState::idle));
    QCOMPARE(f.requestsTo("/api/device/usage"), 0);
    // The server would confirm the registration, so this failure too comes from the unreadable
    // expiry. It is printed, whereas the sign-in's failure is thrown.
    QCOMPARE(capture.containing("Device bootstrap failed: ").size(), 1);
}

void TestAppInitializer::theSequenceStopsWhenTheStateObjectsGo() {
    Fixture f;
    f.rememberSession();
    // The 300 ms delay holds the sequence inside the registration step long enough to destroy the
    // objects under it.
    f.backend.server.on("POST", "/api/device/register",
                        TestHttpServer::Reply{200, R"({"success":true})", "application/json",
                                              std::chrono::milliseconds(300)});

    detach(f.initialize());
    // The request must have arrived before the resets, otherwise the sequence might not yet be
    // waiting for its answer.
    QTRY_COMPARE(f.requestsTo("/api/device/register"), 1);
    // The initializer was given references to the other three, so it goes first.
    f.initializer.reset();
    f.usage.reset();
    f.vpn.reset();
    f.auth.reset();

    // The registration answer arrives after the objects are gone: nothing more is asked for,
    // and nothing touches what is gone.
    QTest::qWait(600);
    QCOMPARE(f.requestsTo("/api/me"), 0);
}

// Nobody awaits the work started by the first frame, so its exception has to come out through the
// handler installed by ZoneErrors.
void TestAppInitializer::startedByTheHomePageFailuresReachTheTopLevelHandler() {
    Fixture f;
    f.rememberSession();
    f.backend.secureStore.write("expires_at", "soon");
    ZoneErrors zone;

    f.initializer->homePageFirstFrame();

    // Exactly one text: the usage load fails as well, but keeps that failure as its own error.
    QTRY_COMPARE(zone.texts.size(), 1);
    QVERIFY(zone.texts.front().contains("soon"));
    // The usage refresh runs beside it; its first load fails on the same expiry.
    QVERIFY(f.usage->autoRefreshRunning());
    QTRY_VERIFY(f.usage->error().has_value());
    f.initializer->homePageClosed();
    QVERIFY(!f.usage->autoRefreshRunning());
}

void TestAppInitializer::loadSession_data() {
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("meRequests");
    QTest::newRow("remember-me off: signed out, no automatic sign-in") << false << false << 0;
    QTest::newRow("remember-me on: signed in again") << true << true << 1;
}

void TestAppInitializer::loadSession() {
    QFETCH(bool, remember);
    QFETCH(bool, signedIn);
    QFETCH(int, meRequests);

    Fixture f;
    f.rememberSession();
    // Replaces the true written by rememberSession. Both rows hold the same valid tokens, so this
    // flag alone decides the outcome.
    f.backend.preferences.setBool("remember_me", remember);

    awaitTask(AppInitializer::loadSession(f.auth.get()));

    QCOMPARE(f.auth->isAuthenticated(), signedIn);
    // With remember-me off the stored token is erased, not merely ignored.
    QCOMPARE(f.backend.storeHas("access_token"), signedIn);
    QCOMPARE(f.requestsTo("/api/me"), meRequests);
}

void TestAppInitializer::prepareHomePage_data() {
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<bool>("engineRunning");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("meRequests");
    QTest::addColumn<int>("usageRequests");

    QTest::newRow("guest") << false << false << "" << textForm(VpnViewState::idle) << 0 << 0;
    // Signing in asks for /api/me once but loads no usage; in this sequence only a restored tunnel
    // does that.
    QTest::newRow("remembered user signs in again")
        << true << false << "Ann" << textForm(VpnViewState::idle) << 1 << 0;
    // The restore of a running tunnel begins a usage session.
    QTest::newRow("tunnel still running")
        << false << true << "" << textForm(VpnViewState::connected) << 0 << 1;
}

void TestAppInitializer::prepareHomePage() {
    QFETCH(bool, remembered);
    QFETCH(bool, engineRunning);
    QFETCH(QString, userName);
    QFETCH(QString, state);
    QFETCH(int, meRequests);
    QFETCH(int, usageRequests);

    Fixture f;
    if (remembered)
        f.rememberSession();
    f.engine.runningOtherwise = engineRunning;

    const std::optional<User> user =
        awaitTask(AppInitializer::prepareHomePage(f.auth.get(), f.vpn.get(), f.usage.get()));

    // No user becomes a null QString, which compares equal to the empty name in the guest rows.
    QCOMPARE(user ? user->name : QString(), userName);
    QCOMPARE(f.state(), state);
    // Expected in every row: the server list is loaded and its first entry selected for guests
    // too.
    QCOMPARE(f.selectedId(), 1);
    QCOMPARE(f.requestsTo("/api/me"), meRequests);
    QCOMPARE(f.requestsTo("/api/device/usage"), usageRequests);
}

void TestAppInitializer::startControllersRunTheSequences() {
    Fixture f;
    f.rememberSession();
    ZoneErrors zone;
    // The start route's and the home page's controllers, one after the other as the views run
    // them: the home page's work follows whether or not the session loaded.
    struct Views {
        RootDeciderController root;
        HomePageController home;
    };
    // A failing QTRY_VERIFY returns from this lambda only; the test goes on to its own checks.
    const auto start = [&f, &zone](Views& views) {
        views.root.setProperty("authProvider", QVariant::fromValue(f.auth.get()));
        views.home.setProperty("authProvider", QVariant::fromValue(f.auth.get()));
        views.home.setProperty("vpnProvider", QVariant::fromValue(f.vpn.get()));
        views.home.setProperty("deviceUsageProvider", QVariant::fromValue(f.usage.get()));
        // The handler's list grows over both runs, so the wait below looks for a text added after
        // this point.
        const qsizetype failuresBefore = zone.texts.size();
        views.root.loadSession();
        QTRY_VERIFY(views.root.ready() || zone.texts.size() > failuresBefore);
        views.home.prepare();
        QTRY_VERIFY(views.home.startUpFinished());
    };

    {
        // The inner scope destroys the first pair of controllers before the store is changed. The
        // state objects live on in the fixture and serve the second pair too.
        Views views;
        start(views);
        QCOMPARE(views.root.ready(), true);
        QCOMPARE(views.home.user().value<User>().name, QStringLiteral("Ann"));
    }

    // A session that cannot be loaded leaves the root view not ready.
    f.backend.secureStore.write("expires_at", "soon");
    Views views;
    start(views);
    QCOMPARE(views.root.ready(), false);
    // The home page's own sign-in attempt fails the same way and skips the rest of its work.
    QCOMPARE(views.home.user().typeId(), QMetaType::Nullptr);
    // The good run adds no text; the second run adds one from the root controller and one from the
    // home page, 0 + 1 + 1 = 2.
    QCOMPARE(zone.texts.size(), 2);
}

QTEST_MAIN(TestAppInitializer)
#include "tst_app_initializer.moc"
