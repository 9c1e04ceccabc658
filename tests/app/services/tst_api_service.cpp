/*
 * Checks ApiService against a local HTTP server whose answers the tests choose, looking at what a
 * call returns and, in most tests, at what it sent. In the data-driven tests a row names an
 * operation, endpoint() turns the name into a request description and a call, and outcome()
 * reduces the result or the exception to one text that can be compared. Replies have to be
 * registered on the fixture's server before the call is made. Each test run builds a fixture of
 * its own, so recorded requests and stored values do not carry over between rows.
 */
#include <functional>

#include <QTest>

#include "app/services/api_service.h"
#include "tests/app/services/backend_fixture.h"
#include "tests/support/await_task.h"

using namespace vesk;
using testing::awaitTask;
using testing::BackendFixture;
using testing::TestHttpServer;

namespace {

// What a call should look like on the wire, next to the way to make it. The service is a parameter
// of the call, so a description can be built before the service exists.
struct AuthorisedEndpoint {
    std::string method;
    std::string path;
    std::function<QCoro::Task<Json>(const ApiService&)> call;
    // The JSON text the call must send; empty for none.
    std::string body;
};

// Finds the description by the names used in the data rows. A name that matches no branch gets the
// checkout with a price, so a new operation needs a branch before the last return.
AuthorisedEndpoint endpoint(const QString& name) {
    // The lambdas below copy this text, because they are called after this function has returned.
    const QString device = QStringLiteral("dev-1");
    if (name == u"fetchUser")
        return {"GET", "/api/me", [](const ApiService& api) { return api.fetchUser(); }, {}};
    // Shares the path of fetchUser, so the two differ in the method called and not in the request.
    if (name == u"pollSubscription") {
        return {"GET", "/api/me", [](const ApiService& api) { return api.pollSubscription(); }, {}};
    }
    if (name == u"fetchUsage")
        return {
            "GET", "/api/user/stats", [](const ApiService& api) { return api.fetchUsage(); }, {}};
    if (name == u"fetchUserUsageTotal") {
        return {"GET",
                "/api/user/usage-total",
                [](const ApiService& api) { return api.fetchUserUsageTotal(); },
                {}};
    }
    if (name == u"fetchSubscriptionHistory") {
        return {"GET",
                "/api/account/subscription-history",
                [](const ApiService& api) { return api.fetchSubscriptionHistory(); },
                {}};
    }
    if (name == u"fetchPlans")
        return {"GET", "/api/plans", [](const ApiService& api) { return api.fetchPlans(); }, {}};
    if (name == u"fetchServers") {
        return {"GET",
                "/api/vpn/servers",
                [](const ApiService& api) { return api.fetchServers(); },
                {}};
    }
    if (name == u"registerDevice") {
        return {"POST", "/api/device/register",
                [device](const ApiService& api) { return api.registerDevice(device); },
                // The system the client runs on; these tests run on Linux.
                R"({"device_uid":"dev-1","platform":"linux"})"};
    }
    if (name == u"fetchDeviceUsage") {
        return {"POST", "/api/device/usage",
                [device](const ApiService& api) { return api.fetchDeviceUsage(device); },
                R"({"device_uid":"dev-1"})"};
    }
    // The server id has to arrive as the number 12, not as text.
    if (name == u"fetchAccessStatus") {
        return {"POST", "/api/device/access-status",
                [device](const ApiService& api) { return api.fetchAccessStatus(device, 12); },
                R"({"device_uid":"dev-1","server_id":12})"};
    }
    // A variant of createCheckoutSession and not a method name. A missing price must be sent as an
    // explicit null, not left out of the body.
    if (name == u"checkout without price") {
        return {"POST", "/api/stripe/checkout",
                [](const ApiService& api) {
                    return api.createCheckoutSession(std::nullopt, QStringLiteral("s"),
                                                     QStringLiteral("c"));
                },
                R"({"price_id":null,"success_url":"s","cancel_url":"c"})"};
    }
    // The two raw strings join into one JSON text with nothing between them. The slashes in the
    // addresses are expected unescaped.
    return {"POST", "/api/stripe/checkout",
            [](const ApiService& api) {
                return api.createCheckoutSession(QStringLiteral("price_1"),
                                                 QStringLiteral("https://vpn.example/ok"),
                                                 QStringLiteral("https://vpn.example/no"));
            },
            R"({"price_id":"price_1","success_url":"https://vpn.example/ok",)"
            R"("cancel_url":"https://vpn.example/no"})"};
}

// Gives unauthorisedAnswerClearsTheSignIn() its rows. An operation added to endpoint() is covered
// there only once its name is in this list too.
const QStringList everyEndpoint{
    "fetchUser",           "pollSubscription",         "fetchUsage",
    "fetchUserUsageTotal", "fetchSubscriptionHistory", "fetchPlans",
    "fetchServers",        "registerDevice",           "fetchDeviceUsage",
    "fetchAccessStatus",   "checkout without price",   "createCheckoutSession"};

// The answer's JSON text, or the failure's text form, or "decoder error".
QString outcome(const std::function<QCoro::Task<Json>()>& call) {
    try {
        // Without an indent dump() writes no spaces, so the expected texts in the rows must be
        // compact JSON.
        return QString::fromStdString(awaitTask(call()).dump());
    } catch (const nlohmann::json::parse_error&) {
        // Reduced to a fixed text, so that the rows do not depend on the JSON library's wording.
        // An exception that is neither this nor a Failure leaves the function and fails the test.
        return QStringLiteral("decoder error");
    } catch (const Failure& failure) {
        return failure.toString();
    }
}

// Chosen by the first character: "<h1>" gives text/html, "[]" gives application/json, and "3",
// "Not Found" or an empty body gives text/plain.
std::string contentTypeOf(const QByteArray& answer) {
    if (answer.startsWith('<'))
        return "text/html";
    return answer.startsWith('{') || answer.startsWith('[') ? "application/json" : "text/plain";
}

// The token goes out under two header names, and both must hold the same value.
bool carriesBearer(const TestHttpServer::Request& request, const std::string& token) {
    return request.header("Authorization") == "Bearer " + token &&
           request.header("X-Authorization") == "Bearer " + token;
}

}  // namespace

class TestApiService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void authorisedCalls_data();
    void authorisedCalls();
    void listShapes_data();
    void listShapes();
    void unauthorisedAnswerClearsTheSignIn_data();
    void unauthorisedAnswerClearsTheSignIn();
    void callsOutliveTheirService();
    void chosenServerInTheSecureStore();
};

void TestApiService::authorisedCalls_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected");

    const QByteArray object = R"({"ok":true})";
    const QByteArray error = R"({"message":"nope"})";
    // The three operations that answer lists are left out, because an object such as {"ok":true}
    // is not a valid answer for them. Their shapes are covered by listShapes().
    for (const QString& name :
         {u"fetchUser"_qs, u"pollSubscription"_qs, u"fetchUsage"_qs, u"fetchUserUsageTotal"_qs,
          u"registerDevice"_qs, u"fetchDeviceUsage"_qs, u"fetchAccessStatus"_qs,
          u"checkout without price"_qs, u"createCheckoutSession"_qs}) {
        QTest::addRow("%s 200", qPrintable(name)) << name << 200 << object << uR"({"ok":true})"_qs;
    }
    // Registering and checking out accept 201 as well as 200. The rows "user 201" and "plans 201"
    // show that the reading calls tested with it do not.
    QTest::newRow("register 201") << "registerDevice" << 201 << object << uR"({"ok":true})"_qs;
    QTest::newRow("checkout 201") << "createCheckoutSession" << 201 << object
                                  << uR"({"ok":true})"_qs;

    // The message for the user has no response body in it, and neither has the one for the
    // history; those for usage, plans, devices and checkout end with the body.
    QTest::newRow("user 201") << "fetchUser" << 201 << object
                              << u"Exception: Failed to fetch user"_qs;
    QTest::newRow("user 500") << "fetchUser" << 500 << error
                              << u"Exception: Failed to fetch user"_qs;
    QTest::newRow("usage 500") << "fetchUsage" << 500 << error
                               << uR"(Exception: Failed to fetch usage: {"message":"nope"})"_qs;
    QTest::newRow("usage total 404")
        << "fetchUserUsageTotal" << 404 << QByteArray("Not Found")
        << u"Exception: Failed to fetch user usage total: Not Found"_qs;
    QTest::newRow("history 500") << "fetchSubscriptionHistory" << 500 << error
                                 << u"Exception: Failed to fetch subscription history"_qs;
    // The body would be a valid list, so it is the status alone that makes this call fail.
    QTest::newRow("plans 201") << "fetchPlans" << 201 << QByteArray("[]")
                               << u"Exception: Failed to fetch plans: []"_qs;
    QTest::newRow("register 409")
        << "registerDevice" << 409 << error
        << uR"(Exception: Failed to register device: {"message":"nope"})"_qs;
    QTest::newRow("device usage 403")
        << "fetchDeviceUsage" << 403 << error
        << uR"(Exception: Failed to fetch device usage: {"message":"nope"})"_qs;
    QTest::newRow("access status 422")
        << "fetchAccessStatus" << 422 << error
        << uR"(Exception: Failed to fetch access status: {"message":"nope"})"_qs;
    QTest::newRow("checkout 400")
        << "createCheckoutSession" << 400 << error
        << uR"(Exception: Failed creating checkout session: {"message":"nope"})"_qs;
    // A refused status fails with its message even when the body is not JSON.
    QTest::newRow("usage 502 HTML") << "fetchUsage" << 502 << QByteArray("<h1>Bad</h1>")
                                    << u"Exception: Failed to fetch usage: <h1>Bad</h1>"_qs;
    // An accepted status with a body that is not JSON fails with the decoder's error.
    QTest::newRow("user 200 HTML")
        << "fetchUser" << 200 << QByteArray("<h1>Hi</h1>") << u"decoder error"_qs;
}

void TestApiService::authorisedCalls() {
    QFETCH(QString, operation);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);

    BackendFixture fixture;
    // With 900 the stored token is still current and "access-1" goes out as it is.
    // callsOutliveTheirService() passes -1 to get the opposite, a refresh before the call.
    fixture.storeSession(900);
    const AuthorisedEndpoint called = endpoint(operation);
    fixture.server.on(called.method, called.path,
                      TestHttpServer::Reply{status, answer.toStdString(), contentTypeOf(answer)});
    const ApiService api(fixture.environment());

    QCOMPARE(outcome([&] { return called.call(api); }), expected);

    const auto requests = fixture.server.requests();
    // Exactly one request: a refresh or a retry would show up here as a second.
    QCOMPARE(requests.size(), 1u);
    QCOMPARE(requests[0].method, called.method);
    QCOMPARE(requests[0].path, called.path);
    // Expected on GET requests too, although they have no body.
    QCOMPARE(requests[0].header("Content-Type"), "application/json");
    QCOMPARE(requests[0].header("Accept"), "application/json");
    QVERIFY(carriesBearer(requests[0], "access-1"));
    // Compared as text, so the order of the members counts, and for GET the body must be empty.
    QCOMPARE(requests[0].body, called.body);
}

void TestApiService::listShapes_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected");

    // Serves as the answer and as the expected text, so the row passes only if the elements come
    // back unchanged and in order.
    const QByteArray plans = R"([{"id":1,"name":"Pro"},{"id":2,"name":"Max"}])";
    QTest::newRow("plans bare") << "fetchPlans" << 200 << plans << QString::fromUtf8(plans);
    // The answer is {"plans":[...]} and the expected text is the bare list, so the wrapper must be
    // taken off.
    QTest::newRow("plans under plans")
        << "fetchPlans" << 200 << R"({"plans":)" + plans + "}" << QString::fromUtf8(plans);
    // Only the member named "plans" is looked into; the same list under "data" is refused.
    QTest::newRow("plans under another member")
        << "fetchPlans" << 200 << R"({"data":)" + plans + "}"
        << u"Exception: Invalid plans response"_qs;
    QTest::newRow("plans member not a list") << "fetchPlans" << 200 << QByteArray(R"({"plans":{}})")
                                             << u"Exception: Invalid plans response"_qs;
    // Valid JSON of the wrong kind: it gets past the decoder and fails on the shape, unlike a body
    // that is not JSON.
    QTest::newRow("plans a number")
        << "fetchPlans" << 200 << QByteArray("3") << u"Exception: Invalid plans response"_qs;

    const QByteArray servers = R"([{"id":4,"host":"a.example"}])";
    QTest::newRow("servers bare") << "fetchServers" << 200 << servers << QString::fromUtf8(servers);
    QTest::newRow("servers under servers")
        << "fetchServers" << 200 << R"({"servers":)" + servers + "}" << QString::fromUtf8(servers);
    // The server list is read whatever the status, so a 500 that still carries a list succeeds.
    QTest::newRow("servers 500 under servers")
        << "fetchServers" << 500 << R"({"servers":)" + servers + R"(,"message":"degraded"})"
        << QString::fromUtf8(servers);
    // Fails because no list is found, not because of the 500, which is why the message speaks of
    // the response and not of a failed fetch.
    QTest::newRow("servers 500 error object")
        << "fetchServers" << 500 << QByteArray(R"({"message":"down"})")
        << u"Exception: Invalid server response"_qs;
    QTest::newRow("servers 500 HTML")
        << "fetchServers" << 500 << QByteArray("<html><body>Internal error</body></html>")
        << u"decoder error"_qs;
    // An empty text is not valid JSON, so it ends in the decoder's error and not in an empty list.
    QTest::newRow("servers empty body")
        << "fetchServers" << 200 << QByteArray() << u"decoder error"_qs;

    QTest::newRow("history list") << "fetchSubscriptionHistory" << 200
                                  << QByteArray(R"([{"id":1,"user_id":2}])")
                                  << uR"([{"id":1,"user_id":2}])"_qs;
    // The history must be a bare list; unlike plans and servers, a list wrapped in an object is
    // not unwrapped.
    QTest::newRow("history object")
        << "fetchSubscriptionHistory" << 200 << QByteArray(R"({"history":[]})")
        << u"Exception: Invalid subscription history response"_qs;
}

void TestApiService::listShapes() {
    QFETCH(QString, operation);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);

    // No session is stored: these rows are about decoding the answer, and the calls work without a
    // sign-in.
    BackendFixture fixture;
    const AuthorisedEndpoint called = endpoint(operation);
    fixture.server.on(called.method, called.path,
                      TestHttpServer::Reply{status, answer.toStdString(), contentTypeOf(answer)});
    const ApiService api(fixture.environment());
    QCOMPARE(outcome([&] { return called.call(api); }), expected);
}

void TestApiService::unauthorisedAnswerClearsTheSignIn_data() {
    QTest::addColumn<QString>("operation");
    for (const QString& name : everyEndpoint)
        QTest::newRow(qPrintable(name)) << name;
}

void TestApiService::unauthorisedAnswerClearsTheSignIn() {
    QFETCH(QString, operation);

    BackendFixture fixture;
    fixture.storeSession(900);
    // Two more entries for the check below: the user belongs to the sign-in and must go, the
    // chosen server does not and must stay.
    fixture.secureStore.write(QStringLiteral("user"), QStringLiteral(R"({"id":1})"));
    fixture.secureStore.write(QStringLiteral("server"), QStringLiteral(R"({"id":4})"));
    const AuthorisedEndpoint called = endpoint(operation);
    // One answer serves both kinds of call. The empty "servers" list lets fetchServers succeed
    // with "[]", while the others stop at the status.
    fixture.server.on(called.method, called.path,
                      TestHttpServer::Reply{401, R"({"message":"Unauthenticated","servers":[]})"});
    const ApiService api(fixture.environment());

    const QString result = outcome([&] { return called.call(api); });
    // 401 is never accepted; only the server list goes on to read the body.
    if (operation == u"fetchServers")
        QCOMPARE(result, u"[]");
    else
        QVERIFY2(result.startsWith(u"Exception: Failed"), qPrintable(result));
    // The whole sign-in has to go, including the refresh token; if that stayed, the next call
    // could try to renew the session.
    for (const char* key : {"access_token", "refresh_token", "expires_at", "user"})
        QVERIFY2(!fixture.storeHas(key), key);
    QVERIFY(fixture.storeHas("server"));

    // The next call goes out with the basic set alone and tries no refresh.
    outcome([&] { return called.call(api); });
    const auto requests = fixture.server.requests();
    // One request for each of the two calls. An attempt to refresh would add a third.
    QCOMPARE(requests.size(), 2u);
    QVERIFY(carriesBearer(requests[0], "access-1"));
    QVERIFY(!requests[1].hasHeader("Authorization"));
    QVERIFY(!requests[1].hasHeader("X-Authorization"));
    QCOMPARE(requests[1].header("Accept"), "application/json");
}

void TestApiService::callsOutliveTheirService() {
    BackendFixture fixture;
    // Already expired, so the call must fetch a new token first. That gives it more steps to go
    // through after its service is gone.
    fixture.storeSession(-1);
    fixture.answerRefresh("access-2", "refresh-2");
    fixture.server.on("GET", "/api/plans", TestHttpServer::Reply{200, R"({"plans":[]})"});

    // The temporary service is destroyed at the end of this statement, while the task is awaited
    // on the next line. The coroutine must therefore hold its own copy of what it needs and not
    // reach back into the service.
    QCoro::Task<Json> task = ApiService(fixture.environment()).fetchPlans();
    QCOMPARE(awaitTask(std::move(task)).dump(), "[]");
    // "access-2" comes from the refresh answer, so the plans were asked for after the refresh and
    // with its result.
    QVERIFY(carriesBearer(fixture.server.requestsTo("/api/plans").at(0), "access-2"));
}

void TestApiService::chosenServerInTheSecureStore() {
    BackendFixture fixture;
    const ApiService api(fixture.environment());
    // An empty store means no server chosen, which is an empty optional and not an error.
    QVERIFY(!awaitTask(api.getServer()));

    // The id is given as the text "17" and has to come back as the number 17, while the port is
    // already a number.
    const VpnServer server = VpnServer::fromJson(
        Json::parse(R"({"id":"17","name":"Frankfurt","host":"de.example","port":443})"));
    awaitTask(api.setServer(server));
    const std::optional<VpnServer> stored = awaitTask(api.getServer());
    QVERIFY(stored);
    QCOMPARE(stored->id, 17);
    QCOMPARE(stored->host, u"de.example");
    // Pins the stored format: the text under "server" is exactly the compact JSON of the server.
    QCOMPARE(fixture.secureStore.read(QStringLiteral("server")),
             QString::fromStdString(server.toJson().dump()));
    // Choosing and reading the server stay local and send nothing to the backend.
    QVERIFY(fixture.server.requests().empty());

    // A broken entry is not treated like a missing one: the decoder's error reaches the caller.
    fixture.secureStore.write(QStringLiteral("server"), QStringLiteral("{"));
    QVERIFY_THROWS_EXCEPTION(nlohmann::json::parse_error, awaitTask(api.getServer()));
}

// Runs the tests under a QCoreApplication, whose event loop drives the awaited tasks and the
// network.
QTEST_GUILESS_MAIN(TestApiService)
#include "tst_api_service.moc"
