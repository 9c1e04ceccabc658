/*
 * Exercises the server screen end to end, from the selector that opens it to what reaches the VPN
 * provider when it closes. Each test prepares its own UiFixture with backend replies and often a
 * chosen server, opens the screen, clicks its controls, then compares the screen's controller, the
 * provider, the engine's recorded calls and the requests the backend got. Replies must be
 * registered before the screen opens, because opening it starts the loading. The choice made on
 * the screen stays with its controller until the back button hands it on.
 */
#include <QQmlContext>
#include <QQmlExpression>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/app/ui/ui_fixture.h"
#include "tests/support/await_task.h"

using namespace vesk;
using testing::awaitTask;
using testing::UiFixture;

namespace {

// Centring sets only a position, so the width is given here.
const QByteArray kSelector = "ServerSelectorWidget { anchors.centerIn: parent; width: 400 }";

// The lists below hold these servers in id order, so the card number is the id minus one:
// serverCard0 is Alpha, serverCard1 is Bravo and serverCard2 is Charlie.
const Json kAlpha = {{"id", 1},
                     {"name", "Alpha"},
                     {"host", "alpha.example"},
                     {"port", 443},
                     {"server_Payment_type", "free"},
                     {"available", true},
                     {"flag", "🇩🇪"}};
const Json kBravo = {{"id", 2},
                     {"name", "Bravo"},
                     {"host", "bravo.example"},
                     {"port", 443},
                     {"server_Payment_type", "paid"},
                     {"available", true}};
// Being unavailable does not keep a server from being picked: the "locked server" row of resultMap
// taps card 2 and expects id 3.
const Json kLocked = {{"id", 3},
                      {"name", "Charlie"},
                      {"host", "charlie.example"},
                      {"port", 443},
                      {"server_Payment_type", "paid"},
                      {"available", false}};

// Requests to this path show whether a start got as far as asking for access.
const std::string kAccessPath = "/api/device/access-status";
// Serves both the traffic text and the repeated usage poll, so a count of its requests mixes the
// two unless a starting count is taken first.
const std::string kStatsPath = "/api/user/stats";

// Saves before loading and awaits both, so the server is already the provider's choice when the
// screen opens. Called later, it would no longer set the server the screen compares with.
void select(UiFixture& f, const Json& server) {
    awaitTask(f.vpn->saveServer(testing::serverFrom(server)));
    awaitTask(f.vpn->loadServer());
}

// Opens the server screen from the selector and waits for its list.
QObject* openServerScreen(UiFixture& f) {
    f.show(kSelector);
    f.click("changeServerButton");
    // QTRY macros leave the enclosing function with a plain return, which does not compile in one
    // that returns a pointer, hence the lambdas. A failed wait marks the test as failed but ends
    // only the lambda, and the helper runs on.
    [&] { QTRY_COMPARE(f.currentPage(), QStringLiteral("serverScreen")); }();
    QObject* controller = f.item("serverScreen")->property("controller").value<QObject*>();
    [&] { QTRY_VERIFY(!controller->property("loading").toBool()); }();
    // The list lays out its entries on the next frame; they are clicked right away.
    QMetaObject::invokeMethod(f.item("serverList"), "forceLayout");
    return controller;
}

// Asks the controller directly, so a test can read the result while the screen is still open. The
// type in Q_RETURN_ARG has to match the method's return type, otherwise the call fails and the map
// stays empty.
QVariantMap resultOf(QObject* controller) {
    QVariantMap result;
    QMetaObject::invokeMethod(controller, "result", Q_RETURN_ARG(QVariantMap, result));
    return result;
}

// Turns "no server" into -1, the same value the data rows use for it, so both cases fit one qint64
// comparison.
qint64 idOf(const QVariant& server) {
    return server.isNull() ? -1 : server.value<VpnServer>().id;
}

}  // namespace

// QTest runs a test slot once for each row added by the slot of the same name ending in _data. The
// class has no fields, so no state passes from one row or test to the next.
class TestServerScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resultMap_data();
    void resultMap();
    void changedServerGoesToTheProvider();
    void unchangedServerLeavesTheStateMachineAlone();
    void otherCloseGivesNoResult();

    void emptyListAsksForAServer();
    void listThatCannotLoadSaysSo();
    void outageKeepsTheSavedListPickable_data();
    void outageKeepsTheSavedListPickable();
    void trafficOfTheAccount_data();
    void trafficOfTheAccount();
    void signInWhileTheListLoadsCounts();
    void usagePollsOnlyAfterAStartHere();
    void openedWhileConnectedShowsStop();
    void refusalsOnTheScreen_data();
    void refusalsOnTheScreen();
    void toggleFailures_data();
    void toggleFailures();
};

// A tapCard of -1 means no tap and an id of -1 means no server. The qint64 casts are needed
// because QTest wants a cell's type to equal its column's type exactly.
void TestServerScreen::resultMap_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<qint64>("initialId");
    QTest::addColumn<int>("tapCard");
    QTest::addColumn<bool>("serverChanged");
    QTest::addColumn<qint64>("selectedId");
    const QByteArray three = Json::array({kAlpha, kBravo, kLocked}).dump().c_str();
    // serverChanged compares the final choice with the one at opening and does not record taps:
    // tapping card 0 with id 1 already chosen still gives false, while card 1 gives true and id 2.
    QTest::newRow("untouched") << three << qint64(1) << -1 << false << qint64(1);
    QTest::newRow("same server tapped") << three << qint64(1) << 0 << false << qint64(1);
    QTest::newRow("other server") << three << qint64(1) << 1 << true << qint64(2);
    QTest::newRow("locked server") << three << qint64(1) << 2 << true << qint64(3);
    // With nothing chosen before, the screen takes the first server by itself, and that counts as
    // a change: -1 becomes 1 without a tap. An empty list offers nothing to take, so the id stays
    // -1 and the flag false.
    QTest::newRow("none before, first of the list")
        << three << qint64(-1) << -1 << true << qint64(1);
    QTest::newRow("none before, empty list")
        << QByteArray("[]") << qint64(-1) << -1 << false << qint64(-1);
}

void TestServerScreen::resultMap() {
    QFETCH(QByteArray, list);
    QFETCH(qint64, initialId);
    QFETCH(int, tapCard);
    QFETCH(bool, serverChanged);
    QFETCH(qint64, selectedId);
    UiFixture f;
    f.serveServers(Json::parse(list.toStdString()));
    // For -1 nothing is saved, so the screen opens without a chosen server.
    if (initialId > 0)
        select(f, initialId == 1 ? kAlpha : kBravo);
    QObject* controller = openServerScreen(f);

    if (tapCard >= 0)
        f.click(f.item(QStringLiteral("serverCard%1").arg(tapCard)));

    const QVariantMap result = resultOf(controller);
    QCOMPARE(result.value("serverChanged").toBool(), serverChanged);
    QCOMPARE(idOf(result.value("selectedServer")), selectedId);
    QCOMPARE(result.value("vpnRunning").toBool(), false);
}

// A tap changes only the screen's own choice; the provider learns of it when the back button
// closes the screen.
void TestServerScreen::changedServerGoesToTheProvider() {
    UiFixture f;
    f.serveServers(Json::array({kAlpha, kBravo}));
    select(f, kAlpha);
    openServerScreen(f);
    f.click("serverCard1");
    QCOMPARE(f.vpn->selectedServer()->id, 1);  // nothing before the screen closes

    f.click("backButton");

    // Not running: the new server is chosen and stored, and the state machine stopped.
    QTRY_COMPARE(f.vpn->selectedServer()->id, 2);
    QTRY_COMPARE(f.vpn->stateName(), QStringLiteral("idle"));
    // The stop names Bravo's host, not Alpha's, so it was made with the new server already in
    // place.
    QVERIFY(f.engine.calls.contains("safeStopWindows bravo.example"));
    QVERIFY(f.secureStore.read("server")->contains("bravo.example"));
    QCOMPARE(f.item("selectedServerName")->property("text").toString(), QStringLiteral("Bravo"));
}

// Closing on the server it was opened with must cause no engine call, even if the VPN was started
// and stopped in between.
void TestServerScreen::unchangedServerLeavesTheStateMachineAlone() {
    UiFixture f;
    f.serveServers(Json::array({kAlpha, kBravo}));
    f.allowConnect();
    f.answerAccess({{"can_start", true}});
    select(f, kAlpha);
    QObject* controller = openServerScreen(f);

    // Connected and disconnected from the screen, then closed on the same server.
    f.click("serverToggle");
    QTRY_VERIFY(controller->property("vpnRunning").toBool());
    f.click("serverToggle");
    QTRY_VERIFY(!controller->property("vpnRunning").toBool());
    // Taken after the disconnect, so the calls of the start and stop are already included and a
    // later difference can only come from closing the screen.
    const QStringList engineCalls = f.engine.calls;

    f.click("backButton");
    QTRY_COMPARE(f.currentPage(), QStringLiteral("homePage"));
    // That nothing happens cannot be waited for, so late work gets a moment to run before the
    // lists are compared.
    QTest::qWait(50);

    QCOMPARE(f.engine.calls, engineCalls);
    QCOMPARE(f.vpn->stateName(), QStringLiteral("idle"));
}

void TestServerScreen::otherCloseGivesNoResult() {
    UiFixture f;
    f.serveServers(Json::array({kAlpha, kBravo}));
    select(f, kAlpha);
    openServerScreen(f);
    // Picks another server first, so there is a change that could wrongly be handed on.
    f.click("serverCard1");

    // Taken off the stack without the back control: no result, no change.
    QQuickItem* stack = f.item("stack");
    // Evaluates pop() with the stack as scope object, which closes the page without passing
    // through the back button's handler.
    QQmlExpression(qmlContext(stack), stack, "pop()").evaluate();
    QTRY_COMPARE(f.currentPage(), QStringLiteral("homePage"));
    QTest::qWait(50);

    QCOMPARE(f.vpn->selectedServer()->id, 1);
    QVERIFY(f.engine.calls.isEmpty());
}

// The access reply would allow a start, so the missing request shows that the click was stopped
// earlier, for want of a server.
void TestServerScreen::emptyListAsksForAServer() {
    UiFixture f;
    f.serveServers(Json::array());
    f.answerAccess({{"can_start", true}});
    openServerScreen(f);

    f.click("statusToggle");

    QTRY_COMPARE(f.message(), QStringLiteral("Please select a server first"));
    QVERIFY(f.backend.requestsTo(kAccessPath).empty());
}

// Both sources fail here: the backend answers 500 and the saved copy is not valid JSON. The list
// stays visible although it has no entries.
void TestServerScreen::listThatCannotLoadSaysSo() {
    UiFixture f;
    f.backend.on("GET", "/api/vpn/servers", testing::TestHttpServer::Reply{500, "down"});
    f.preferences.setString("cached_servers", "not a list");
    QObject* controller = openServerScreen(f);

    QTRY_COMPARE(f.message(), QStringLiteral("Failed to load data"));
    QCOMPARE(controller->property("servers").toList().size(), 0);
    QVERIFY(f.item("serverList")->isVisible());
}

// A refused connection and a request that gets no answer are told to the user in different words.
void TestServerScreen::outageKeepsTheSavedListPickable_data() {
    QTest::addColumn<bool>("hangs");
    QTest::addColumn<QString>("words");
    QTest::newRow("backend stopped")
        << false << "Can't reach the Vesk service. Your internet may be fine; try again shortly.";
    QTest::newRow("backend hangs")
        << true << "The Vesk service did not answer in time. Try again shortly.";
}

// With the backend stopped or hanging, the screen shows the list saved last time at once, its
// servers can be picked, the account is not taken for a guest, and Retry loads the list again.
void TestServerScreen::outageKeepsTheSavedListPickable() {
    QFETCH(bool, hangs);
    QFETCH(QString, words);
    // Declared before the fixture because the reply handler refers to it, and atomic because the
    // handler reads it while the test goes on. The guard is declared after the fixture, so it is
    // destroyed first and ends the handler's loop before the fixture is torn down, even when a
    // check fails early.
    std::atomic<bool> hold{hangs};
    UiFixture f(hangs ? QUrl() : QUrl(QStringLiteral("http://127.0.0.1:9")));
    const auto release = qScopeGuard([&] { hold = false; });
    f.backend.on("GET", "/api/vpn/servers", [&hold](const testing::TestHttpServer::Request&) {
        while (hold)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return testing::TestHttpServer::Reply{200, Json::array({kAlpha, kBravo, kLocked}).dump()};
    });
    f.backend.on("GET", "/api/me", testing::TestHttpServer::Reply{200, Json{{"id", 7}}.dump()});
    // The saved list has two servers and the backend's has three, so the size tells which one is
    // on screen: 2 before Retry, 3 after it.
    f.preferences.setString("cached_servers",
                            QString::fromStdString(Json::array({kAlpha, kBravo}).dump()));
    // The hanging request is given up after 1.5 seconds, which is what brings up the notice. Zero
    // means no time limit in Qt.
    f.state->environment().network->setTransferTimeout(hangs ? 1500 : 0);
    f.signIn({{"id", 7}});
    f.show(kSelector);
    f.click("changeServerButton");
    QTRY_COMPARE(f.currentPage(), QStringLiteral("serverScreen"));
    QObject* controller = f.item("serverScreen")->property("controller").value<QObject*>();

    // While the backend is still being asked.
    QTRY_VERIFY(!controller->property("loading").toBool());
    QCOMPARE(controller->property("servers").toList().size(), 2);
    QVERIFY(f.item("serverList")->isVisible());
    QVERIFY(f.item("trafficText")->property("text").toString() != QStringLiteral("Guest mode"));

    QQuickItem* notice = f.item("serverListNotice");
    // The hanging case must first sit out its transfer timeout, so this wait is allowed more than
    // QTRY's usual five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
    QCOMPARE(notice->findChild<QQuickItem*>("noticeText")->property("text").toString(), words);
    QCOMPARE(controller->property("servers").toList().size(), 2);
    QVERIFY(f.item("trafficText")->property("text").toString() != QStringLiteral("Guest mode"));
    // A saved server is picked as a tap on its card picks it.
    QTRY_VERIFY(!f.item("stack")->property("busy").toBool());
    f.settleLayouts();
    QMetaObject::invokeMethod(f.item("serverList"), "forceLayout");
    QVERIFY(f.item("serverCard1")->isEnabled());
    QMetaObject::invokeMethod(f.item("serverCard1"), "selectRequested");
    QTRY_COMPARE(idOf(controller->property("selectedServer")), 2);

    // Only this case can recover: clearing hold lets the same backend answer, whereas the other
    // client address stays unreachable.
    if (hangs) {
        hold = false;
        f.click(notice->findChild<QQuickItem*>("noticeAction"));
        QTRY_COMPARE(controller->property("servers").toList().size(), 3);
        QTRY_VERIFY(!notice->isVisible());
        // The server picked from the saved list stays chosen when the fresh list replaces it.
        QCOMPARE(idOf(controller->property("selectedServer")), 2);
    }
}

// The bar shows used divided by limit: 1048576 / 4194304 is 0.25 and 3145728 / 4194304 is 0.75.
// Either pair of key names is accepted. Without any figures both text and bar are zero, so a
// missing limit must not lead to a division.
void TestServerScreen::trafficOfTheAccount_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QByteArray>("statistics");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("barValue");
    QTest::newRow("guest") << false << QByteArray("{}") << "Guest mode" << 0.0;
    QTest::newRow("usual keys") << true
                                << QByteArray(R"({"traffic_used":1048576,"traffic_limit":4194304})")
                                << "Traffic Used: 1.00 MB" << 0.25;
    QTest::newRow("other keys") << true << QByteArray(R"({"usage":3145728,"limit":4194304})")
                                << "Traffic Used: 3.00 MB" << 0.75;
    QTest::newRow("nothing") << true << QByteArray("{}") << "Traffic Used: 0.00 MB" << 0.0;
}

void TestServerScreen::trafficOfTheAccount() {
    QFETCH(bool, signedIn);
    QFETCH(QByteArray, statistics);
    QFETCH(QString, text);
    QFETCH(double, barValue);
    UiFixture f;
    f.serveServers(Json::array({kAlpha}));
    // Registered for the guest row too, so a missing request there comes from the client not
    // asking.
    f.backend.on("GET", "/api/me", testing::TestHttpServer::Reply{200, Json{{"id", 7}}.dump()});
    f.backend.on("GET", kStatsPath, testing::TestHttpServer::Reply{200, statistics.toStdString()});
    if (signedIn)
        f.signIn({{"id", 7}});
    openServerScreen(f);

    QTRY_COMPARE(f.item("trafficText")->property("text").toString(), text);
    QCOMPARE(f.item("trafficBar")->property("value").toDouble(), barValue);
    // The bool becomes the expected count: one account request when signed in, none for a guest.
    QCOMPARE(f.backend.requestsTo("/api/me").size(), size_t(signedIn));
}

// Whether there is an account to load is asked once the list has come.
void TestServerScreen::signInWhileTheListLoadsCounts() {
    std::atomic<bool> holdList{true};
    UiFixture f;
    const auto releaseList = qScopeGuard([&] { holdList = false; });
    f.backend.on("GET", "/api/vpn/servers", [&holdList](const testing::TestHttpServer::Request&) {
        while (holdList)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return testing::TestHttpServer::Reply{200, Json::array({kAlpha}).dump()};
    });
    f.backend.on("GET", "/api/me", testing::TestHttpServer::Reply{200, Json{{"id", 7}}.dump()});
    f.backend.on("GET", kStatsPath,
                 testing::TestHttpServer::Reply{200, R"({"traffic_used":1048576})"});
    f.show(kSelector);
    f.click("changeServerButton");
    QTRY_COMPARE(f.currentPage(), QStringLiteral("serverScreen"));

    // The list reply is still held back here, so the sign-in falls between opening the screen and
    // the list's arrival. Releasing the list first would leave that order to chance.
    f.signIn({{"id", 7}});
    holdList = false;

    QObject* controller = f.item("serverScreen")->property("controller").value<QObject*>();
    QTRY_VERIFY(!controller->property("loading").toBool());
    QTRY_COMPARE(f.item("trafficText")->property("text").toString(),
                 QStringLiteral("Traffic Used: 1.00 MB"));
    // Exactly one request: the account is loaded after the list, and not a second time because of
    // the sign-in.
    QCOMPARE(f.backend.requestsTo("/api/me").size(), size_t(1));
}

void TestServerScreen::usagePollsOnlyAfterAStartHere() {
    UiFixture f;
    f.serveServers(Json::array({kAlpha}));
    f.backend.on("GET", "/api/me", testing::TestHttpServer::Reply{200, Json{{"id", 7}}.dump()});
    f.backend.on("GET", kStatsPath, testing::TestHttpServer::Reply{200, "{}"});
    f.signIn({{"id", 7}});
    f.allowConnect();
    f.answerAccess({{"can_start", true}});
    select(f, kAlpha);
    QObject* controller = openServerScreen(f);
    // The normal interval is checked before it is shortened to 10 ms, which lets several polls fit
    // into the wait below.
    QCOMPARE(controller->property("usagePollInterval").toInt(), 5000);
    QVERIFY(!controller->property("usagePollActive").toBool());

    controller->setProperty("usagePollInterval", 10);
    f.click("statusToggle");
    QTRY_VERIFY(controller->property("vpnRunning").toBool());
    QCOMPARE(f.vpn->stateName(), QStringLiteral("connected"));
    // The running flag follows the state machine; the poll begins once the start's steps end.
    QTRY_VERIFY(controller->property("usagePollActive").toBool());
    // Opening the screen and starting may already have asked for statistics, so the count begins
    // here. Two further requests are needed, since a single one would not show that the poll
    // repeats.
    const size_t pollsBefore = f.backend.requestsTo(kStatsPath).size();
    QTRY_VERIFY(f.backend.requestsTo(kStatsPath).size() >= pollsBefore + 2);

    f.click("statusToggle");
    QTRY_VERIFY(!controller->property("vpnRunning").toBool());
    QVERIFY(!controller->property("usagePollActive").toBool());
    QCOMPARE(f.vpn->stateName(), QStringLiteral("idle"));
}

// The counterpart of the poll test: a connection made before the screen opened is shown as
// running, but does not start the usage poll.
void TestServerScreen::openedWhileConnectedShowsStop() {
    UiFixture f;
    f.serveServers(Json::array({kAlpha, kBravo}));
    f.connect(kAlpha);
    QObject* controller = openServerScreen(f);

    QVERIFY(controller->property("vpnRunning").toBool());
    QVERIFY(!controller->property("usagePollActive").toBool());
    QCOMPARE(f.item("statusText")->property("text").toString(), QStringLiteral("Connected"));
    // The toggle is looked up inside card 0, Alpha's card, because the list holds two servers.
    QCOMPARE(f.item("serverCard0")->findChild<QQuickItem*>("serverToggle")->property("text"),
             QVariant("Stop"));
    QCOMPARE(resultOf(controller).value("vpnRunning").toBool(), true);
}

// The reason decides the page and the message decides the text. An empty message is shown as it
// is, while an absent one is replaced by the default words.
void TestServerScreen::refusalsOnTheScreen_data() {
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("page");
    QTest::newRow("subscription group with a message")
        << QByteArray(R"({"can_start":false,"reason":"free_limit_reached","message":"Limit"})")
        << "Limit"
        << "subscriptionScreen";
    QTest::newRow("subscription group with an empty message")
        << QByteArray(R"({"can_start":false,"reason":"plan_expired","message":""})") << ""
        << "subscriptionScreen";
    QTest::newRow("other reason") << QByteArray(R"({"can_start":false,"reason":"banned"})")
                                  << "VPN cannot start right now"
                                  << "serverScreen";
}

void TestServerScreen::refusalsOnTheScreen() {
    QFETCH(QByteArray, status);
    QFETCH(QString, shown);
    QFETCH(QString, page);
    UiFixture f;
    f.serveServers(Json::array({kAlpha}));
    f.allowConnect();
    f.answerAccess(Json::parse(status.toStdString()));
    select(f, kAlpha);
    QObject* controller = openServerScreen(f);

    f.click("serverToggle");

    // The request and the page are waited for before the message, because an expected empty text
    // could match before the refusal has arrived.
    QTRY_COMPARE(f.backend.requestsTo(kAccessPath).size(), size_t(1));
    QTRY_COMPARE(f.currentPage(), page);
    QTRY_COMPARE(f.message(), shown);
    QVERIFY(!controller->property("vpnRunning").toBool());
    // A refusal leaves the state machine in error, not idle, with the cause kept in failure().
    QCOMPARE(f.vpn->stateName(), QStringLiteral("error"));
    QCOMPARE(f.vpn->failure(), VpnFailure::AccessRefused);
}

// A failed start comes from the backend's 500 and is put into friendly words; a failed stop comes
// from the engine and shows its own text after "Exception:".
void TestServerScreen::toggleFailures_data() {
    QTest::addColumn<bool>("connectedFirst");
    QTest::addColumn<QString>("shown");
    QTest::newRow("start")
        << false << "Failed to start VPN : The Vesk service ran into a problem. Try again later.";
    QTest::newRow("stop") << true << "Failed to stop VPN: Exception: helper gone";
}

void TestServerScreen::toggleFailures() {
    QFETCH(bool, connectedFirst);
    QFETCH(QString, shown);
    UiFixture f;
    f.serveServers(Json::array({kAlpha}));
    f.backend.on("POST", kAccessPath, testing::TestHttpServer::Reply{500, "down"});
    f.knowDeviceUid();
    select(f, kAlpha);
    if (connectedFirst)
        f.connect(kAlpha);
    // Set after the fixture has connected, so it cannot disturb that step.
    f.engine.stopFailure = QStringLiteral("helper gone");
    QObject* controller = openServerScreen(f);

    f.click("statusToggle");

    QTRY_COMPARE(f.message(), shown);
    // A failed toggle leaves the flag as it was before the click: false after a failed start, true
    // after a failed stop.
    QCOMPARE(controller->property("vpnRunning").toBool(), connectedFirst);
    // Cleared before the fixture is destroyed, so a stop during teardown would not meet it.
    f.engine.stopFailure.reset();
}

// Supplies main() with the application object the UI needs. The moc file is included after it
// because a Q_OBJECT class defined in a .cpp needs its generated code in the same unit.
QTEST_MAIN(TestServerScreen)
#include "tst_server_screen.moc"
