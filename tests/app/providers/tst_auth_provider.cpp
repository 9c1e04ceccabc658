/*
 * Drives AuthProvider through start-up, sign-in, sign-out, password reset and refused sessions,
 * with real stores and a local test server behind it. Each test builds its own Fixture, prepares
 * stores and replies, awaits one or more provider calls, then compares three views of the result:
 * the provider's state, what the stores hold and which requests were sent. The stores outlive the
 * provider, so replacing it with restart() imitates a new run of the program. Tests that count
 * changed signals attach the spy only after the preparatory steps whose signals they don't want
 * counted.
 */
#include <QCoro/QCoroQml>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <future>
#include <memory>

#include "app/providers/auth_provider.h"
#include "app/services/api_service.h"
#include "app/services/session_tokens.h"
#include "tests/app/services/backend_fixture.h"
#include "tests/support/await_task.h"

using namespace vesk;
using testing::awaitTask;
using testing::TestHttpServer;

namespace {

// Shared by all tests, so it is const; a test that needs another name or a plan alters a copy.
const Json kAccount = {{"id", 1}, {"uuid", "user-uuid-1"}, {"name", "Ann"}, {"email", "a@x.io"}};

// Builds the body of a successful token answer as text. Fields in extra are added or replace the
// defaults, for example {"accessToken", 5} yields a token of the wrong kind; withUser false leaves
// the account out.
std::string tokenAnswer(const Json& extra = Json::object(), bool withUser = true) {
    Json answer = {{"accessToken", "access-new"}, {"refreshToken", "refresh-new"}};
    if (withUser)
        answer["user"] = kAccount;
    // Merged last, so that extra wins over the defaults set above.
    answer.update(extra);
    return answer.dump();
}

QString missingDeviceIdentityText() {
    return QStringLiteral(
        "MissingPluginException(No implementation found for method getWindowsDeviceId on "
        "channel device_identity)");
}

// Real stores in a temporary folder and a backend on 127.0.0.1; the device identifier is known
// unless a test removes it.
struct Fixture {
    // Declared before auth so that it is destroyed after it: the provider is built from this
    // backend's environment.
    testing::BackendFixture backend;
    std::unique_ptr<AuthProvider> auth;

    Fixture() {
        // Written before the first provider exists, so even that one starts with a known device.
        backend.preferences.setString("device_uid", "device-1");
        restart();
    }

    // A new run of the program over the same stores.
    void restart() { auth = std::make_unique<AuthProvider>(backend.environment()); }

    void storeAccount(const std::string& name = "Ann") {
        Json account = kAccount;
        account["name"] = name;
        backend.secureStore.write("user", QString::fromStdString(account.dump()));
    }

    // Gives empty text when no account is stored, which lets a test compare with "" instead of
    // checking for presence separately.
    QString storedAccountName() const {
        const auto text = backend.secureStore.read("user");
        return text ? QString::fromStdString(Json::parse(text->toStdString()).at("name"))
                    : QString();
    }

    QString userName() const { return auth->user() ? auth->user()->name : QString(); }

    int requestsTo(const char* path) const { return int(backend.server.requestsTo(path).size()); }

    // Starts the operation named in a test row and hands back the provider's own task. remember
    // reaches only signin; the other two operations take no such choice. A name that matches
    // neither branch signs in with a password.
    QCoro::Task<std::optional<QString>> signIn(const QString& operation, bool remember) {
        if (operation == "signup")
            return auth->signup(" ann@x.io", "Ann", "secret");
        if (operation == "loginByCode")
            return auth->loginByCode(" ABC123 ");
        return auth->signin("a@x.io", "secret", remember);
    }

    // Must map names the same way as signIn, including the fallback to sign-in, or a test would
    // register its reply on a route the operation never calls.
    static const char* pathOf(const QString& operation) {
        return operation == "signup"        ? "/api/signup"
               : operation == "loginByCode" ? "/api/login_by_code"
                                            : "/api/login";
    }
};

}  // namespace

class TestAuthProvider : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initLoadsTheStoredSession_data();
    void initLoadsTheStoredSession();
    void tryAutoLogin_data();
    void tryAutoLogin();

    void signInOperations_data();
    void signInOperations();
    void restartKeepsOnlyRememberedSessions_data();
    void restartKeepsOnlyRememberedSessions();
    void signInHoldsForTheRunWithoutRememberMe_data();
    void signInHoldsForTheRunWithoutRememberMe();
    void signoutKeepsTheDeviceEntries();
    void signoutEndsTheBackendSessionWithoutWaiting_data();
    void signoutEndsTheBackendSessionWithoutWaiting();

    void sendPasswordResetLink_data();
    void sendPasswordResetLink();
    void codePrompt_data();
    void codePrompt();
    void setUserFromApiData();
    void refusedSessionSignsOut_data();
    void refusedSessionSignsOut();

    void qmlGetsTextResultsAndProperties();
};

void TestAuthProvider::initLoadsTheStoredSession_data() {
    // A variant, because an invalid value means that the preference was never written, which is a
    // different starting point from a stored false.
    QTest::addColumn<QVariant>("remember");
    QTest::addColumn<int>("secondsLeft");    // 0: nothing stored
    QTest::addColumn<QString>("expiresAt");  // replaces the stored expiry when set
    QTest::addColumn<int>("refreshStatus");
    QTest::addColumn<bool>("authenticated");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("storeKept");

    // Tokens good for another 600 seconds are still deleted: a session that was not to be
    // remembered ends with the run that created it.
    QTest::newRow("remember-me absent: valid tokens deleted")
        << QVariant() << 600 << QString() << 200 << false << ""
        << "" << false;
    QTest::newRow("remember-me off: valid tokens deleted")
        << QVariant(false) << 600 << QString() << 200 << false << ""
        << "" << false;
    QTest::newRow("valid token with the stored account")
        << QVariant(true) << 600 << QString() << 200 << true << "Ann"
        << "access-1" << true;
    // The token ran out a minute ago, so init swaps it for access-2. The refresh answer carries no
    // account, so the name must come from the store.
    QTest::newRow("expired token refreshed, stored account kept")
        << QVariant(true) << -60 << QString() << 200 << true << "Ann"
        << "access-2" << true;
    QTest::newRow("refused refresh signs out")
        << QVariant(true) << -60 << QString() << 401 << false << ""
        << "" << false;
    QTest::newRow("nothing stored") << QVariant(true) << 0 << QString() << 200 << false << ""
                                    << "" << false;
    // An expiry that cannot be parsed signs the user out in memory only. The entries stay, unlike
    // after a refused refresh, where they are removed.
    QTest::newRow("unreadable expiry: signed out, store left alone")
        << QVariant(true) << 600 << "soon" << 200 << false << ""
        << "" << true;
}

void TestAuthProvider::initLoadsTheStoredSession() {
    QFETCH(QVariant, remember);
    QFETCH(int, secondsLeft);
    QFETCH(QString, expiresAt);
    QFETCH(int, refreshStatus);
    QFETCH(bool, authenticated);
    QFETCH(QString, userName);
    QFETCH(QString, token);
    QFETCH(bool, storeKept);

    Fixture f;
    // Left unwritten for an invalid variant, so the row really starts without the preference.
    if (remember.isValid())
        f.backend.preferences.setBool("remember_me", remember.toBool());
    if (secondsLeft != 0) {
        f.backend.storeSession(secondsLeft);
        f.storeAccount();
    }
    // Has to follow storeSession, whose own expiry it overwrites.
    if (!expiresAt.isEmpty())
        f.backend.secureStore.write("expires_at", expiresAt);
    // Registered in every row, even where no refresh is expected, so a needless refresh would
    // succeed and be caught by the request count at the end.
    f.backend.server.on(
        "POST", "/api/refresh",
        TestHttpServer::Reply{refreshStatus, R"({"accessToken":"access-2","refreshToken":"r2"})"});
    QSignalSpy changed(f.auth.get(), &AuthProvider::changed);

    awaitTask(f.auth->init());

    QCOMPARE(f.auth->isAuthenticated(), authenticated);
    QCOMPARE(f.userName(), userName);
    QCOMPARE(f.auth->accessToken().value_or(QString()), token);
    QCOMPARE(f.auth->rememberMe(), remember.toBool());
    QCOMPARE(f.backend.storeHas("access_token"), storeKept);
    QCOMPARE(f.backend.storeHas("user"), storeKept);
    // init announces itself exactly once whatever it found, even with empty stores.
    QCOMPARE(changed.size(), 1);
    // Only an expired token leads to a refresh: -60 gives one request, 600 and 0 give none.
    QCOMPARE(f.requestsTo("/api/refresh"), secondsLeft < 0 ? 1 : 0);
}

void TestAuthProvider::tryAutoLogin_data() {
    QTest::addColumn<bool>("remember");
    QTest::addColumn<int>("secondsLeft");
    QTest::addColumn<int>("meStatus");
    QTest::addColumn<QString>("meBody");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<int>("meRequests");

    Json renamed = kAccount;
    renamed["name"] = "Ann B.";
    const QString renamedText = QString::fromStdString(renamed.dump());
    // Without the preference, init has already dropped the tokens, and tryAutoLogin must return
    // false without asking the backend.
    QTest::newRow("remember-me not set: no attempt")
        << false << 600 << 200 << renamedText << false << "" << 0;
    QTest::newRow("fresh account from the backend")
        << true << 600 << 200 << renamedText << true << "Ann B." << 1;
    // A failing account read does not undo the sign-in; the name loaded from the store remains in
    // use.
    QTest::newRow("account read refused: stored one stays")
        << true << 600 << 500 << "{}" << true << "Ann" << 1;
    // The status is 200 but the account has no id, so it cannot be read. That is handled like a
    // failed request and does not damage the stored account.
    QTest::newRow("account answer unusable: stored one stays")
        << true << 600 << 200 << R"({"name":"no id"})" << true << "Ann" << 1;
    QTest::newRow("no usable token") << true << 0 << 200 << renamedText << false << "" << 0;
}

void TestAuthProvider::tryAutoLogin() {
    QFETCH(bool, remember);
    QFETCH(int, secondsLeft);
    QFETCH(int, meStatus);
    QFETCH(QString, meBody);
    QFETCH(bool, signedIn);
    QFETCH(QString, userName);
    QFETCH(int, meRequests);

    Fixture f;
    f.backend.preferences.setBool("remember_me", remember);
    if (secondsLeft != 0) {
        f.backend.storeSession(secondsLeft);
        f.storeAccount();
    }
    f.backend.server.on("GET", "/api/me", TestHttpServer::Reply{meStatus, meBody.toStdString()});
    // tryAutoLogin builds on the session that init loads, so init has to finish first.
    awaitTask(f.auth->init());
    // Attached after init, whose own signal would otherwise make the count below 2.
    QSignalSpy changed(f.auth.get(), &AuthProvider::changed);

    QCOMPARE(awaitTask(f.auth->tryAutoLogin()), signedIn);

    QCOMPARE(f.auth->isAuthenticated(), signedIn);
    QCOMPARE(f.auth->accessToken().has_value(), signedIn);
    QCOMPARE(f.userName(), userName);
    // A fresh account is written back as well, so the next start shows "Ann B." even if the
    // backend cannot be reached.
    QCOMPARE(f.storedAccountName(), userName);
    QCOMPARE(f.requestsTo("/api/me"), meRequests);
    // One signal is sent even when nothing was attempted, so a listener always learns that the
    // check is over.
    QCOMPARE(changed.size(), 1);
}

void TestAuthProvider::signInOperations_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("deviceKnown");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("result");       // empty: success; otherwise the start of the text
    QTest::addColumn<QVariant>("rememberMe");  // invalid: not written
    QTest::addColumn<QVariant>("codePromptShown");
    QTest::addColumn<bool>("tokensStored");
    QTest::addColumn<int>("lifetimeMinutes");

    const QString ok = QString::fromStdString(tokenAnswer());
    // An invalid variant in the two preference columns means that the operation must not write
    // that preference.
    const QVariant absent;
    // The answer names no lifetime, so 15 minutes is used.
    QTest::newRow("sign-in, remembered")
        << "signin" << true << 200 << ok << true << "" << QVariant(true) << absent << true << 15;
    // Declining is stored as an explicit false and not left unset, and the lifetime in the answer
    // replaces the default of 15.
    QTest::newRow("sign-in, not remembered")
        << "signin" << true << 200
        << QString::fromStdString(tokenAnswer(Json{{"expiresInMinutes", 60}})) << false << ""
        << QVariant(false) << absent << true << 60;
    QTest::newRow("sign-in refused with a message")
        << "signin" << true << 401 << R"({"message":"Wrong password"})" << true
        << "Exception: Wrong password" << absent << absent << false << 0;
    QTest::newRow("sign-in refused without one")
        << "signin" << true << 401 << "{}" << true << "Exception: Login failed" << absent << absent
        << false << 0;
    // Sign-in succeeds only with status 200. The tokens in this answer are complete but must be
    // ignored, although sign-up accepts the same status.
    QTest::newRow("sign-in answered 201")
        << "signin" << true << 201 << ok << true << "Exception: Login failed" << absent << absent
        << false << 0;
    // The body is parsed before the status is turned into a message, so the user gets the parser's
    // text and not "Login failed".
    QTest::newRow("sign-in answered with an HTML page")
        << "signin" << true << 502 << "<html></html>" << true << "[json.exception.parse_error"
        << absent << absent << false << 0;
    // The identifier is needed to build the request, so the operation fails before anything is
    // sent.
    QTest::newRow("sign-in without a device identifier")
        << "signin" << false << 200 << ok << true << missingDeviceIdentityText() << absent << absent
        << false << 0;
    // Sign-up offers no remember-me choice, so it writes none. The tokens are still stored and
    // last until the next start.
    QTest::newRow("sign-up answered 201 leaves remember-me alone")
        << "signup" << true << 201 << ok << false << "" << absent << absent << true << 15;
    QTest::newRow("sign-up refused")
        << "signup" << true << 422 << "{}" << false << "Exception: Signup failed" << absent
        << absent << false << 0;
    // A code login counts as remembered even though remember is false here, and it also marks the
    // code prompt as shown.
    QTest::newRow("code login sets both flags") << "loginByCode" << true << 200 << ok << false << ""
                                                << QVariant(true) << QVariant(true) << true << 15;
    QTest::newRow("code login refused")
        << "loginByCode" << true << 404 << R"({"message":"Unknown code"})" << false
        << "Exception: Unknown code" << absent << absent << false << 0;
    // This row and the next two fix the order of work on an answer: check the lifetime, write the
    // remember-me choice, store the tokens, read the account. A failure keeps what earlier steps
    // wrote, so moving a step changes what is left behind.
    QTest::newRow("answer without account: choice and tokens stay written")
        << "signin" << true << 200 << QString::fromStdString(tokenAnswer(Json::object(), false))
        << true << R"(Exception: token response: "user")" << QVariant(true) << absent << true << 15;
    QTest::newRow("lifetime not an integer: nothing written")
        << "signin" << true << 200
        << QString::fromStdString(tokenAnswer(Json{{"expiresInMinutes", "15"}})) << true
        << R"(Exception: token response: "expiresInMinutes")" << absent << absent << false << 0;
    QTest::newRow("token not text: only the choice written")
        << "signin" << true << 200 << QString::fromStdString(tokenAnswer(Json{{"accessToken", 5}}))
        << true << R"(Exception: token response: "accessToken")" << QVariant(true) << absent
        << false << 0;
}

void TestAuthProvider::signInOperations() {
    QFETCH(QString, operation);
    QFETCH(bool, deviceKnown);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(bool, remember);
    QFETCH(QString, result);
    QFETCH(QVariant, rememberMe);
    QFETCH(QVariant, codePromptShown);
    QFETCH(bool, tokensStored);
    QFETCH(int, lifetimeMinutes);

    Fixture f;
    // The fixture's constructor stored the identifier, so it has to be taken out again.
    if (!deviceKnown)
        f.backend.preferences.remove("device_uid");
    f.backend.server.on("POST", Fixture::pathOf(operation),
                        TestHttpServer::Reply{status, body.toStdString()});
    // Records isLoading at the moment of each signal. Reading it once at the end could not show
    // that listeners were told about the start.
    QList<bool> loadingAtEachChange;
    QObject::connect(f.auth.get(), &AuthProvider::changed,
                     [&] { loadingAtEachChange << f.auth->isLoading(); });

    // Taken before the call to give the lower bound for the stored expiry.
    const QDateTime before = QDateTime::currentDateTime();
    const std::optional<QString> answer = awaitTask(f.signIn(operation, remember));
    const bool succeeded = result.isEmpty();

    if (succeeded) {
        QCOMPARE(answer, std::nullopt);
    } else {
        // Only the start is compared, because texts from the JSON parser or the token reader go on
        // with details. The text "none" appears in the failure output when the operation
        // unexpectedly succeeded.
        QVERIFY2(answer && answer->startsWith(result), qPrintable(answer.value_or("none")));
    }
    // Exactly two signals, one when work starts and one when it ends, on failure too; otherwise a
    // busy indicator could stay on.
    QCOMPARE(loadingAtEachChange, (QList<bool>{true, false}));
    QCOMPARE(f.auth->isAuthenticated(), succeeded);
    // The token is usable only after complete success. In the row without an account it is in the
    // store, yet the provider must not offer it.
    QCOMPARE(f.auth->accessToken(),
             succeeded ? std::optional<QString>("access-new") : std::nullopt);
    QCOMPARE(f.userName(), succeeded ? QStringLiteral("Ann") : QString());
    QCOMPARE(f.storedAccountName(), succeeded ? QStringLiteral("Ann") : QString());
    // The account's uuid is copied to its own preference, and only when the whole sign-in
    // succeeded.
    QCOMPARE(f.backend.preferences.getString("user_xray_client_uuid"),
             succeeded ? std::optional<QString>("user-uuid-1") : std::nullopt);

    const auto storedRemember = f.backend.preferences.getBool("remember_me");
    // Presence is checked apart from the value, because an unset preference and a stored false
    // both read as "not remembered".
    QCOMPARE(storedRemember.has_value(), rememberMe.isValid());
    if (rememberMe.isValid())
        QCOMPARE(*storedRemember, rememberMe.toBool());
    // An invalid variant converts to false, which is also what the provider reports when nothing
    // is stored.
    QCOMPARE(f.auth->rememberMe(), rememberMe.toBool());
    QCOMPARE(f.backend.preferences.getBool("code_prompt_shown").has_value(),
             codePromptShown.isValid());

    QCOMPARE(f.backend.storeHas("access_token"), tokensStored);
    QCOMPARE(f.backend.storeHas("refresh_token"), tokensStored);
    if (tokensStored) {
        QCOMPARE(f.backend.secureStore.read("access_token"), QStringLiteral("access-new"));
        // The exact moment of storing is unknown, so the expiry is bracketed: for 15 minutes it
        // must lie 900 seconds after some instant between the start of the call and now.
        const QDateTime expiry = parseExpiry(*f.backend.secureStore.read("expires_at"));
        QVERIFY(expiry >= before.addSecs(lifetimeMinutes * 60));
        QVERIFY(expiry <= QDateTime::currentDateTime().addSecs(lifetimeMinutes * 60));
    }

    if (deviceKnown) {
        // One request per operation, also after a refusal, so a failed attempt is not repeated
        // silently.
        const auto sent = f.backend.server.requestsTo(Fixture::pathOf(operation));
        QCOMPARE(int(sent.size()), 1);
        QVERIFY(testing::bodyOf(sent.front()).at("device_uid") == "device-1");
    } else {
        QVERIFY(f.backend.server.requests().empty());
    }
}

void TestAuthProvider::restartKeepsOnlyRememberedSessions_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("rememberedBefore");
    QTest::addColumn<bool>("signedInAfterRestart");
    QTest::newRow("sign-up is not kept") << "signup" << false << false << false;
    // Sign-up leaves the preference alone, so an earlier true still applies and the new session
    // survives.
    QTest::newRow("sign-up kept when remember-me was already on")
        << "signup" << false << true << true;
    QTest::newRow("sign-in without remember-me") << "signin" << false << false << false;
    QTest::newRow("sign-in with remember-me") << "signin" << true << false << true;
    QTest::newRow("code login") << "loginByCode" << false << false << true;
}

void TestAuthProvider::restartKeepsOnlyRememberedSessions() {
    QFETCH(QString, operation);
    QFETCH(bool, remember);
    QFETCH(bool, rememberedBefore);
    QFETCH(bool, signedInAfterRestart);

    Fixture f;
    if (rememberedBefore)
        f.backend.preferences.setBool("remember_me", true);
    f.backend.server.on("POST", Fixture::pathOf(operation),
                        TestHttpServer::Reply{200, tokenAnswer()});
    QCOMPARE(awaitTask(f.signIn(operation, remember)), std::nullopt);

    // Only the provider is replaced. What the new one knows must come from the stores, and its
    // init drops the tokens unless remember-me is set.
    f.restart();
    awaitTask(f.auth->init());

    QCOMPARE(f.auth->isAuthenticated(), signedInAfterRestart);
    QCOMPARE(f.userName(), signedInAfterRestart ? QStringLiteral("Ann") : QString());
    QCOMPARE(f.backend.storeHas("access_token"), signedInAfterRestart);
}

void TestAuthProvider::signInHoldsForTheRunWithoutRememberMe_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("sign-in") << "signin";
    QTest::newRow("sign-up") << "signup";
}

// remember_me alone cannot decide whether tryAutoLogin may go ahead: a user who declined it is
// still signed in for this run, and a second check must not throw that session away.
void TestAuthProvider::signInHoldsForTheRunWithoutRememberMe() {
    QFETCH(QString, operation);
    Fixture f;
    f.backend.server.on("POST", Fixture::pathOf(operation),
                        TestHttpServer::Reply{200, tokenAnswer()});
    f.backend.server.on("GET", "/api/me", TestHttpServer::Reply{200, kAccount.dump()});
    QCOMPARE(awaitTask(f.signIn(operation, false)), std::nullopt);

    // The home page shown after the sign-in runs the start-up sign-in again.
    QVERIFY(awaitTask(f.auth->tryAutoLogin()));
    QVERIFY(f.auth->isAuthenticated());

    awaitTask(f.auth->signout());
    // Sign-out also ends the permission that held for this run, so the check fails without
    // contacting the backend and the count below stays at 1.
    QVERIFY(!awaitTask(f.auth->tryAutoLogin()));
    QCOMPARE(f.requestsTo("/api/me"), 1);
}

// Separates what belongs to the account from what belongs to the device: sign-out clears the first
// and must leave the second, or the device would lose its identifier and registration.
void TestAuthProvider::signoutKeepsTheDeviceEntries() {
    Fixture f;
    PreferencesStore& preferences = f.backend.preferences;
    preferences.setBool("device_registered", true);
    preferences.setString("device_xray_client_uuid", "device-client");
    preferences.setString("device_xray_email", "device@x.io");
    preferences.setBool("code_prompt_shown", true);
    // Kept in the same store as the tokens, so sign-out has to delete entries by name and cannot
    // empty the whole store.
    f.backend.secureStore.write("server", R"({"id":3})");
    f.backend.server.on("POST", "/api/login", TestHttpServer::Reply{200, tokenAnswer()});
    QCOMPARE(awaitTask(f.auth->signin("a@x.io", "secret", true)), std::nullopt);
    QSignalSpy changed(f.auth.get(), &AuthProvider::changed);

    awaitTask(f.auth->signout());

    QVERIFY(!f.auth->isAuthenticated());
    QCOMPARE(f.auth->user(), std::nullopt);
    QCOMPARE(f.auth->accessToken(), std::nullopt);
    QVERIFY(!f.auth->rememberMe());
    QCOMPARE(changed.size(), 1);
    // Stored as false, not removed: an unset preference would compare as nullopt here.
    QCOMPARE(preferences.getBool("remember_me"), false);
    QCOMPARE(preferences.getString("user_xray_client_uuid"), std::nullopt);
    // Checked one by one, with the key as the failure message, so a leftover entry is named in the
    // output.
    for (const char* key : {"access_token", "refresh_token", "expires_at", "user"})
        QVERIFY2(!f.backend.storeHas(key), key);

    QCOMPARE(preferences.getString("device_uid"), QStringLiteral("device-1"));
    QCOMPARE(preferences.getBool("device_registered"), true);
    QCOMPARE(preferences.getString("device_xray_client_uuid"), QStringLiteral("device-client"));
    QCOMPARE(preferences.getString("device_xray_email"), QStringLiteral("device@x.io"));
    QCOMPARE(preferences.getBool("code_prompt_shown"), true);
    QVERIFY(f.backend.storeHas("server"));
}

// The status differs but the expectations do not: the local sign-out may not depend on the
// backend's answer.
void TestAuthProvider::signoutEndsTheBackendSessionWithoutWaiting_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("ended") << 200;
    QTest::newRow("refused") << 500;
    QTest::newRow("unknown route") << 404;
}

void TestAuthProvider::signoutEndsTheBackendSessionWithoutWaiting() {
    QFETCH(int, status);
    Fixture f;
    f.backend.server.on("POST", "/api/login", TestHttpServer::Reply{200, tokenAnswer()});
    QCOMPARE(awaitTask(f.auth->signin("a@x.io", "secret", true)), std::nullopt);
    // The backend holds its answer until the local sign-out is over (or ten seconds).
    std::promise<void> signedOutLocally;
    // Shared because the handler keeps its own copy, and a plain future cannot be copied.
    auto released = signedOutLocally.get_future().share();
    // Atomic because the handler sets it while the test thread reads it.
    std::atomic<bool> answered{false};
    f.backend.server.on("POST", "/api/logout", [&, released](const TestHttpServer::Request&) {
        // The limit keeps a failing test from hanging: if signout did wait for this reply, it
        // would return after ten seconds and the next check would fail.
        released.wait_for(std::chrono::seconds(10));
        answered = true;
        return TestHttpServer::Reply{status, R"({"message":"Signed out."})"};
    });

    awaitTask(f.auth->signout());
    // signout has returned while the handler is still held, which proves that it did not wait for
    // the reply.
    QVERIFY(!answered);
    // Lets the handler finish. Before this call the reply could not have been sent, except after
    // the ten seconds.
    signedOutLocally.set_value();
    QVERIFY(!f.auth->isAuthenticated());
    QVERIFY(!f.backend.storeHas("refresh_token"));
    QTRY_VERIFY(answered);
    const auto sent = f.backend.server.requestsTo("/api/logout");
    QCOMPARE(int(sent.size()), 1);
    // The store no longer holds the token, yet the request carries it, so signout must read it
    // before deleting the entries.
    QVERIFY(testing::bodyOf(sent.front()).at("refresh_token") == "refresh-new");
    // Whatever the backend said, the client stays signed out.
    QTest::qWait(50);
    QVERIFY(!f.auth->isAuthenticated());
}

void TestAuthProvider::sendPasswordResetLink_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    // Invalid for success; otherwise the complete text handed to the user, with the backend's
    // message preferred over the general one.
    QTest::addColumn<QVariant>("result");
    QTest::newRow("sent") << 200 << "{}" << QVariant();
    QTest::newRow("refused with a message")
        << 422 << R"({"message":"No such user"})" << QVariant("Exception: No such user");
    QTest::newRow("refused without one")
        << 500 << "{}" << QVariant("Exception: Failed to send reset link");
}

void TestAuthProvider::sendPasswordResetLink() {
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QVariant, result);

    Fixture f;
    f.backend.server.on("POST", "/api/password/email",
                        TestHttpServer::Reply{status, body.toStdString()});
    QSignalSpy changed(f.auth.get(), &AuthProvider::changed);

    // The blanks and the tab around the address must be gone in the request body checked below.
    const std::optional<QString> answer =
        awaitTask(f.auth->sendPasswordResetLink(QStringLiteral("  ann@x.io \t")));

    QCOMPARE(answer.has_value(), result.isValid());
    QCOMPARE(answer.value_or(QString()), result.toString());
    // A reset request leaves the account state alone, so listeners are not notified.
    QCOMPARE(changed.size(), 0);
    const auto sent = f.backend.server.requestsTo("/api/password/email");
    QCOMPARE(int(sent.size()), 1);
    QCOMPARE(testing::bodyOf(sent.front()).dump(), R"({"email":"ann@x.io"})");
}

// The prompt appears only when nobody is signed in and it was never dismissed. Each later row
// breaks one of these two conditions.
void TestAuthProvider::codePrompt_data() {
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("shown");
    QTest::newRow("signed out, never dismissed") << false << false << true;
    QTest::newRow("signed in") << false << true << false;
    QTest::newRow("signed out, dismissed before") << true << false << false;
}

void TestAuthProvider::codePrompt() {
    QFETCH(bool, shownBefore);
    QFETCH(bool, signedIn);
    QFETCH(bool, shown);

    Fixture f;
    if (shownBefore)
        awaitTask(f.auth->markCodePromptShown());
    // Signs in without a request or tokens, which is enough to hide the prompt.
    if (signedIn)
        awaitTask(f.auth->setUserFromApiData(User::fromJson(kAccount)));

    QCOMPARE(awaitTask(f.auth->shouldShowCodePrompt()), shown);

    // "Later" makes it go away for good, on this run and the next.
    awaitTask(f.auth->markCodePromptShown());
    // The new provider has only the stores to go by, so this shows that the dismissal was saved
    // and not just held in memory.
    f.restart();
    QVERIFY(!awaitTask(f.auth->shouldShowCodePrompt()));
}

void TestAuthProvider::setUserFromApiData() {
    Fixture f;
    QSignalSpy changed(f.auth.get(), &AuthProvider::changed);
    Json account = kAccount;
    account["plan_id"] = 3;

    // Taking over an account is enough to count as signed in; no tokens are stored here. It also
    // saves the account and sends a single signal.
    awaitTask(f.auth->setUserFromApiData(User::fromJson(account)));

    QVERIFY(f.auth->isAuthenticated());
    QCOMPARE(f.auth->user()->planId, 3);
    QCOMPARE(f.storedAccountName(), QStringLiteral("Ann"));
    QCOMPARE(changed.size(), 1);
}

void TestAuthProvider::qmlGetsTextResultsAndProperties() {
    Fixture f;
    f.backend.server.on("POST", "/api/login", [](const TestHttpServer::Request& request) {
        // The password alone picks the reply, so one handler serves both the refused and the
        // accepted attempt.
        const bool right = testing::bodyOf(request).at("password") == "right";
        return right ? TestHttpServer::Reply{200, tokenAnswer()} : TestHttpServer::Reply{401, "{}"};
    });
    // Needed before the page calls then() on the result of signinQml.
    QCoro::Qml::registerTypes();
    publishToQml(f.auth.get());
    // Declared after the fixture but before the engine, so on leaving the test it runs once the
    // page and engine are gone and while the provider still exists.
    const auto withdraw = qScopeGuard([&f] { withdrawFromQml(f.auth.get()); });
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The second attempt starts inside the handler of the first, so the two never overlap.
    // signedIn and name are bindings, which follow the provider only if its signal reaches QML.
    component.setData(R"(
        import QtQml
        import Vesk
        QtObject {
            property var refused: "pending"
            property var accepted: "pending"
            readonly property bool signedIn: AuthProvider.isAuthenticated
            readonly property string name: AuthProvider.user ? AuthProvider.user.name : ""
            Component.onCompleted: {
                AuthProvider.signinQml("a@x.io", "wrong", true).then(function(result) {
                    refused = result.ok ? "accepted" : result.error
                    AuthProvider.signinQml("a@x.io", "right", true).then(function(result) {
                        accepted = result.ok ? null : result.error
                    })
                })
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));

    QTRY_COMPARE(page->property("refused").toString(), QStringLiteral("Exception: Login failed"));
    // Waits for any result first and checks it afterwards, so an error text fails at once instead
    // of running into the timeout.
    QTRY_VERIFY(page->property("accepted").toString() != QStringLiteral("pending"));
    // Success is null in this page, which differs from both "pending" and an error text.
    QVERIFY(page->property("accepted").isNull());
    QVERIFY(page->property("signedIn").toBool());
    QCOMPARE(page->property("name").toString(), QStringLiteral("Ann"));
}

void TestAuthProvider::refusedSessionSignsOut_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("secondsLeft");  // of the stored access token
    QTest::addColumn<QString>("backend");  // "reply", or "down" for no answer at all
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("reason");  // "" when the session goes on

    // Shown whenever the session is over for good, whether a call or the refresh was refused.
    const QString ended = QStringLiteral("Your session has ended. Please sign in again.");
    QTest::newRow("a call refused")
        << true << 900 << "reply" << 401 << R"({"message":"Unauthenticated."})" << ended;
    QTest::newRow("the refresh refused")
        << true << -60 << "reply" << 401
        << R"({"message":"The refresh token is invalid or has expired."})" << ended;
    // Two rows answer 403 and differ only in the message. A disabled account ends the session with
    // its own text; a plain "Forbidden." concerns the single call and leaves the user signed in.
    QTest::newRow("the account disabled")
        << true << 900 << "reply" << 403 << R"({"message":"This account has been disabled."})"
        << "This account has been disabled. Contact support for help.";
    QTest::newRow("a call forbidden to this account")
        << true << 900 << "reply" << 403 << R"({"message":"Forbidden."})"
        << "";
    // An outage is no reason to sign out: the stored session waits for the backend.
    QTest::newRow("no answer to the refresh") << true << -60 << "down" << 0 << ""
                                              << "";
    // Without a session there is nothing to end, so a 401 must not produce a reason.
    QTest::newRow("a guest refused") << false << 900 << "reply" << 401 << "{}"
                                     << "";
}

// Whatever call the backend refuses for the session, the account state signs out at once and
// says why; the next sign-in clears the reason.
void TestAuthProvider::refusedSessionSignsOut() {
    QFETCH(bool, signedIn);
    QFETCH(int, secondsLeft);
    QFETCH(QString, backend);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, reason);

    Fixture f;
    if (signedIn) {
        f.backend.storeSession(secondsLeft);
        f.storeAccount();
        f.backend.preferences.setBool("remember_me", true);
        // With a token that has already expired, init has to refresh before the user counts as
        // signed in, so a good answer is needed until then.
        f.backend.answerRefresh("access-2", "refresh-2");
        awaitTask(f.auth->init());
        QVERIFY(f.auth->isAuthenticated());
    }
    // Set up only after init, and used for both routes, so the refusal is the same whether the
    // call or a refresh meets it first.
    const TestHttpServer::Reply reply{status, body.toStdString()};
    f.backend.server.on("GET", "/api/me", reply);
    f.backend.server.on("POST", "/api/refresh", reply);
    // Changing this copy redirects only the service created below; the provider keeps the
    // environment it was built with.
    AppEnvironment environment = f.backend.environment();
    if (backend == u"down")
        environment.apiBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:9"));
    QSignalSpy ended(f.auth.get(), &AuthProvider::sessionEnded);

    try {
        // The call is made by a separate service and not by the provider, so the provider has to
        // learn of the refusal although it did not send the request.
        awaitTask(ApiService(environment).fetchUser());
    } catch (const std::exception&) {
        // Every row's call fails; what matters is what the account state made of it.
    }

    // Checked without further waiting: the sign-out must be complete by the time the failed call
    // returns to its caller.
    QCOMPARE(ended.size(), reason.isEmpty() ? 0 : 1);
    QCOMPARE(f.auth->sessionEndReason(), reason);
    QCOMPARE(f.auth->isAuthenticated(), signedIn && reason.isEmpty());
    QCOMPARE(f.auth->user().has_value(), signedIn && reason.isEmpty());
    // After an outage or a forbidden call the refresh token must still be there, or the session
    // could not be resumed.
    QCOMPARE(f.backend.storeHas("refresh_token"), signedIn && reason.isEmpty());

    if (!reason.isEmpty()) {
        f.backend.server.on("POST", "/api/login", TestHttpServer::Reply{200, tokenAnswer()});
        QCOMPARE(awaitTask(f.auth->signin("a@x.io", "secret", true)), std::nullopt);
        // A reason left over from the old session would otherwise still be shown to a user who has
        // just signed in.
        QCOMPARE(f.auth->sessionEndReason(), QString());
    }
}

QTEST_MAIN(TestAuthProvider)
#include "tst_auth_provider.moc"
