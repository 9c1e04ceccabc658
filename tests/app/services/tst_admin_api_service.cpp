// The administration client against the real vesk_backend program.
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "app/model/auth_response.h"
#include "app/model/json_fields.h"
#include "app/services/admin_api_service.h"
#include "app/services/auth_service.h"
#include "app/services/preferences_store.h"
#include "app/services/secure_store.h"
#include "app/services/session_tokens.h"
#include "tests/support/await_task.h"
#include "tests/support/backend_process.h"
#include "tests/support/task_failure.h"

using namespace vesk;
using testing::awaitTask;
using testing::BackendProcess;
using testing::failureOf;

namespace {

// The prefix and the first 10 hex digits of a random UUID, such as "C" giving "C3f9a01b27e". The
// tests share one backend, so fixed names could collide with rows left by another test.
QString unique(const char* prefix) {
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

// The same for JSON bodies, which take std::string and not QString.
std::string uniqueStd(const char* prefix) {
    return unique(prefix).toStdString();
}

}  // namespace

// The tests share one backend process, one set of stores and one network manager. Rows that a test
// creates stay in the backend unless it deletes them, so the checks look for unique names or ids
// and not for exact totals of a whole list.
class TestAdminApiService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void serversRoundTrip();
    void usersPlansAndDevices();
    void auditLogReadsNewestFirst();
    void searchTextIsOneQueryValue();
    void refusalsCarryTheResponse();
    void unauthorisedAnswerClearsTokens();

private:
    // The client gets pointers to the members of this object and must not outlive it. baseUrl_ is
    // empty until initTestCase() has run, so call this from the tests and not from a member
    // initialiser.
    AdminApiService service() {
        return AdminApiService({&preferences_, &secureStore_, &network_, nullptr, baseUrl_});
    }

    std::unique_ptr<BackendProcess> backend_;
    // Must stay above the two stores: members are initialised in the order of declaration, and
    // both take their paths from this folder.
    QTemporaryDir folder_;
    PreferencesStore preferences_{folder_.filePath(QStringLiteral("preferences.ini"))};
    SecureStore secureStore_{folder_.filePath(QStringLiteral("secure"))};
    QNetworkAccessManager network_;
    QUrl baseUrl_;
};

// Runs once before the first init(). The address can be asked for only after the backend object
// exists.
void TestAdminApiService::initTestCase() {
    backend_ = std::make_unique<BackendProcess>();
    baseUrl_ = QUrl(QString::fromStdString(backend_->baseUrl()));
}

// Signed in as the administrator before every test.
void TestAdminApiService::init() {
    // Signing in anew each time lets a test spoil or clear the stored tokens, as
    // unauthorisedAnswerClearsTokens() does, without harm to the one after it.
    const AuthService auth({&preferences_, &secureStore_, &network_, nullptr, baseUrl_});
    const Json answer = awaitTask(auth.signin(
        QString::fromStdString(backend_->setup().adminEmail),
        QString::fromStdString(backend_->setup().adminPassword), QStringLiteral("admin-device")));
    const SessionTokens tokens = SessionTokens::fromAnswer(answer);
    // The tokens and the user go into the stores that service() shares, which is how the
    // administration client comes to be signed in.
    awaitTask(auth.setTokens(tokens.accessToken, tokens.expiresAt, tokens.refreshToken));
    awaitTask(auth.setUser(AuthResponse::fromJson(answer).user));
}

void TestAdminApiService::serversRoundTrip() {
    const AdminApiService api = service();
    const QString name = unique("Paris ");
    Json body = {{"name", name.toStdString()},
                 {"host", "fr.example"},
                 {"port", 8443},
                 {"ssh_key", "secret-key"},
                 {"server_Payment_type", "paid"}};
    const AdminVpnServer created = awaitTask(api.createServer(body));
    QCOMPARE(created.name, name);
    QCOMPARE(created.port, 8443);
    QCOMPARE(created.serverPaymentType, u"paid");
    // The key can be written but not read back: the answer says that one is set and leaves the
    // field itself empty.
    QVERIFY(created.sshKeySet);
    QVERIFY(created.sshKey.isEmpty());

    // An empty ssh_key in an update means "keep the stored one", so the flag must still be set
    // afterwards.
    const AdminVpnServer updated =
        awaitTask(api.updateServer(created.id, Json{{"traffic_limit", 5}, {"ssh_key", ""}}));
    QCOMPARE(updated.trafficLimit, 5);
    QVERIFY(updated.sshKeySet);

    QList<AdminVpnServer> servers = awaitTask(api.fetchServers());
    // Looks for the id and not for a count, since the list may hold servers that this test did not
    // make.
    QVERIFY(std::any_of(servers.begin(), servers.end(),
                        [&](const AdminVpnServer& server) { return server.id == created.id; }));

    // Answered 204 without a body.
    awaitTask(api.deleteServer(created.id));
    servers = awaitTask(api.fetchServers());
    QVERIFY(std::none_of(servers.begin(), servers.end(),
                         [&](const AdminVpnServer& server) { return server.id == created.id; }));
}

void TestAdminApiService::usersPlansAndDevices() {
    const AdminApiService api = service();

    // The key and the price id are unique so that the plan cannot clash with one already in the
    // backend.
    const AdminPlan plan = awaitTask(api.createPlan(Json{{"key", uniqueStd("plan_")},
                                                         {"name", "Plan"},
                                                         {"price_cents", 500},
                                                         {"currency", "usd"},
                                                         {"interval", "month"},
                                                         {"stripe_price_id", uniqueStd("price_")},
                                                         {"traffic_limit", 7}}));
    QCOMPARE(plan.priceCents, 500);
    const AdminPlan renamed = awaitTask(api.updatePlan(plan.id, Json{{"name", "Renamed"}}));
    QCOMPARE(renamed.name, u"Renamed");
    const AdminPage plans = awaitTask(api.fetchPlans(1, 100));
    // One plan was made above and the test before this one makes none, so the backend must bring
    // at least one of its own.
    QVERIFY(AdminApiService::parsePlansPage(plans).size() >= 2);

    const QString code = unique("C");
    const AdminUser user = awaitTask(api.createUser(Json{{"code", code.toStdString()},
                                                         {"active", true},
                                                         {"is_admin", false},
                                                         {"plan_id", nullptr},
                                                         {"subscription", "free"}}));
    QCOMPARE(user.code, code);
    QVERIFY(user.active);
    // The user was created active, so a single toggle has to answer inactive.
    QVERIFY(!awaitTask(api.toggleUserActive(user.id)).active);
    const Json assigned = awaitTask(api.assignPlanToUser(user.id, plan.id, QStringLiteral("gift")));
    QVERIFY(assigned.is_object());
    // The search text is the unique code, so exactly one user can match. Its planId, read back
    // from the list, shows that the assignment was stored and not merely answered.
    const QList<AdminUser> found =
        AdminApiService::parseUsersPage(awaitTask(api.fetchUsers(1, 10, code)));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].planId, plan.id);

    const QString uid = unique("device-");
    // Starts with no user and with 10 bytes downloaded, so that the attach, detach and reset steps
    // below each have a visible effect.
    const AdminDevice device = awaitTask(api.createDevice(Json{{"device_uid", uid.toStdString()},
                                                               {"user_id", nullptr},
                                                               {"platform", "android"},
                                                               {"xray_client_uuid", nullptr},
                                                               {"xray_email", nullptr},
                                                               {"download_bytes", 10},
                                                               {"upload_bytes", 20},
                                                               {"last_seen_at", nullptr}}));
    QCOMPARE(device.deviceUid, uid);
    QCOMPARE(awaitTask(api.updateDevice(device.id, Json{{"platform", "linux"}})).platform,
             u"linux");
    QCOMPARE(awaitTask(api.attachUserToDevice(device.id, user.id)).userId, user.id);
    // Detaching must leave userId without a value, not with the number 0.
    QVERIFY(!awaitTask(api.detachUserFromDevice(device.id)).userId);
    // Down from the 10 bytes given at creation.
    QCOMPARE(awaitTask(api.resetDeviceTraffic(device.id)).downloadBytes, 0);
    const QList<AdminDevice> devices =
        AdminApiService::parseDevicesPage(awaitTask(api.fetchDevices(1, uid)));
    QCOMPARE(devices.size(), 1);

    awaitTask(api.deleteDevice(device.id));
    // The same search found one device before the delete, so an empty page now comes from the
    // delete and not from a search that never matches.
    QVERIFY(AdminApiService::parseDevicesPage(awaitTask(api.fetchDevices(1, uid))).isEmpty());
    // The plan is assigned to the user; the backend may keep it, but the call must be judged.
    const QString deleteFailure = failureOf(api.deletePlan(plan.id));
    // Two outcomes pass: a delete that succeeds, which gives an empty text, and a refusal that
    // carries the client's own prefix. Another kind of failure, such as a decoder error, does not.
    QVERIFY2(deleteFailure.isEmpty() || deleteFailure.startsWith(u"Exception: Delete failed: "),
             qPrintable(deleteFailure));
}

void TestAdminApiService::auditLogReadsNewestFirst() {
    const AdminApiService api = service();
    const QString name = unique("Audit ");
    // Creating the server is the latest logged action, which puts its entry at index 0 when the
    // log is read next.
    const AdminVpnServer created =
        awaitTask(api.createServer(Json{{"name", name.toStdString()}, {"host", "a.example"}}));
    const AdminPage page = awaitTask(api.fetchAuditLogs(1));
    const QList<AdminAuditLog> entries = AdminApiService::parseAuditLogsPage(page);
    // A page holds at most 20 entries. The check for an empty list also guards the index 0 used
    // below.
    QVERIFY(!entries.isEmpty() && entries.size() <= 20);
    QCOMPARE(entries[0].action, u"created");
    // Compared as JSON values, so an id sent as text would not equal the number.
    QVERIFY(entries[0].auditableId == Json(created.id));
    QVERIFY(entries[0].newValues->at("name") == Json(name.toStdString()));
    QVERIFY(!entries[0].newValues->contains("ssh_key"));
    awaitTask(api.deleteServer(created.id));
}

void TestAdminApiService::searchTextIsOneQueryValue() {
    const AdminApiService api = service();
    // Sent unencoded, "&" would end the search value and leave an empty search that lists
    // every plan.
    const std::string tail = uniqueStd("wide ");
    awaitTask(api.createPlan(Json{{"key", uniqueStd("k_")}, {"name", "Fast & " + tail}}));
    // For a tail of "wide 3f9a01b27e" the plan is named "Fast & wide 3f9a01b27e" and the search is
    // "& wide 3f9a01b27e". It starts with the "&" on purpose and has spaces, which need encoding
    // too.
    const QString search = QStringLiteral("& ") + QString::fromStdString(tail);
    const QList<AdminPlan> found =
        AdminApiService::parsePlansPage(awaitTask(api.fetchPlans(1, 100, search)));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].name, QString::fromStdString("Fast & " + tail));
}

void TestAdminApiService::refusalsCarryTheResponse() {
    const AdminApiService api = service();
    // An id that no server here reaches. The body of the answer must appear in the message
    // unchanged, character for character.
    QCOMPARE(failureOf(api.deleteServer(999999999)),
             QStringLiteral(R"(Exception: Delete failed: {"message":"Server not found."})"));
    // The body leaves out the name, and the refusal has to mention that field. The rest of the
    // wording is the backend's and is not pinned down.
    const QString refused = failureOf(api.createServer(Json{{"host", "x.example"}}));
    QVERIFY2(refused.startsWith(u"Exception: Request failed: {") && refused.contains(u"name"),
             qPrintable(refused));
    // Updates report "Request failed" where deletes report "Delete failed".
    QVERIFY(failureOf(api.updatePlan(999999999, Json::object()))
                .startsWith(u"Exception: Request failed: "));
}

void TestAdminApiService::unauthorisedAnswerClearsTokens() {
    // Replaces just the access token. The refresh token and the user stored by init() are still
    // there, so their absence below is the work of the refused call.
    secureStore_.write(QStringLiteral("access_token"), QStringLiteral("not-a-token"));
    QVERIFY(failureOf(service().fetchServers()).startsWith(u"Exception: Request failed: "));
    QVERIFY(!secureStore_.read(QStringLiteral("access_token")));
    QVERIFY(!secureStore_.read(QStringLiteral("refresh_token")));
    QVERIFY(!secureStore_.read(QStringLiteral("user")));
}

// Provides the event loop that the network calls need, without a display.
QTEST_GUILESS_MAIN(TestAdminApiService)
#include "tst_admin_api_service.moc"
