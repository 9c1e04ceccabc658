// The administration console and its servers page, driven offscreen over a scripted backend.
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QTest>

#include <atomic>
#include <chrono>

#include "app/ui/admin/server_form.h"
#include "tests/app/ui/admin_test_support.h"

using namespace vesk;
using testing::awaitTask;
using testing::kAdministrator;
using testing::listPage;
using testing::TestHttpServer;
using testing::UiFixture;

namespace {

// The whole console, which opens on its first tab, the plans.
const QByteArray kConsole = "AdminHomePage { anchors.fill: parent }";
// Without a slash at the end: a single server is addressed by appending its id, as in "/7" for
// Paris.
const std::string kServersPath = "/api/admin/servers";

// The values differ from a new server's defaults where the edit test needs it: port 8443 instead
// of 443, not public, paid. "flow" and "ssh_vless_flow" also differ from each other, so it shows
// which of the two a save sends. The key itself is absent; only "ssh_key_set" tells that one is
// stored.
const Json kParis = {{"id", 7},
                     {"name", "Paris"},
                     {"host", "fr.example"},
                     {"port", 8443},
                     {"country", "France"},
                     {"server_Payment_type", "paid"},
                     {"public", false},
                     {"traffic_used", 5},
                     {"traffic_limit", 100},
                     {"available", true},
                     {"flow", "xtls-rprx-vision"},
                     {"ssh_vless_flow", "old-flow"},
                     {"ssh_key_set", true}};

// What the form sends for a new server left as it opened.
const Json kNewServerBody = Json::parse(R"({
    "name": "", "host": "", "port": 443, "type": "", "cert_domain": "", "fingerprint": "",
    "public_key": "", "short_id": "", "notes": "", "country": "", "flag": "",
    "server_Payment_type": "free", "public": true, "traffic_used": 0,
    "traffic_limit": 10737418240, "available": true, "sni": "", "uuid": "", "ptype": "",
    "security": "", "flow": "", "encryption": "", "ssh_bin": "", "ssh_user": "", "ssh_key": "",
    "ssh_config_path": "", "xray_bin_path": "", "xray_stats_server": "", "ssh_vless_flow": "",
    "ssh_timeout": ""})");

QObject* controllerOf(UiFixture& f) {
    // Usable only while the servers tab is open, since the page belongs to that tab.
    return f.item("adminServersPage")->property("controller").value<QObject*>();
}

// The console signed in as an administrator, on the servers tab with its list loaded.
void openServersTab(UiFixture& f, const Json& servers = Json::array({kParis})) {
    f.serveServers(Json::array());
    // The other pages find empty lists (a failure's snack bar would cover the tabs).
    const std::string emptyPage = R"({"data": [], "current_page": 1, "last_page": 1})";
    for (const char* path : {"/api/admin/plans", "/api/admin/users", "/api/admin/devices",
                             "/api/admin/audit-logs/paginate-last"})
        f.backend.on("GET", path, TestHttpServer::Reply{200, emptyPage});
    // The replies are in place before the console is shown, because it starts loading as soon as
    // it opens.
    f.backend.on("GET", kServersPath, TestHttpServer::Reply{200, servers.dump()});
    f.backend.on("POST", kServersPath, TestHttpServer::Reply{201, kParis.dump()});
    f.backend.on("PUT", kServersPath + "/7", TestHttpServer::Reply{200, kParis.dump()});
    f.backend.on("DELETE", kServersPath + "/7", TestHttpServer::Reply{204, ""});
    // The sign-in precedes showing the console, which otherwise refuses and shows no tabs.
    f.signIn(kAdministrator);
    f.show(kConsole);
    f.click("adminTab1");
    // Exactly one read at this point. Tests that later expect two reads count from here.
    QTRY_COMPARE(f.reads(kServersPath), 1u);
    QTRY_VERIFY(!controllerOf(f)->property("loading").toBool());
    // Makes the list create its entries now, so tests can click the buttons on them straight away.
    QMetaObject::invokeMethod(f.item("adminServerList"), "forceLayout");
}

// The open server form.
QObject* formOf(UiFixture& f) {
    // Null while no form is open, which is what save() waits for.
    return f.item("adminServersPage")->property("form").value<QObject*>();
}

QQuickItem* input(UiFixture& f, const char* key) {
    // Fields are named after the key they are sent under, so "port" finds serverInput_port.
    return f.item(QStringLiteral("serverInput_") + QLatin1String(key));
}

// Replaces the text of a form field as typing would.
void retype(UiFixture& f, const char* key, const QString& text) {
    QQuickItem* field = input(f, key);
    // Key events go to the window and reach whichever item has the focus, so the field must have
    // it before the first key.
    field->forceActiveFocus();
    QMetaObject::invokeMethod(field, "selectAll");
    // Deletes the selection made above. An empty new text therefore leaves the field cleared.
    QTest::keyClick(f.window(), Qt::Key_Backspace);
    // Each character is sent as a Latin-1 key, so the text must stay within that range.
    for (const QChar character : text)
        QTest::keyClick(f.window(), character.toLatin1());
}

void save(UiFixture& f) {
    // Only for saves the backend accepts: the form closes on success, and after a refusal it stays
    // open and the wait below would fail.
    f.click("serverFormSave");
    QTRY_VERIFY(!formOf(f));
}

}  // namespace

// Each test builds its own fixture with a scripted backend, and most go through openServersTab()
// to a signed-in console with one server. They then replace single replies to steer the next step,
// and judge the result by the items on screen and by the requests that the backend recorded.
class TestAdminConsole : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyAnAdministratorIsAdmitted_data();
    void onlyAnAdministratorIsAdmitted();
    void signOutElsewhereRefusesAtOnce();
    void refusedSessionClosesTheConsole();
    void tabsTitleThePageAndStartItAfresh();
    void newServerSavedAtOnceSendsTheDefaults();
    void editedServerKeepsWhatWasNotTouched();
    void deleteAsksNothingAndReloads();
    void failedSaveShowsItsTextAndKeepsTheList();
    void everyDialogKeepsItsValuesAfterAFailedSave_data();
    void everyDialogKeepsItsValuesAfterAFailedSave();
    void lateAnswerDoesNotOverwriteNewerOne();
    void emptyListsSaySoAndMaintenanceIsMarked();
    void formBody_data();
    void formBody();
};

void TestAdminConsole::onlyAnAdministratorIsAdmitted_data() {
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<bool>("admitted");
    // An empty account stands for nobody signed in; the test then skips the sign-in.
    QTest::newRow("guest") << QByteArray() << false;
    QTest::newRow("user") << QByteArray(R"({"id":2,"name":"Sara","is_admin":false})") << false;
    QTest::newRow("administrator") << QByteArray(kAdministrator.dump().c_str()) << true;
}

void TestAdminConsole::onlyAnAdministratorIsAdmitted() {
    QFETCH(QByteArray, account);
    QFETCH(bool, admitted);
    UiFixture f;
    // Needed for the administrator's row, where the console opens on the plans and asks for them.
    f.backend.on("GET", "/api/admin/plans", TestHttpServer::Reply{200, "{}"});
    if (!account.isEmpty())
        f.signIn(Json::parse(account.toStdString()));
    f.show(kConsole);

    QCOMPARE(f.item("accessDenied")->isVisible(), !admitted);
    QCOMPARE(f.item("adminTabBar")->isVisible(), admitted);
    QCOMPARE(f.item("adminHomePage")->property("title").toString(),
             admitted ? QStringLiteral("Admin - Plans") : QStringLiteral("Admin"));
    if (!admitted) {
        // Gives a request sent by mistake the time to arrive before the record is checked. Without
        // the pause the list could be empty merely because it was read too early.
        QTest::qWait(50);
        QVERIFY(f.backend.requests().empty());
    }
}

void TestAdminConsole::signOutElsewhereRefusesAtOnce() {
    UiFixture f;
    openServersTab(f);
    QVERIFY(!f.item("accessDenied")->isVisible());
    // Signs out through the service and not through the console, which has to notice the change by
    // itself.
    awaitTask(f.auth->signout());
    QTRY_VERIFY(f.item("accessDenied")->isVisible());
    QVERIFY(!f.item("adminTabBar")->isVisible());
    // Hiding the page is not enough: the console's body must hold no page at all.
    QVERIFY(!f.item("adminBody")->property("item").value<QObject*>());
}

// The backend refuses the administrator's session: the console closes at once, and the sign-in
// page opens and says why.
void TestAdminConsole::refusedSessionClosesTheConsole() {
    UiFixture f;
    f.serveServers(Json::array());
    // The first request the console makes is refused with 401, the answer for a session that is
    // not valid.
    f.backend.on("GET", "/api/admin/plans",
                 TestHttpServer::Reply{401, R"({"message":"Unauthenticated."})"});
    f.signIn(kAdministrator);
    // No page of its own is given, as the console is to be opened through the app's navigation,
    // the way a user reaches it.
    f.show("");
    // The console's address is derived from the home page's by exchanging the file name, so the
    // test does not depend on where the pages are stored.
    QQmlExpression open(qmlContext(f.window()), f.window(),
                        "AppNavigation.open(String(AppNavigation.homePage)"
                        ".replace('VpnHomePage', 'AdminHomePage'))");
    open.evaluate();
    QVERIFY2(!open.hasError(), qPrintable(open.error().toString()));

    QTRY_COMPARE(f.currentPage(), QStringLiteral("signInPage"));
    // The sign-in page on top and a single page beneath it.
    QCOMPARE(f.item("stack")->property("depth").toInt(), 2);
    QVERIFY(!f.auth->isAuthenticated());
    QTRY_COMPARE(f.item("sessionEndReason")->property("text").toString(),
                 QStringLiteral("Your session has ended. Please sign in again."));
    QVERIFY(f.item("sessionEndReason")->isVisible());
}

void TestAdminConsole::tabsTitleThePageAndStartItAfresh() {
    UiFixture f;
    openServersTab(f);
    QCOMPARE(f.item("adminHomePage")->property("title").toString(), u"Admin - Servers");
    QCOMPARE(f.item("adminServerList")->property("count").toInt(), 1);

    // A change of language relabels the tabs and keeps the page.
    qmlEngine(f.item("adminHomePage"))->retranslate();
    QCoreApplication::processEvents();
    QCOMPARE(f.item("adminHomePage")->property("title").toString(), u"Admin - Servers");
    QCOMPARE(f.reads(kServersPath), 1u);

    f.click("adminTab2");
    QTRY_COMPARE(f.item("adminHomePage")->property("title").toString(), u"Admin - Users");
    f.click("adminTab4");
    QTRY_COMPARE(f.item("adminHomePage")->property("title").toString(), u"Admin - Audit Logs");
    // Returning to a tab creates its page again, which shows as a second read of the list.
    f.click("adminTab1");
    QTRY_COMPARE(f.reads(kServersPath), 2u);
}

void TestAdminConsole::newServerSavedAtOnceSendsTheDefaults() {
    UiFixture f;
    openServersTab(f);
    f.click("newServerButton");
    QTRY_VERIFY(formOf(f)->property("opened").toBool());
    QCOMPARE(formOf(f)->property("title").toString(), u"Create Server");
    save(f);
    // The body is null until the request has arrived.
    QTRY_VERIFY(!f.lastBody("POST", kServersPath).is_null());
    // Comparing the written-out JSON covers the order of the keys too, and a failure prints both
    // texts.
    QCOMPARE(QString::fromStdString(f.lastBody("POST", kServersPath).dump()),
             QString::fromStdString(kNewServerBody.dump()));
    // A successful save reloads the list, which makes the second read.
    QTRY_COMPARE(f.reads(kServersPath), 2u);
}

void TestAdminConsole::editedServerKeepsWhatWasNotTouched() {
    UiFixture f;
    openServersTab(f);
    f.click("editServerButton");
    QTRY_VERIFY(formOf(f)->property("opened").toBool());
    QCOMPARE(formOf(f)->property("title").toString(), u"Edit Server");
    // The stored key is not shown; the empty field says it stays.
    QCOMPARE(input(f, "ssh_key")->property("text").toString(), QString());
    QVERIFY(!input(f, "ssh_key")->property("placeholderText").toString().isEmpty());

    // Only these two fields are touched. Everything else in the body has to come from the stored
    // server and not from the defaults of a new one.
    retype(f, "traffic_limit", QStringLiteral("2048"));
    retype(f, "port", QString());
    save(f);
    QTRY_VERIFY(!f.lastBody("PUT", kServersPath + "/7").is_null());
    const Json body = f.lastBody("PUT", kServersPath + "/7");
    QVERIFY2(body["traffic_limit"] == 2048, body.dump().c_str());
    QVERIFY2(body["traffic_used"] == 5, body.dump().c_str());
    // A cleared port is sent as 443, not as the 8443 stored before.
    QVERIFY2(body["port"] == 443, body.dump().c_str());
    QVERIFY2(body["public"] == false, body.dump().c_str());
    QVERIFY2(body["server_Payment_type"] == "paid", body.dump().c_str());
    QVERIFY2(body["flow"] == "xtls-rprx-vision", body.dump().c_str());
    // The stored "old-flow" is replaced: the value of "flow" is sent under both keys.
    QVERIFY2(body["ssh_vless_flow"] == "xtls-rprx-vision", body.dump().c_str());
    // An untouched key field is sent as an empty text, not as anything made from the stored key.
    QVERIFY2(body["ssh_key"] == "", body.dump().c_str());
    QTRY_COMPARE(f.reads(kServersPath), 2u);
}

void TestAdminConsole::deleteAsksNothingAndReloads() {
    UiFixture f;
    openServersTab(f);
    // Replaced before the click, so the reload that follows the deletion finds an empty list.
    f.backend.on("GET", kServersPath, TestHttpServer::Reply{200, "[]"});
    f.click("deleteServerButton");
    // The path is requested once, and directly after the click, which shows that no question comes
    // first.
    QTRY_COMPARE(f.backend.requestsTo(kServersPath + "/7").size(), 1u);
    QCOMPARE(f.backend.requestsTo(kServersPath + "/7")[0].method, "DELETE");
    QTRY_COMPARE(f.item("adminServerList")->property("count").toInt(), 0);
    QTRY_VERIFY(f.item("noServers")->isVisible());
}

void TestAdminConsole::failedSaveShowsItsTextAndKeepsTheList() {
    UiFixture f;
    openServersTab(f);
    // Takes the place of the 201 that openServersTab() registered for the same request.
    f.backend.on("POST", kServersPath,
                 TestHttpServer::Reply{422, R"({"message":"The host field is required."})"});
    f.click("newServerButton");
    QTRY_VERIFY(formOf(f)->property("opened").toBool());
    // Clicked directly and not through save(), which waits for the form to close.
    f.click("serverFormSave");
    // The form stays with the reason; the list is not reloaded.
    QTRY_VERIFY(f.item("serverFormFailure")->isVisible());
    QVERIFY(f.item("serverFormFailure")
                ->property("text")
                .toString()
                .contains(u"The host field is required."));
    QVERIFY(formOf(f)->property("opened").toBool());
    // Still the single read from opening the tab, so the refused save did not reload the list.
    QCOMPARE(f.reads(kServersPath), 1u);
    QCOMPARE(f.item("adminServerList")->property("count").toInt(), 1);
    f.click("serverFormCancel");
    QTRY_VERIFY(!formOf(f));

    // A list that cannot be loaded keeps what was shown.
    f.backend.on("GET", kServersPath, TestHttpServer::Reply{500, "down"});
    // Reloads through the controller, as no save or deletion is there to cause it.
    QMetaObject::invokeMethod(controllerOf(f), "reload");
    // The user reads a general sentence; the backend's own text, "down", is not shown for a 500.
    QTRY_COMPARE(f.message(), u"The Vesk service ran into a problem. Try again later.");
    QTRY_VERIFY(!controllerOf(f)->property("loading").toBool());
    QCOMPARE(f.item("adminServerList")->property("count").toInt(), 1);
}

void TestAdminConsole::everyDialogKeepsItsValuesAfterAFailedSave_data() {
    QTest::addColumn<int>("tab");
    // The control that opens the dialog, on the card `card` when that is set.
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("opener");
    // A choice to make first (its object name and the id chosen), when set.
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("chosenId");
    // A field typed into, when set.
    QTest::addColumn<QString>("field");
    // Start of the dialog's item names: prefix and acceptName together name the button, and prefix
    // with "Failure" names the line for the reason. For the first row these are planFormSave and
    // planFormFailure.
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("acceptName");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::newRow("plan form") << 0 << ""
                               << "adminPlansCreateButton"
                               << "" << 0 << "planInput_name"
                               << "planForm"
                               << "Save"
                               << "POST"
                               << "/api/admin/plans";
    QTest::newRow("server form") << 1 << ""
                                 << "newServerButton"
                                 << "" << 0 << "serverInput_name"
                                 << "serverForm"
                                 << "Save"
                                 << "POST"
                                 << "/api/admin/servers";
    QTest::newRow("create user") << 2 << ""
                                 << "adminUsersCreateButton"
                                 << "" << 0 << "createUserCode"
                                 << "createUser"
                                 << "Create"
                                 << "POST"
                                 << "/api/admin/users";
    QTest::newRow("assign plan") << 2 << "adminUser_5"
                                 << "adminUserAssignPlan"
                                 << "" << 0 << "assignPlanNotes"
                                 << "assignPlan"
                                 << "Assign"
                                 << "POST"
                                 << "/api/admin/users/5/assign-plan";
    // No field to type into, as this dialog only asks for confirmation. It opens because the user
    // it acts on is active.
    QTest::newRow("disable user") << 2 << "adminUser_5"
                                  << "adminUserActive"
                                  << "" << 0 << ""
                                  << "disableUser"
                                  << "Disable"
                                  << "POST"
                                  << "/api/admin/users/5/toggle-active";
    QTest::newRow("device form") << 3 << ""
                                 << "adminDevicesCreateButton"
                                 << "" << 0 << "deviceInput_device_uid"
                                 << "deviceForm"
                                 << "Save"
                                 << "POST"
                                 << "/api/admin/devices";
    // The device has no user, so its attach-or-detach control offers attaching. The user with id 5
    // has to be chosen before the request can be sent.
    QTest::newRow("attach user") << 3 << "adminDevice_7"
                                 << "adminDeviceAttachOrDetach"
                                 << "attachUserChoice" << 5 << ""
                                 << "attachUser"
                                 << "Attach"
                                 << "POST"
                                 << "/api/admin/devices/7/attach-user";
}

void TestAdminConsole::everyDialogKeepsItsValuesAfterAFailedSave() {
    QFETCH(int, tab);
    QFETCH(QString, card);
    QFETCH(QString, opener);
    QFETCH(QString, choice);
    QFETCH(int, chosenId);
    QFETCH(QString, field);
    QFETCH(QString, prefix);
    QFETCH(QString, acceptName);
    QFETCH(QString, method);
    QFETCH(QString, path);
    UiFixture f;
    openServersTab(f);
    // The ids fit the rows of the data table: user 5 and device 7 appear in the card names and in
    // the paths.
    const Json anna = {{"id", 5},        {"name", "Anna"}, {"email", "anna@example.com"},
                       {"active", true}, {"plan_id", 3},   {"subscription", "active"}};
    const Json device = {{"id", 7}, {"device_uid", "pc-7"}, {"user_id", nullptr}};
    const Json gold = {{"id", 3}, {"key", "gold"}, {"name", "Gold"}, {"price_cents", 900}};
    f.backend.on("GET", "/api/admin/users",
                 TestHttpServer::Reply{200, listPage(Json::array({anna})).dump()});
    f.backend.on("GET", "/api/admin/plans",
                 TestHttpServer::Reply{200, listPage(Json::array({gold})).dump()});
    f.backend.on("GET", "/api/admin/devices",
                 TestHttpServer::Reply{200, listPage(Json::array({device})).dump()});
    const auto sent = [&] {
        std::size_t count = 0;
        // Only the row's method is counted, because the pages also read their lists with GET from
        // some of these same paths.
        for (const auto& request : f.backend.requestsTo(path.toStdString()))
            count += request.method == method.toStdString() ? 1 : 0;
        return count;
    };
    const std::string refusal = R"({"message":"Refused for the test."})";
    // Registered after openServersTab(), so for the server form the refusal replaces the
    // acceptance set there.
    f.backend.on(method.toStdString(), path.toStdString(), TestHttpServer::Reply{422, refusal});
    f.click(QStringLiteral("adminTab%1").arg(tab));
    QTRY_VERIFY(f.item("adminBody")->property("item").value<QObject*>());
    if (card.isEmpty()) {
        f.click(opener);
    } else {
        QTRY_VERIFY(f.has(card));
        f.settleLayouts();
        // Looked up inside the card, since each card has a control of this name.
        f.click(f.item(card)->findChild<QQuickItem*>(opener));
    }
    const QString accept = prefix + acceptName;
    QTRY_VERIFY(f.item(accept)->isVisible());
    if (!choice.isEmpty()) {
        QVariant chosen;
        // Repeats the call until the choice reports success, as the id may not be among the
        // options yet. The comma makes the returned value the condition of the wait.
        QTRY_VERIFY(
            (QMetaObject::invokeMethod(f.item(choice), "choose", Q_RETURN_ARG(QVariant, chosen),
                                       Q_ARG(QVariant, chosenId)),
             chosen.toBool()));
    }
    if (!field.isEmpty())
        f.type(field, "typed");
    f.click(accept);
    // One click must send one request; the count also shows that the dialog's answer below belongs
    // to it.
    QTRY_COMPARE(sent(), 1u);
    QTRY_VERIFY(f.item(prefix + "Failure")->isVisible());
    QVERIFY(
        f.item(prefix + "Failure")->property("text").toString().contains(u"Refused for the test."));
    // The dialog is still open and its button can be pressed again, so the user can retry without
    // entering anything anew.
    QVERIFY(f.item(accept)->isVisible());
    QVERIFY(f.item(accept)->isEnabled());
    if (!field.isEmpty())
        QCOMPARE(f.item(field)->property("text").toString(), u"typed");

    // Sent again once the backend agrees, the dialog closes and the page reloads.
    f.backend.on(method.toStdString(), path.toStdString(),
                 TestHttpServer::Reply{200, tab == 0 ? gold.dump() : anna.dump()});
    f.click(accept);
    // The second press sends again, this time with the values kept from the first.
    QTRY_COMPARE(sent(), 2u);
    QTRY_VERIFY(!f.has(accept));
}

void TestAdminConsole::emptyListsSaySoAndMaintenanceIsMarked() {
    UiFixture f;
    // A copy of Paris with another id that is not available, so the two cards differ in nothing
    // else that the mark could depend on.
    Json resting = kParis;
    resting["id"] = 8;
    resting["available"] = false;
    openServersTab(f, Json::array({kParis, resting}));
    // The mark exists on the card of an available server as well, but is hidden there.
    QVERIFY(
        !f.item("adminServer_7")->findChild<QQuickItem*>("adminServerMaintenance")->isVisible());
    QQuickItem* mark = f.item("adminServer_8")->findChild<QQuickItem*>("adminServerMaintenance");
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->property("text").toString(), u"Under maintenance");

    // The servers tab is left out, since its list has two entries in this test.
    const QList<std::pair<int, QString>> empties = {{0, "adminPlansEmpty"},
                                                    {2, "adminUsersEmpty"},
                                                    {3, "adminDevicesEmpty"},
                                                    {4, "adminAuditLogsEmpty"}};
    for (const auto& [tab, name] : empties) {
        f.click(QStringLiteral("adminTab%1").arg(tab));
        // Asked for first and read second, because the item exists only once the tab's page has
        // been created.
        QTRY_VERIFY(f.has(name) && f.item(name)->isVisible());
        QVERIFY(!f.item(name)->property("text").toString().isEmpty());
    }
    // The loop ended on the audit logs, so their page is the one still open.
    QCOMPARE(f.item("adminAuditLogsEmpty")->property("text").toString(),
             u"Nothing has been recorded yet.");
    // A search that finds nothing says so instead.
    f.click("adminTab2");
    QTRY_VERIFY(f.has("adminUsersSearch"));
    f.type("adminUsersSearch", "nobody");
    QTRY_COMPARE(f.item("adminUsersEmpty")->property("text").toString(),
                 u"Nothing matches your search.");
}

void TestAdminConsole::lateAnswerDoesNotOverwriteNewerOne() {
    UiFixture f;
    openServersTab(f);
    // The first of the next two reads answers last.
    std::atomic<int> reads{0};
    f.backend.on("GET", kServersPath, [&reads](const TestHttpServer::Request&) {
        // The old count decides: the first read sees 0 and gets the outdated list after 1500 ms,
        // and later reads get two servers at once.
        if (reads++ == 0) {
            Json stale = kParis;
            stale["name"] = "Stale";
            return TestHttpServer::Reply{200, Json::array({stale}).dump(), "application/json",
                                         std::chrono::milliseconds(1500)};
        }
        return TestHttpServer::Reply{200,
                                     Json::array({kParis, {{"id", 8}, {"name", "Rome"}}}).dump()};
    });
    QObject* controller = controllerOf(f);
    QMetaObject::invokeMethod(controller, "reload");
    // The second reload starts only when the first request has reached the backend. Otherwise the
    // two could arrive in the other order and the newer one would get the late answer.
    QTRY_COMPARE(reads.load(), 1);
    QMetaObject::invokeMethod(controller, "reload");
    QTRY_COMPARE(f.item("adminServerList")->property("count").toInt(), 2);
    // The loading state lasts until the newest read is in, and the stale one changes nothing.
    QVERIFY(!controller->property("loading").toBool());
    // Longer than the 1500 ms delay, so the outdated answer has come in by the time the list is
    // checked.
    QTest::qWait(2000);
    // The late answer holds one server, so a count of 1 would mean that it had replaced the newer
    // list.
    QCOMPARE(f.item("adminServerList")->property("count").toInt(), 2);
    QCOMPARE(controller->property("records").toList().value(0).value<AdminVpnServer>().name,
             u"Paris");
}

void TestAdminConsole::formBody_data() {
    QTest::addColumn<QVariantMap>("edits");
    QTest::addColumn<QByteArray>("expected");

    // Each row gives only the edits and the keys they change; the test fills in the rest from a
    // new server's values. Blanks, tabs and line breaks at both ends of a text are dropped.
    QTest::newRow("texts trimmed") << QVariantMap{{"name", " Paris "}, {"notes", "\tn \n"}}
                                   << QByteArray(R"({"name":"Paris","notes":"n"})");
    QTest::newRow("port cleared") << QVariantMap{{"port", ""}} << QByteArray(R"({"port":443})");
    QTest::newRow("port with blanks")
        << QVariantMap{{"port", " 8443 "}} << QByteArray(R"({"port":8443})");
    // A text that is no number falls back to the default port and is neither sent as it is nor
    // refused.
    QTest::newRow("port of letters")
        << QVariantMap{{"port", "https"}} << QByteArray(R"({"port":443})");
    QTest::newRow("port real") << QVariantMap{{"port", "443.5"}} << QByteArray(R"({"port":443})");
    // Each number has its own default: 0 for the traffic used and 10737418240 for the limit.
    QTest::newRow("numbers unreadable")
        << QVariantMap{{"traffic_used", "x"}, {"traffic_limit", ""}}
        << QByteArray(R"({"traffic_used":0,"traffic_limit":10737418240})");
    QTest::newRow("flow sent twice") << QVariantMap{{"flow", " xtls-rprx-vision "}}
                                     << QByteArray(R"({"flow":"xtls-rprx-vision",)"
                                                   R"("ssh_vless_flow":"xtls-rprx-vision"})");
    QTest::newRow("switches and payment")
        << QVariantMap{{"public", false}, {"available", false}, {"server_Payment_type", "paid"}}
        << QByteArray(R"({"public":false,"available":false,"server_Payment_type":"paid"})");
    // Without a choice the server is sent as free.
    QTest::newRow("no payment chosen") << QVariantMap{{"server_Payment_type", ""}}
                                       << QByteArray(R"({"server_Payment_type":"free"})");
}

void TestAdminConsole::formBody() {
    QFETCH(QVariantMap, edits);
    QFETCH(QByteArray, expected);
    // No server is passed, so these are the values of the form for a new one, and the edits are
    // laid over them.
    QVariantMap values = server_form::initialValues(std::nullopt);
    for (auto it = edits.cbegin(); it != edits.cend(); ++it)
        values.insert(it.key(), it.value());
    const Json body = server_form::body(values);
    // The body has all 30 keys whatever was edited; none is left out for being empty.
    QCOMPARE(body.size(), 30u);
    Json wanted = kNewServerBody;
    // Replaces the values of keys that are already there, so the expected body keeps its keys and
    // their order for the text comparison below.
    wanted.update(Json::parse(expected.toStdString()));
    QCOMPARE(QString::fromStdString(body.dump()), QString::fromStdString(wanted.dump()));
}

QTEST_MAIN(TestAdminConsole)
#include "tst_admin_console.moc"
