/*
 * Checks sign-in calls, token refresh, header building and session storage of AuthService against
 * a local HTTP server. Each test seeds a BackendFixture, registers the answers it needs, awaits a
 * call and compares the result or exception, the secure store and the server's request log. The
 * stored expiry steers most paths: a token with enough time left is used directly, while a stale
 * one leads to a single /api/refresh call that either replaces the session or clears it. The
 * seeded session holds access-1 and refresh-1, so any other token in a result shows that a refresh
 * took place.
 */
#include <functional>

#include <QTest>

#include "app/services/auth_service.h"
#include "app/services/session_tokens.h"
#include "tests/app/services/backend_fixture.h"
#include "tests/support/await_task.h"

using namespace vesk;
using testing::awaitTask;
using testing::BackendFixture;
using testing::bodyOf;
using testing::TestHttpServer;

namespace {

using UnauthorisedCall = std::function<QCoro::Task<Json>(const AuthService&)>;

// One row's call together with the path it must reach and the JSON it must send, so a single test
// body can serve five different operations.
struct UnauthorisedEndpoint {
    std::string path;
    UnauthorisedCall call;
    Json expectedBody;
};

// The calls that go out with the basic header set, with the body each must send.
UnauthorisedEndpoint endpoint(const QString& name) {
    if (name == u"signin") {
        return {"/api/login",
                [](const AuthService& auth) {
                    return auth.signin(QStringLiteral("a@b.c"), QStringLiteral("pw"),
                                       QStringLiteral("dev-1"));
                },
                Json{{"email", "a@b.c"}, {"password", "pw"}, {"device_uid", "dev-1"}}};
    }
    if (name == u"signup") {
        return {
            "/api/signup",
            [](const AuthService& auth) {
                return auth.signup(QStringLiteral("Ann"), QStringLiteral("a@b.c"),
                                   QStringLiteral("pw"), QStringLiteral("dev-1"));
            },
            Json{{"name", "Ann"}, {"email", "a@b.c"}, {"password", "pw"}, {"device_uid", "dev-1"}}};
    }
    if (name == u"loginByCode") {
        return {"/api/login_by_code",
                [](const AuthService& auth) {
                    // The spaces and the line break around the code must not be sent: the expected
                    // body holds plain AB12.
                    return auth.loginByCode(QStringLiteral("  AB12 \n"), QStringLiteral("dev-1"));
                },
                Json{{"code", "AB12"}, {"device_uid", "dev-1"}}};
    }
    if (name == u"sendPasswordResetLink") {
        return {"/api/password/email",
                [](const AuthService& auth) {
                    return auth.sendPasswordResetLink(QStringLiteral("a@b.c"));
                },
                Json{{"email", "a@b.c"}}};
    }
    // Any name not matched above ends here, including the "refreshTokens" used by the rows. The
    // call takes no token argument: refresh-1 comes from the store, so a session has to be stored
    // first.
    return {"/api/refresh", [](const AuthService& auth) { return auth.refreshTokens(); },
            Json{{"refresh_token", "refresh-1"}}};
}

// A failing check returns from this helper only, and the calling test goes on with its next line.
void checkBasicHeadersOnly(const TestHttpServer::Request& request) {
    QCOMPARE(request.header("Content-Type"), "application/json");
    QCOMPARE(request.header("Accept"), "application/json");
    // The callers have a token in the store, so its absence here shows that it was left out on
    // purpose of the call and not for want of one.
    QVERIFY(!request.hasHeader("Authorization"));
    QVERIFY(!request.hasHeader("X-Authorization"));
}

QString compact(const Json& value) {
    // Comparing the dumped text prints both documents on a mismatch. It is also stricter than
    // comparing values: 1 and 1.0 differ as text, although nlohmann's == treats them as equal.
    return QString::fromStdString(value.dump());
}

}  // namespace

// The slots fall into three groups: calls sent without a token, the decision when to refresh and
// what a refresh leaves behind, and the stored session with the headers built from it. Store and
// server are new for each row, which is what makes the exact request counts below meaningful.
class TestAuthService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unauthorisedCalls_data();
    void unauthorisedCalls();
    void refreshWithoutStoredTokenSendsNothing();

    void validityMargin_data();
    void validityMargin();
    void hugeLifetimesNeverLookStale_data();
    void hugeLifetimesNeverLookStale();
    void refreshOutcomes_data();
    void refreshOutcomes();
    void emptyStoreSendsNoRefresh();
    void concurrentCallsShareOneRefresh();
    void unparsableExpiryFailsAndKeepsTheStore();
    void expiryTextForm_data();
    void expiryTextForm();

    void headerSetsAreSeparateMaps();
    void clearTokensKeepsTheServer();
    void storedUserRoundTrips();
    void authorizedGet();
};

// The rows fix two things for each operation: which statuses count as success, and where the
// failure text comes from. A message in the answer wins; without a usable one the operation's own
// text is used.
void TestAuthService::unauthorisedCalls_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    // Empty: the call succeeds with the decoded body; "decoder": the JSON decoder's error.
    QTest::addColumn<QString>("failure");

    const QByteArray json = "application/json";
    const QByteArray tokens = R"({"accessToken":"a","refreshToken":"r","user":{"id":1}})";
    QTest::newRow("signin 200") << "signin" << 200 << tokens << json << QString();
    // Only 200 signs in. The 201 is refused even though its body carries complete tokens, whereas
    // signup below accepts both 200 and 201.
    QTest::newRow("signin 201 is refused")
        << "signin" << 201 << tokens << json << QStringLiteral("Login failed");
    QTest::newRow("signin 401 with message")
        << "signin" << 401 << QByteArray(R"({"message":"Invalid credentials"})") << json
        << QStringLiteral("Invalid credentials");
    QTest::newRow("signin 401 empty object")
        << "signin" << 401 << QByteArray("{}") << json << QStringLiteral("Login failed");
    // A null message counts like a missing one and must not turn into the text "null".
    QTest::newRow("signin 401 null message") << "signin" << 401 << QByteArray(R"({"message":null})")
                                             << json << QStringLiteral("Login failed");
    // The body is decoded before the status is turned into a message, so an HTML error page ends
    // in the decoder's exception and not in "Login failed".
    QTest::newRow("signin 502 HTML page")
        << "signin" << 502 << QByteArray("<html><body>Bad Gateway</body></html>")
        << QByteArray("text/html") << QStringLiteral("decoder");
    QTest::newRow("signin 200 not JSON") << "signin" << 200 << QByteArray("OK")
                                         << QByteArray("text/plain") << QStringLiteral("decoder");
    QTest::newRow("signup 200") << "signup" << 200 << tokens << json << QString();
    QTest::newRow("signup 201") << "signup" << 201 << tokens << json << QString();
    QTest::newRow("signup 422 with message")
        << "signup" << 422 << QByteArray(R"({"message":"Email taken"})") << json
        << QStringLiteral("Email taken");
    // Only the message field is read; the text under "error" does not reach the user.
    QTest::newRow("signup 500 without message") << "signup" << 500 << QByteArray(R"({"error":"x"})")
                                                << json << QStringLiteral("Signup failed");
    QTest::newRow("loginByCode 200") << "loginByCode" << 200 << tokens << json << QString();
    QTest::newRow("loginByCode 404") << "loginByCode" << 404 << QByteArray("{}") << json
                                     << QStringLiteral("Login by code failed");
    QTest::newRow("reset link 200") << "sendPasswordResetLink" << 200
                                    << QByteArray(R"({"status":"sent"})") << json << QString();
    // An array has no message field to look up. It must lead to the fallback text, not to a JSON
    // type error.
    QTest::newRow("reset link 500") << "sendPasswordResetLink" << 500 << QByteArray("[]") << json
                                    << QStringLiteral("Failed to send reset link");
    QTest::newRow("refresh 200") << "refreshTokens" << 200 << tokens << json << QString();
    QTest::newRow("refresh 401") << "refreshTokens" << 401 << QByteArray("{}") << json
                                 << QStringLiteral("Refresh failed");
    // A message that is not text is still used, in its printed form: the number 5 becomes "5".
    QTest::newRow("refresh 401 message as number")
        << "refreshTokens" << 401 << QByteArray(R"({"message":5})") << json << QStringLiteral("5");
}

// Runs one operation against one canned answer. Whatever the outcome, exactly one POST must have
// gone out with the right path, headers and body, and the stored session must be as before.
void TestAuthService::unauthorisedCalls() {
    QFETCH(QString, operation);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, failure);

    BackendFixture fixture;
    // Gives refreshTokens a token to send, and gives the header check an access token that must
    // not show up.
    fixture.storeSession(900);
    const UnauthorisedEndpoint called = endpoint(operation);
    fixture.server.on("POST", called.path,
                      TestHttpServer::Reply{status, body.toStdString(), contentType.toStdString()});
    const AuthService auth(fixture.environment());

    if (failure.isEmpty()) {
        // On success the caller gets the decoded answer unchanged, including fields that have
        // nothing to do with tokens.
        QCOMPARE(compact(awaitTask(called.call(auth))), compact(Json::parse(body.toStdString())));
    } else if (failure == u"decoder") {
        QVERIFY_THROWS_EXCEPTION(nlohmann::json::parse_error, awaitTask(called.call(auth)));
    } else {
        try {
            awaitTask(called.call(auth));
            QFAIL("the call must fail");
        } catch (const Failure& error) {
            // toString() puts "Exception: " in front of the bare text that message() returns, so
            // "Login failed" is compared as "Exception: Login failed".
            QCOMPARE(error.toString(), QStringLiteral("Exception: ") + failure);
        }
    }

    const auto requests = fixture.server.requests();
    // Checked after failures too: a refused call is not repeated, and no token refresh is sent
    // ahead of it.
    QCOMPARE(requests.size(), 1u);
    QCOMPARE(requests[0].method, "POST");
    QCOMPARE(requests[0].path, called.path);
    checkBasicHeadersOnly(requests[0]);
    QCOMPARE(compact(bodyOf(requests[0])), compact(called.expectedBody));
    // These calls store nothing themselves.
    QCOMPARE(fixture.secureStore.read(QStringLiteral("access_token")), u"access-1");
}

// The stored token is looked up before anything is sent, so the failure names the missing token
// and the request log stays empty.
void TestAuthService::refreshWithoutStoredTokenSendsNothing() {
    BackendFixture fixture;
    fixture.secureStore.write(QStringLiteral("refresh_token"), QString());
    const AuthService auth(fixture.environment());
    try {
        awaitTask(auth.refreshTokens());
        QFAIL("a refresh without a token must fail");
    } catch (const Failure& error) {
        QCOMPARE(error.message(), u"No refresh token stored");
    }
    QVERIFY(fixture.server.requests().empty());
}

// The limit lies at 20 seconds: a token with that much time left or less is renewed before use, so
// that it does not run out while a request is on its way.
void TestAuthService::validityMargin_data() {
    QTest::addColumn<std::optional<qint64>>("secondsLeft");
    QTest::addColumn<bool>("refreshes");

    // One second above the limit, so this row needs headers() to read the clock within a second of
    // the session being stored.
    QTest::newRow("21 s ahead") << std::optional<qint64>(21) << false;
    QTest::newRow("an hour ahead") << std::optional<qint64>(3600) << false;
    // Some time always passes between storing and checking, so slightly less than 20 seconds is
    // left when the decision is made.
    QTest::newRow("exactly 20 s ahead") << std::optional<qint64>(20) << true;
    QTest::newRow("5 s ahead") << std::optional<qint64>(5) << true;
    QTest::newRow("passed") << std::optional<qint64>(-60) << true;
    // A token whose expiry is unknown is treated as stale, unlike an expiry that is present but
    // unreadable, which makes the call fail.
    QTest::newRow("no expiry stored") << std::optional<qint64>() << true;
}

void TestAuthService::validityMargin() {
    QFETCH(std::optional<qint64>, secondsLeft);
    QFETCH(bool, refreshes);

    BackendFixture fixture;
    // The session is stored with some expiry first and the expiry is then taken out, which leaves
    // both tokens in place for the row without one.
    fixture.storeSession(secondsLeft.value_or(0));
    if (!secondsLeft)
        fixture.secureStore.remove(QStringLiteral("expires_at"));
    // Registered for every row, so an unwanted refresh would succeed and show up as access-2 in
    // the headers.
    fixture.answerRefresh("access-2", "refresh-2");
    const AuthService auth(fixture.environment());

    const HttpHeaders headers = awaitTask(auth.headers());
    const QString expected = refreshes ? u"Bearer access-2"_qs : u"Bearer access-1"_qs;
    QCOMPARE(headers.value(QStringLiteral("Authorization")), expected);
    QCOMPARE(headers.value(QStringLiteral("X-Authorization")), expected);
    const auto refreshRequests = fixture.server.requestsTo("/api/refresh");
    QCOMPARE(refreshRequests.size(), refreshes ? 1u : 0u);
    // Without a refresh the list is empty and has no first element to look at.
    if (refreshes) {
        // The stale access token must not travel with the request that replaces it.
        checkBasicHeadersOnly(refreshRequests[0]);
        QCOMPARE(bodyOf(refreshRequests[0]).dump(), R"({"refresh_token":"refresh-1"})");
        // The answer's refresh token replaces the old one, so the next refresh sends refresh-2.
        QCOMPARE(fixture.secureStore.read(QStringLiteral("refresh_token")), u"refresh-2");
    }
}

void TestAuthService::hugeLifetimesNeverLookStale_data() {
    // Kept as digits and pasted into the JSON text, because the last value does not fit a signed
    // 64-bit column.
    QTest::addColumn<QByteArray>("minutes");
    // Past the year 2262, where a nanosecond clock ends.
    QTest::newRow("150,000,000 minutes") << QByteArray("150000000");
    // 2^63 - 1: it fits a signed integer as a count of minutes, but overflows as soon as it is
    // multiplied into a smaller unit.
    QTest::newRow("largest signed") << QByteArray("9223372036854775807");
    // 2^64 - 1, which the JSON decoder can hold only as an unsigned number; read as signed it
    // would become -1 and look expired.
    QTest::newRow("beyond any signed") << QByteArray("18446744073709551615");
}

// A lifetime beyond what the clock can hold saturates: stored as the latest representable
// moment, so the token stays good and no further call refreshes it.
void TestAuthService::hugeLifetimesNeverLookStale() {
    QFETCH(QByteArray, minutes);
    BackendFixture fixture;
    // Already expired by one second, so the first call below has to refresh.
    fixture.storeSession(-1);
    fixture.server.on("POST", "/api/refresh",
                      TestHttpServer::Reply{
                          200, R"({"accessToken":"new","refreshToken":"r2","expiresInMinutes":)" +
                                   minutes.toStdString() + "}"});
    const AuthService auth(fixture.environment());

    QCOMPARE(awaitTask(auth.validAccessToken()), u"new");
    const QDateTime expiresAt = awaitTask(auth.getExpiration()).value();
    // 200 years ahead still lies before 2262, so the saturated value passes, while a sum that
    // wrapped into the past would fail.
    QVERIFY(expiresAt > QDateTime::currentDateTime().addYears(200));
    // The second call reads the stored expiry back. The count of one request below shows that it
    // found the token good.
    QCOMPARE(awaitTask(auth.validAccessToken()), u"new");
    QCOMPARE(fixture.server.requestsTo("/api/refresh").size(), 1u);
}

// Every row starts from an expired session and differs only in the answer to the refresh. An
// answer is accepted whole or not at all: one bad field loses the session even when the other
// fields are fine.
void TestAuthService::refreshOutcomes_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // None: the refresh fails and the store is cleared.
    QTest::addColumn<std::optional<qint64>>("lifetimeMinutes");

    // Without a stated lifetime the token is taken to last 15 minutes; an explicit null in the
    // next row means the same.
    QTest::newRow("without expiresInMinutes")
        << 200 << QByteArray(R"({"accessToken":"new","refreshToken":"r2"})")
        << std::optional<qint64>(15);
    QTest::newRow("expiresInMinutes null")
        << 200 << QByteArray(R"({"accessToken":"new","refreshToken":"r2","expiresInMinutes":null})")
        << std::optional<qint64>(15);
    QTest::newRow("expiresInMinutes 60")
        << 200 << QByteArray(R"({"accessToken":"new","refreshToken":"r2","expiresInMinutes":60})")
        << std::optional<qint64>(60);
    QTest::newRow("without accessToken")
        << 200 << QByteArray(R"({"refreshToken":"r2"})") << std::optional<qint64>();
    // The number is not converted to the text "12"; a token of the wrong type fails the refresh.
    QTest::newRow("accessToken not text")
        << 200 << QByteArray(R"({"accessToken":12,"refreshToken":"r2"})")
        << std::optional<qint64>();
    QTest::newRow("without refreshToken")
        << 200 << QByteArray(R"({"accessToken":"new"})") << std::optional<qint64>();
    // Only a whole JSON number is accepted as lifetime: neither the text "15" here nor the 1.5
    // below is converted or rounded.
    QTest::newRow("expiresInMinutes as text")
        << 200 << QByteArray(R"({"accessToken":"new","refreshToken":"r2","expiresInMinutes":"15"})")
        << std::optional<qint64>();
    QTest::newRow("expiresInMinutes real")
        << 200 << QByteArray(R"({"accessToken":"new","refreshToken":"r2","expiresInMinutes":1.5})")
        << std::optional<qint64>();
    QTest::newRow("refused") << 401 << QByteArray(R"({"message":"expired"})")
                             << std::optional<qint64>();
    QTest::newRow("HTML error page")
        << 502 << QByteArray("<html></html>") << std::optional<qint64>();
    QTest::newRow("array") << 200 << QByteArray("[]") << std::optional<qint64>();
}

// validAccessToken() reports a failed refresh as an empty result instead of an exception, so the
// test tells the two outcomes apart by the returned token and by what is left in the store.
void TestAuthService::refreshOutcomes() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(std::optional<qint64>, lifetimeMinutes);

    BackendFixture fixture;
    fixture.storeSession(-1);
    // These two entries show how far clearing reaches: the user goes with the tokens, the chosen
    // server stays.
    fixture.secureStore.write(QStringLiteral("user"), QStringLiteral(R"({"id":1})"));
    fixture.secureStore.write(QStringLiteral("server"), QStringLiteral(R"({"id":4})"));
    fixture.server.on("POST", "/api/refresh", TestHttpServer::Reply{status, body.toStdString()});
    fixture.server.on("GET", "/api/plans", TestHttpServer::Reply{200, "[]"});
    const AuthService auth(fixture.environment());

    // The moment the service reads its clock is unknown but lies between before and after, so the
    // expiry must lie between these two plus the lifetime. For 60 minutes that is 3600 seconds
    // added to each.
    const QDateTime before = QDateTime::currentDateTime();
    const std::optional<QString> token = awaitTask(auth.validAccessToken());
    const QDateTime after = QDateTime::currentDateTime();

    if (lifetimeMinutes) {
        QCOMPARE(token, u"new");
        QCOMPARE(fixture.secureStore.read(QStringLiteral("access_token")), u"new");
        QCOMPARE(fixture.secureStore.read(QStringLiteral("refresh_token")), u"r2");
        const QDateTime expiresAt = awaitTask(auth.getExpiration()).value();
        // The stored text keeps milliseconds.
        QVERIFY(expiresAt >= before.addSecs(*lifetimeMinutes * 60).addMSecs(-1));
        QVERIFY(expiresAt <= after.addSecs(*lifetimeMinutes * 60));
        QVERIFY(fixture.storeHas("user"));
    } else {
        QCOMPARE(token, std::nullopt);
        for (const char* key : {"access_token", "refresh_token", "expires_at", "user"})
            QVERIFY2(!fixture.storeHas(key), key);
        // The next authorised call goes out with the basic set alone, without a refresh.
        const HttpHeaders headers = awaitTask(auth.headers());
        QCOMPARE(headers, AuthService::_basicHeaders());
        QCOMPARE(fixture.server.requestsTo("/api/refresh").size(), 1u);
    }
    // Holds after either outcome: the server choice is not part of the session.
    QVERIFY(fixture.storeHas("server"));
}

// Having no session is no error for headers(): it answers with the basic set and sends nothing.
// authorizedGet() fails in the same situation.
void TestAuthService::emptyStoreSendsNoRefresh() {
    BackendFixture fixture;
    const AuthService auth(fixture.environment());
    const HttpHeaders headers = awaitTask(auth.headers());
    QCOMPARE(headers, (HttpHeaders{{u"Content-Type"_qs, u"application/json"_qs},
                                   {u"Accept"_qs, u"application/json"_qs}}));
    QVERIFY(fixture.server.requests().empty());
}

// Two separate AuthService objects over one store ask for headers at the same time. Two refreshes
// would both send refresh-1, so the one in progress has to be shared between objects, not only
// within one.
void TestAuthService::concurrentCallsShareOneRefresh() {
    BackendFixture fixture;
    fixture.storeSession(-1);
    fixture.answerRefresh("access-2", "r2");
    const AuthService first(fixture.environment());
    const AuthService second(fixture.environment());

    // The coroutine reaches its captures through the lambda object, so the lambda is kept in a
    // variable that outlives the awaited task.
    auto both = [&]() -> QCoro::Task<QList<HttpHeaders>> {
        // A QCoro task starts running when it is called. Both calls are therefore under way before
        // the first co_await, and the second meets a refresh that is still pending.
        QCoro::Task<HttpHeaders> a = first.headers();
        QCoro::Task<HttpHeaders> b = second.headers();
        QList<HttpHeaders> headers;
        headers.append(co_await a);
        headers.append(co_await b);
        co_return headers;
    };
    const QList<HttpHeaders> headers = awaitTask(both());

    QCOMPARE(fixture.server.requestsTo("/api/refresh").size(), 1u);
    QCOMPARE(headers[0].value(QStringLiteral("Authorization")), u"Bearer access-2");
    QCOMPARE(headers[1].value(QStringLiteral("Authorization")), u"Bearer access-2");
    QCOMPARE(fixture.secureStore.read(QStringLiteral("refresh_token")), u"r2");
}

// An expiry that is present but unreadable is an error for the caller, not a reason to refresh or
// to sign the user out, so the store must keep every value.
void TestAuthService::unparsableExpiryFailsAndKeepsTheStore() {
    BackendFixture fixture;
    fixture.storeSession(900);
    fixture.secureStore.write(QStringLiteral("expires_at"), QStringLiteral("next tuesday"));
    // With this answer in place a refresh would succeed and replace access-1, so the unchanged
    // store and the empty log show that none was tried.
    fixture.answerRefresh("access-2", "refresh-2");
    const AuthService auth(fixture.environment());

    try {
        awaitTask(auth.headers());
        QFAIL("an unreadable expiry must fail");
    } catch (const Failure& error) {
        QCOMPARE(error.message(), u"Invalid date format: next tuesday");
    }
    QCOMPARE(fixture.secureStore.read(QStringLiteral("access_token")), u"access-1");
    QCOMPARE(fixture.secureStore.read(QStringLiteral("expires_at")), u"next tuesday");
    QVERIFY(fixture.server.requests().empty());
}

// Pins the stored form of the expiry: local date and time joined by T, no zone, with a fraction
// that may be missing on reading and has three digits on writing.
void TestAuthService::expiryTextForm_data() {
    QTest::addColumn<QString>("text");
    // Invalid: the text must be refused.
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("written");

    const QDate date(2025, 3, 1);
    QTest::newRow("milliseconds") << u"2025-03-01T14:05:09.120"_qs
                                  << QDateTime(date, QTime(14, 5, 9, 120))
                                  << u"2025-03-01T14:05:09.120"_qs;
    // Six fraction digits are read, but QDateTime holds milliseconds: .120417 becomes .120, and
    // the last three digits do not come back when it is written.
    QTest::newRow("microseconds") << u"2025-03-01T14:05:09.120417"_qs
                                  << QDateTime(date, QTime(14, 5, 9, 120))
                                  << u"2025-03-01T14:05:09.120"_qs;
    QTest::newRow("no fraction") << u"2025-03-01T14:05:09"_qs << QDateTime(date, QTime(14, 5, 9))
                                 << u"2025-03-01T14:05:09.000"_qs;
    QTest::newRow("space for T") << u"2025-03-01 14:05:09.120"_qs << QDateTime() << QString();
    QTest::newRow("no such day") << u"2025-02-30T14:05:09.120"_qs << QDateTime() << QString();
    // One digit more than microseconds is refused, not cut.
    QTest::newRow("seven fraction digits")
        << u"2025-03-01T14:05:09.1204170"_qs << QDateTime() << QString();
    // A zone mark is refused: dropping it silently would shift the moment by the local offset from
    // UTC.
    QTest::newRow("zone designator") << u"2025-03-01T14:05:09.120Z"_qs << QDateTime() << QString();
    QTest::newRow("empty") << QString() << QDateTime() << QString();
}

void TestAuthService::expiryTextForm() {
    QFETCH(QString, text);
    QFETCH(QDateTime, moment);
    QFETCH(QString, written);

    // An invalid QDateTime in the row marks a text that parseExpiry() must reject by throwing. The
    // written column has no meaning there, hence the early return.
    if (!moment.isValid()) {
        QVERIFY_THROWS_EXCEPTION(Failure, parseExpiry(text));
        return;
    }
    QCOMPARE(parseExpiry(text), moment);
    QCOMPARE(formatExpiry(moment), written);
}

// Changing the headers of one call must not leak into those of another, as it would if both shared
// one map.
void TestAuthService::headerSetsAreSeparateMaps() {
    BackendFixture fixture;
    fixture.storeSession(900);
    const AuthService auth(fixture.environment());

    HttpHeaders first = awaitTask(auth.headers());
    const HttpHeaders second = awaitTask(auth.headers());
    // Adds one entry and overwrites another, so both kinds of change would show in second.
    first.insert(QStringLiteral("X-Extra"), QStringLiteral("1"));
    first[QStringLiteral("Accept")] = QStringLiteral("text/csv");

    QCOMPARE(second, (HttpHeaders{{u"Content-Type"_qs, u"application/json"_qs},
                                  {u"Accept"_qs, u"application/json"_qs},
                                  {u"Authorization"_qs, u"Bearer access-1"_qs},
                                  {u"X-Authorization"_qs, u"Bearer access-1"_qs}}));
}

// Signing out removes the three token entries and the user, but the stored server has to survive
// byte for byte.
void TestAuthService::clearTokensKeepsTheServer() {
    BackendFixture fixture;
    fixture.storeSession(900);
    fixture.secureStore.write(QStringLiteral("user"), QStringLiteral(R"({"id":1})"));
    fixture.secureStore.write(QStringLiteral("server"), QStringLiteral(R"({"id":4})"));
    // The temporary service lives until the end of the full statement, and so through the whole
    // wait for the task.
    awaitTask(AuthService(fixture.environment()).clearTokens());

    for (const char* key : {"access_token", "refresh_token", "expires_at", "user"})
        QVERIFY2(!fixture.storeHas(key), key);
    QCOMPARE(fixture.secureStore.read(QStringLiteral("server")), u"{\"id\":4}");
}

// Follows a user through the store: nothing stored gives an empty result, a stored one comes back
// with equal JSON, and damaged text raises the decoder's error.
void TestAuthService::storedUserRoundTrips() {
    BackendFixture fixture;
    const AuthService auth(fixture.environment());
    QCOMPARE(awaitTask(auth.getUser()).has_value(), false);

    const User user = User::fromJson(
        Json::parse(R"({"id":7,"uuid":"u-7","name":"Ann","email":"a@b.c","is_admin":true})"));
    awaitTask(auth.setUser(user));
    const std::optional<User> stored = awaitTask(auth.getUser());
    QVERIFY(stored);
    QCOMPARE(compact(stored->toJson()), compact(user.toJson()));
    // Fixes the stored text itself, the compact dump of toJson(), so a change of that form would
    // be noticed here.
    QCOMPARE(fixture.secureStore.read(QStringLiteral("user")), compact(user.toJson()));

    fixture.secureStore.write(QStringLiteral("user"), QStringLiteral("{not json"));
    // A damaged entry is not passed off as "no user"; the caller has to handle the exception.
    QVERIFY_THROWS_EXCEPTION(nlohmann::json::parse_error, awaitTask(auth.getUser()));
}

// Takes one service object through three states: no session, an accepted token and a refused
// token. The session is stored after the object was made, so the service has to read the store at
// each call.
void TestAuthService::authorizedGet() {
    BackendFixture fixture;
    const AuthService auth(fixture.environment());

    // No valid token and nothing to refresh with: nothing is sent.
    try {
        awaitTask(auth.authorizedGet());
        QFAIL("a call without a token must fail");
    } catch (const Failure& error) {
        QCOMPARE(error.message(), u"Not authenticated");
    }
    QVERIFY(fixture.server.requests().empty());

    fixture.storeSession(900);
    fixture.server.on("GET", "/api/me", TestHttpServer::Reply{200, R"({"id":3})"});
    const HttpResponse ok = awaitTask(auth.authorizedGet());
    QCOMPARE(ok.status, 200);
    QCOMPARE(ok.text, u"{\"id\":3}");
    const auto request = fixture.server.requestsTo("/api/me").at(0);
    QCOMPARE(request.header("Authorization"), "Bearer access-1");
    QCOMPARE(request.header("X-Authorization"), "Bearer access-1");

    // Any status is answered; a 401 clears the stored sign-in first.
    fixture.server.on("GET", "/api/me", TestHttpServer::Reply{401, "Unauthorized", "text/plain"});
    const HttpResponse refused = awaitTask(auth.authorizedGet());
    QCOMPARE(refused.status, 401);
    QCOMPARE(refused.text, u"Unauthorized");
    QVERIFY(!fixture.storeHas("access_token"));
    QVERIFY(!fixture.storeHas("refresh_token"));
}

// The guiless variant creates a QCoreApplication only: these tests need an event loop for tasks
// and sockets, but no display.
QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
