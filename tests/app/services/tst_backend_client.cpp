// The client's backend access against the real vesk_backend program.
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "app/model/auth_response.h"
#include "app/model/plan.h"
#include "app/model/user.h"
#include "app/model/user_subscriptions.h"
#include "app/model/vpn_server.h"
#include "app/providers/api_provider.h"
#include "app/services/api_service.h"
#include "app/services/auth_service.h"
#include "app/services/device_bootstrap_service.h"
#include "app/services/device_identity_service.h"
#include "app/services/preferences_store.h"
#include "app/services/secure_store.h"
#include "app/services/session_tokens.h"
#include "host/native/native_host.h"
#include "host/native/worker_messenger.h"
#include "tests/support/await_task.h"
#include "tests/support/backend_process.h"
#include "tests/support/task_failure.h"

using namespace vesk;
using testing::awaitTask;
using testing::BackendProcess;
using testing::failureOf;

namespace {

// One installation of the client: its own stores, device and host side, pointed at `backend`.
struct Client {
    // Members are built in the order they are declared, not in the order of this list, so folder
    // and messenger already exist when host is built from them. The machine id is captured by
    // value because the callback is kept in the options and may run after the argument, a
    // temporary at the call sites, is gone.
    explicit Client(const BackendProcess& backend, const std::string& machineId)
        : host(messenger,
               host::NativeHostOptions{
                   {{}, folder.path().toStdString()},
                   folder.filePath(QStringLiteral("native.log")).toStdString(),
                   {},
                   [machineId] { return std::optional<std::string>(machineId); }}),
          baseUrl(QString::fromStdString(backend.baseUrl())) {}

    // The result carries the addresses of this object's members, so a service built from it must
    // not outlive the Client. Services built from separate calls still share the same stores and
    // network manager.
    AppEnvironment environment() {
        return {&preferences, &secureStore, &network, &messenger, baseUrl};
    }

    // Declared first and therefore destroyed last: the stores and the host's log have their files
    // in this folder, which must outlast them.
    QTemporaryDir folder;
    PreferencesStore preferences{folder.filePath(QStringLiteral("preferences.ini"))};
    SecureStore secureStore{folder.filePath(QStringLiteral("secure"))};
    QNetworkAccessManager network;
    // Has to stand before host, whose constructor takes it.
    host::WorkerMessenger messenger;
    host::NativeHost host;
    QUrl baseUrl;
};

// The slots share one backend and a second sign-up with the same address is refused, so each call
// makes a new address from a random UUID.
QString uniqueEmail() {
    return QStringLiteral("user-%1@example.com")
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// Keeps the tokens and the account of a token answer, as the account state does.
void keepSignIn(const AuthService& auth, const Json& answer) {
    // Both parts come from the same answer. Each write is awaited, so the tokens and the user are
    // in place before the caller's next request.
    const SessionTokens tokens = SessionTokens::fromAnswer(answer);
    awaitTask(auth.setTokens(tokens.accessToken, tokens.expiresAt, tokens.refreshToken));
    awaitTask(auth.setUser(AuthResponse::fromJson(answer).user));
}

}  // namespace

// Each slot plays a separate installation with its own machine id and temporary folder. Only the
// backend is common to them.
class TestBackendClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void guestRegistersAndReadsTheCatalogue();
    void accountSignsUpReadsAndBuys();
    void tokensRefreshOnceAndRefusalsClearTheStore();
    void codeSignIn();

private:
    // Built once with the test object, so accounts and devices of an earlier slot may still be
    // known to the backend when a later one runs.
    BackendProcess backend_;
};

void TestBackendClient::guestRegistersAndReadsTheCatalogue() {
    Client client(backend_, "machine-guest-1");
    const AppEnvironment env = client.environment();

    // Nobody has signed in on this client, so the whole slot shows what a device may do without an
    // account.
    awaitTask(DeviceBootstrapService(env).registerDeviceIfNeeded());
    QCOMPARE(client.preferences.getString(QStringLiteral("device_uid")), u"machine-guest-1");
    QCOMPARE(client.preferences.getBool(QStringLiteral("device_registered")), true);

    const ApiService api(env);
    const Json servers = awaitTask(api.fetchServers());
    // A lower bound, so that adding servers to the backend's catalogue does not break the test.
    QVERIFY(servers.size() >= 4);
    std::optional<VpnServer> freeServer;
    // The first free and available server is kept, but the loop goes on so that every record
    // passes through VpnServer::fromJson.
    for (const Json& object : servers) {
        const VpnServer server = VpnServer::fromJson(object);
        if (server.serverPaymentType == u"free" && server.available && !freeServer)
            freeServer = server;
    }
    QVERIFY(freeServer);

    const Json plans = awaitTask(api.fetchPlans());
    QVERIFY(std::any_of(plans.begin(), plans.end(), [](const Json& object) {
        return Plan::fromJson(object).key == u"premium_monthly";
    }));

    const Json usage = awaitTask(api.fetchDeviceUsage(QStringLiteral("machine-guest-1")));
    QVERIFY(usage["download_bytes"] == 0);
    const Json access =
        awaitTask(api.fetchAccessStatus(QStringLiteral("machine-guest-1"), freeServer->id));
    QVERIFY2(access["can_start"] == true, access.dump().c_str());
    // An unknown server id comes back as a normal answer with a reason. If the call failed
    // instead, the exception would end the test here.
    QVERIFY(awaitTask(api.fetchAccessStatus(QStringLiteral("machine-guest-1"), 999999))["reason"] ==
            "server_not_found");

    // The second start sends no registration and keeps what the first one stored.
    awaitTask(DeviceBootstrapService(env).registerDeviceIfNeeded());
    QCOMPARE(client.preferences.getBool(QStringLiteral("device_registered")), true);
}

void TestBackendClient::accountSignsUpReadsAndBuys() {
    Client client(backend_, "machine-account-1");
    const AppEnvironment env = client.environment();
    const AuthService auth(env);
    // Taken from the host on this first call. Sign-up and both sign-ins then name the same device.
    const QString deviceUid = awaitTask(DeviceIdentityService(env).getOrCreateDeviceUid());
    const QString email = uniqueEmail();

    keepSignIn(auth, awaitTask(auth.signup(QStringLiteral("Sara"), email,
                                           QStringLiteral("secret-pass-1"), deviceUid)));
    QCOMPARE(awaitTask(auth.getUser())->email, email);

    // Signing up twice is refused with the backend's own message.
    const QString again = failureOf(
        auth.signup(QStringLiteral("Sara"), email, QStringLiteral("secret-pass-1"), deviceUid));
    // The backend's wording is left open: the text must have the prefix and differ from the
    // client's own fallback, "Exception: Signup failed".
    QVERIFY2(again.startsWith(u"Exception: ") && again != u"Exception: Signup failed",
             qPrintable(again));
    QVERIFY(failureOf(auth.signin(email, QStringLiteral("wrong-pass-1"), deviceUid))
                .startsWith(u"Exception: "));
    // Replaces the tokens kept from the sign-up, so the requests below run on those of a password
    // sign-in.
    keepSignIn(auth, awaitTask(auth.signin(email, QStringLiteral("secret-pass-1"), deviceUid)));

    const ApiProvider provider(env);
    const User user = awaitTask(provider.fetchUser());
    QCOMPARE(user.email, email);
    // Polling also yields a user. Comparing ids shows that it is the account just fetched.
    QCOMPARE(awaitTask(provider.pollSubscription()).id, user.id);
    QVERIFY(awaitTask(provider.fetchUsage()).is_object());
    const HttpResponse me = awaitTask(auth.authorizedGet());
    QCOMPARE(me.status, 200);

    const ApiService api(env);
    QVERIFY(awaitTask(api.fetchUserUsageTotal()).is_object());
    // Nothing is compared here: the loop shows that each entry can be read as a UserSubscription,
    // and a new account with an empty history passes too.
    for (const Json& entry : awaitTask(api.fetchSubscriptionHistory()))
        UserSubscription::fromJson(entry);

    // Stays empty if the catalogue has no premium_monthly plan, which the check below reports
    // before a checkout is tried.
    std::optional<QString> monthly;
    for (const Plan& plan : awaitTask(provider.getPlans())) {
        if (plan.key == u"premium_monthly")
            monthly = plan.stripePriceId;
    }
    QVERIFY(monthly);
    const Json checkout = awaitTask(provider.createCheckoutSession(monthly));
    // The test ends at the address of the payment page and does not open it. On failure the whole
    // answer is printed.
    QVERIFY2(checkout["url"].is_string(), checkout.dump().c_str());
}

void TestBackendClient::tokensRefreshOnceAndRefusalsClearTheStore() {
    Client client(backend_, "machine-refresh-1");
    const AppEnvironment env = client.environment();
    const AuthService auth(env);
    keepSignIn(auth, awaitTask(auth.signup(QStringLiteral("Ann"), uniqueEmail(),
                                           QStringLiteral("secret-pass-2"),
                                           QStringLiteral("machine-refresh-1"))));
    // value() throws if the sign-up left no refresh token, so the comparisons below cannot pass on
    // an empty one.
    const QString firstRefresh = awaitTask(auth.getRefreshToken()).value();

    // A stale token is refreshed before the call; the backend then takes it.
    client.secureStore.write(QStringLiteral("expires_at"),
                             formatExpiry(QDateTime::currentDateTime().addSecs(10)));
    // The stored expiry is still 10 seconds ahead, yet the token must count as stale: the client
    // refreshes with a margin, not at the moment of expiry.
    QVERIFY(awaitTask(ApiService(env).fetchUser()).is_object());
    // A changed refresh token is the evidence that a refresh took place, since fetchUser itself
    // returns nothing about it.
    QVERIFY(awaitTask(auth.getRefreshToken()) != firstRefresh);

    // The backend accepts each refresh token once.
    client.secureStore.write(QStringLiteral("refresh_token"), firstRefresh);
    QVERIFY(failureOf(auth.refreshTokens()).startsWith(u"Exception: "));

    // A token the backend does not know: 401, and the sign-in is gone.
    client.secureStore.write(QStringLiteral("access_token"), QStringLiteral("forged"));
    QCOMPARE(failureOf(ApiService(env).fetchUser()), u"Exception: Failed to fetch user");
    // The refusal has to remove the user record along with the token, otherwise the client would
    // still show an account it cannot use.
    QVERIFY(!client.secureStore.read(QStringLiteral("access_token")));
    QVERIFY(!client.secureStore.read(QStringLiteral("user")));
}

// Runs in two roles on one client: the administrator creates the account, signs out, and the code
// then signs in alone.
void TestBackendClient::codeSignIn() {
    Client client(backend_, "machine-code-1");
    const AppEnvironment env = client.environment();
    const AuthService auth(env);
    keepSignIn(auth, awaitTask(auth.signin(QString::fromStdString(backend_.setup().adminEmail),
                                           QString::fromStdString(backend_.setup().adminPassword),
                                           QStringLiteral("machine-code-1"))));

    // An administrator hands out a code account.
    const QString code =
        QStringLiteral("CODE-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    // The request is sent directly through HttpClient, with the administrator's headers from the
    // stored sign-in.
    HttpClient http(env.network, env.apiBaseUrl);
    const HttpResponse created = awaitTask(
        http.send("POST", QStringLiteral("/api/admin/users"), awaitTask(auth.headers()),
                  Json{{"code", code.toStdString()}, {"active", true}, {"subscription", "free"}}));
    QCOMPARE(created.status, 201);
    // Drops the administrator's tokens so that the sign-in by code cannot lean on them.
    awaitTask(auth.clearTokens());

    // The blanks and the line break imitate a pasted code. The account must still be found, and
    // its code comes back without them.
    const Json answer = awaitTask(auth.loginByCode(
        QStringLiteral("  ") + code + QStringLiteral("\n"), QStringLiteral("machine-code-1")));
    QCOMPARE(AuthResponse::fromJson(answer).user.code, code);
    QCOMPARE(
        failureOf(auth.loginByCode(QStringLiteral("NO-SUCH-CODE"), QStringLiteral("m"))).isEmpty(),
        false);
}

// Runs on a QCoreApplication: the network calls need an event loop but no window system.
QTEST_GUILESS_MAIN(TestBackendClient)
#include "tst_backend_client.moc"
