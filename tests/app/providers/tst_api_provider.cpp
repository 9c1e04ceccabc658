/*
 * Runs ApiProvider against a local test server and checks both of its faces: tasks awaited from
 * C++ and promises used from a script. Each test registers its replies on the fixture's server
 * first, builds the provider from the fixture's environment, then checks the results and, for
 * checkout, the request body the server recorded. From C++ an unreadable answer is thrown as an
 * exception, while a script gets an object with ok and either value or error.
 */
#include <qcoroqml.h>
#include <QJSValue>
#include <QQmlEngine>
#include <QTest>

#include "app/model/json_fields.h"
#include "app/providers/api_provider.h"
#include "tests/app/services/backend_fixture.h"
#include "tests/support/await_task.h"

using namespace vesk;
using testing::awaitTask;
using testing::BackendFixture;
using testing::TestHttpServer;

namespace {

// One id is text and the other a number, and the second plan has no stripe_price_id; the list must
// be read all the same.
constexpr char kPlans[] =
    R"({"plans":[{"id":"7","name":"Pro","price_cents":999,"stripe_price_id":"price_7"},)"
    R"({"id":8,"name":"Max","price_cents":1999}]})";
// Written without spaces because the tests compare it with the text that dump() produces.
constexpr char kCheckout[] = R"({"url":"https://checkout.example/s/1"})";
constexpr char kUsage[] = R"({"usage":12,"limit":null})";
constexpr char kUser[] = R"({"id":3,"name":"Sara","email":"s@vpn","subscription":"pro"})";

}  // namespace

class TestApiProvider : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. The QML promise type has to be registered before a script can
    // call then() on a returned task.
    void initTestCase() { QCoro::Qml::registerTypes(); }
    void answersBecomeRecords();
    void checkoutReturnsToTheBackend();
    void qmlCallsResolveWithValueOrError();
};

void TestApiProvider::answersBecomeRecords() {
    BackendFixture fixture;
    fixture.storeSession(900);
    fixture.server.on("GET", "/api/plans", TestHttpServer::Reply{200, kPlans});
    fixture.server.on("GET", "/api/me", TestHttpServer::Reply{200, kUser});
    fixture.server.on("GET", "/api/user/stats", TestHttpServer::Reply{200, kUsage});
    const ApiProvider provider(fixture.environment());

    const QList<Plan> plans = awaitTask(provider.getPlans());
    QCOMPARE(plans.size(), 2);
    QCOMPARE(plans[0].id, 7);
    QCOMPARE(plans[0].stripePriceId, u"price_7");
    QCOMPARE(plans[1].name, u"Max");

    QCOMPARE(awaitTask(provider.fetchUser()).email, u"s@vpn");
    QCOMPARE(awaitTask(provider.pollSubscription()).subscription, u"pro");
    // Usage is passed on as plain JSON, so the null limit survives instead of turning into 0.
    QCOMPARE(awaitTask(provider.fetchUsage()).dump(), kUsage);

    // A plan the record cannot read fails the whole list.
    fixture.server.on("GET", "/api/plans",
                      TestHttpServer::Reply{200, R"([{"id":1,"price_cents":"9.99"}])"});
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, awaitTask(provider.getPlans()));
}

void TestApiProvider::checkoutReturnsToTheBackend() {
    BackendFixture fixture;
    fixture.server.on("POST", "/api/stripe/checkout", TestHttpServer::Reply{201, kCheckout});
    const ApiProvider provider(fixture.environment());

    QCOMPARE(awaitTask(provider.createCheckoutSession(u"price_7"_qs)).dump(), kCheckout);
    // The request body is compared as text, so these keys must stand in the order in which the
    // provider writes them.
    const Json expected{{"price_id", "price_7"},
                        {"success_url", fixture.server.baseUrl() + "/payment-success"},
                        {"cancel_url", fixture.server.baseUrl() + "/payment-cancel"}};
    QCOMPARE(fixture.server.requestsTo("/api/stripe/checkout").at(0).body, expected.dump());
}

void TestApiProvider::qmlCallsResolveWithValueOrError() {
    BackendFixture fixture;
    fixture.storeSession(900);
    fixture.server.on("GET", "/api/plans", TestHttpServer::Reply{200, kPlans});
    fixture.server.on("GET", "/api/me", TestHttpServer::Reply{500, "{}"});
    fixture.server.on("POST", "/api/stripe/checkout",
                      TestHttpServer::Reply{200, R"({"url":null})"});
    ApiProvider provider(fixture.environment());

    QQmlEngine engine;
    // The provider lives on the stack. Without this the engine would take ownership of the
    // parentless object and its garbage collector could delete it.
    QQmlEngine::setObjectOwnership(&provider, QQmlEngine::CppOwnership);
    engine.globalObject().setProperty(QStringLiteral("api"), engine.newQObject(&provider));
    // The script only starts the three calls; their then() handlers run later, from the event
    // loop.
    const QJSValue started = engine.evaluate(QStringLiteral(R"(
        var results = {};
        api.getPlansQml().then(function (r) { results.plans = r; });
        api.fetchUserQml().then(function (r) { results.user = r; });
        api.createCheckoutSessionQml(null).then(function (r) { results.checkout = r; });
    )"));
    QVERIFY2(!started.isError(), qPrintable(started.toString()));
    const QJSValue results = engine.globalObject().property(QStringLiteral("results"));
    // The answers may arrive in any order, so all three are awaited before one is examined.
    QTRY_VERIFY(results.hasProperty(QStringLiteral("plans")) &&
                results.hasProperty(QStringLiteral("user")) &&
                results.hasProperty(QStringLiteral("checkout")));

    const QJSValue plans = results.property(QStringLiteral("plans"));
    QVERIFY(plans.property(QStringLiteral("ok")).toBool());
    QCOMPARE(plans.property(QStringLiteral("value"))
                 .property(1)
                 .property(QStringLiteral("name"))
                 .toString(),
             u"Max");

    // A refused call still resolves its promise, with ok false. The reply "{}" has no message, so
    // the provider's own text is used.
    const QJSValue user = results.property(QStringLiteral("user"));
    QVERIFY(!user.property(QStringLiteral("ok")).toBool());
    QCOMPARE(user.property(QStringLiteral("error")).toString(), u"Exception: Failed to fetch user");

    const QJSValue checkout = results.property(QStringLiteral("checkout"));
    QVERIFY(checkout.property(QStringLiteral("ok")).toBool());
    // JSON null has to arrive as null in the script, not as undefined.
    QVERIFY(checkout.property(QStringLiteral("value")).property(QStringLiteral("url")).isNull());
    QVERIFY(Json::parse(fixture.server.requestsTo("/api/stripe/checkout").at(0).body)["price_id"]
                .is_null());
}

QTEST_MAIN(TestApiProvider)
#include "tst_api_provider.moc"
