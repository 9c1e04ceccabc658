// The users page of the administration console: over a scripted backend for its edge cases and
// once over the real vesk_backend program.
#include <QQuickItem>
#include <QTest>

#include "app/services/admin_api_service.h"
#include "tests/app/ui/admin_test_support.h"

using namespace vesk;
using testing::awaitTask;
using testing::BackendProcess;
using testing::kAdministrator;
using testing::listPage;
using testing::monthlyPlan;
using testing::TestHttpServer;
using testing::UiFixture;

namespace {

// Filling the parent gives the user list room for its cards, which the tests look up and click.
const QByteArray kUsersPage = "AdminUsersPage { anchors.fill: parent }";
// Serves as the address for both the list and the creation of users, and as the beginning of the
// toggle addresses.
const std::string kUsersPath = "/api/admin/users";
const std::string kPlansPath = "/api/admin/plans";

// The base user, which tests copy and change. The null code and subscription exercise the
// placeholders for missing values, the two byte counts lie on either side of the step from B to
// KB, and id 5 makes the card's name "adminUser_5".
const Json kAnna = {{"id", 5},
                    {"name", "Anna"},
                    {"email", "anna@example.com"},
                    {"active", true},
                    {"code", nullptr},
                    {"subscription", nullptr},
                    {"devices_count", 2},
                    {"download_bytes", 1024},
                    {"upload_bytes", 1023}};

// The single plan the scripted backend offers; its id 3 is what the plan choice test picks.
const Json kGold = {{"id", 3}, {"key", "gold"}, {"name", "Gold"}, {"price_cents", 900}};

QObject* controllerOf(UiFixture& f) {
    return f.item("adminUsersPage")->property("controller").value<QObject*>();
}

// Null while no dialog is open. Tests check the pointer before reading "opened", and wait for null
// to know that a dialog has closed.
QObject* dialogOf(UiFixture& f) {
    return f.item("adminUsersPage")->property("dialog").value<QObject*>();
}

// The page signed in as an administrator with `users` as its first page, loaded.
void openUsersPage(UiFixture& f, const Json& usersAnswer) {
    // The answers are registered before the page is shown, because it starts reading as soon as it
    // exists.
    f.backend.on("GET", kUsersPath, TestHttpServer::Reply{200, usersAnswer.dump()});
    f.backend.on("GET", kPlansPath,
                 TestHttpServer::Reply{200, listPage(Json::array({kGold}), 1, 1).dump()});
    f.backend.on("POST", kUsersPath, TestHttpServer::Reply{201, kAnna.dump()});
    f.signIn(kAdministrator);
    f.show(kUsersPage);
    // Settles the count at one read of the users, so that a later count of 2 proves exactly one
    // reload. A failing check in this helper returns from the helper alone; the calling test goes
    // on and fails further down.
    QTRY_COMPARE(f.reads(kUsersPath), 1u);
    QTRY_VERIFY(!controllerOf(f)->property("loading").toBool());
    QTRY_COMPARE(f.reads(kPlansPath), 1u);
    // Creates the cards now, so that tests can find them by name straight away.
    QMetaObject::invokeMethod(f.item("adminUsersList"), "forceLayout");
}

// Needs an open dialog, as the pointer is used without a check.
QString subscriptionOf(UiFixture& f) {
    return dialogOf(f)->property("subscription").toString();
}

// Calls the choice's QML function, whose argument and result travel as QVariant. The result says
// whether the choice was made, so a caller can repeat the call until a plan search has brought the
// wanted entry.
bool choosePlan(UiFixture& f, const QString& choiceName, const QVariant& id) {
    QObject* choice = f.item(choiceName);
    QVariant chosen;
    QMetaObject::invokeMethod(choice, "choose", Q_RETURN_ARG(QVariant, chosen),
                              Q_ARG(QVariant, id));
    return chosen.toBool();
}

}  // namespace

// Apart from the byte texts, which need just a label, the tests start from openUsersPage with a
// scripted answer that sets up one edge case. The last one replaces the script with a backend
// process and checks that page and backend agree.
class TestAdminUsersPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bytesText_data();
    void bytesText();
    void pagingControls_data();
    void pagingControls();
    void cardShowsDashAndNaForMissingValues();
    void createdCodeIsTrimmedAndKeepsItsCase();
    void emptyCodeIsRefusedWithoutSending();
    void planChoiceTurnsFreeIntoActive();
    void ownAccountCannotBeSwitchedOff();
    void switchingOffAsksFirstSwitchingOnDoesNot();
    void wholeRoundAgainstTheRealBackend();
};

// Units step by 1024 and have two decimals, except plain bytes. The unit is chosen before
// rounding: 1048575 is still below 1 MB, so it is divided by 1024 and shown as "1024.00 KB". GB is
// the largest unit, hence 5120.00 GB for 5 TB.
void TestAdminUsersPage::bytesText_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0 B";
    QTest::newRow("1023") << qint64(1023) << "1023 B";
    QTest::newRow("1024") << qint64(1024) << "1.00 KB";
    QTest::newRow("1536") << qint64(1536) << "1.50 KB";
    QTest::newRow("1048575") << qint64(1048575) << "1024.00 KB";
    QTest::newRow("1048576") << qint64(1048576) << "1.00 MB";
    QTest::newRow("1073741824") << qint64(1073741824) << "1.00 GB";
    // The product starts with a 64-bit factor, since 5497558138880 does not fit into 32 bits.
    QTest::newRow("5 TB") << qint64(5) * 1024 * 1073741824 << "5120.00 GB";
}

void TestAdminUsersPage::bytesText() {
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    UiFixture f;
    // The number is written into the QML source as a literal, so the formatting runs where the
    // pages call it.
    f.show("Label { objectName: \"bytes\"; text: AppLocalizations.fmtBytes(" +
           QByteArray::number(bytes) + ") }");
    QCOMPARE(f.item("bytes")->property("text").toString(), text);
}

void TestAdminUsersPage::pagingControls_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("last");  // 0: the answer has no "last_page"
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("text");
    QTest::newRow("first of three") << 1 << 3 << false << true << "1 / 3";
    QTest::newRow("middle") << 2 << 3 << true << true << "2 / 3";
    QTest::newRow("last") << 3 << 3 << true << false << "3 / 3";
    // Without a last page the answer counts as the sole page: both buttons are off and the text
    // reads "1 / 1".
    QTest::newRow("no last page") << 1 << 0 << false << false << "1 / 1";
}

void TestAdminUsersPage::pagingControls() {
    QFETCH(int, current);
    QFETCH(int, last);
    UiFixture f;
    // The table's 0 turns into an empty optional here, which leaves "last_page" out of the answer.
    openUsersPage(
        f, listPage(Json::array({kAnna}), current, last ? std::optional<int>(last) : std::nullopt));
    QTEST(f.item("adminUsersPreviousPage")->isEnabled(), "previous");
    QTEST(f.item("adminUsersNextPage")->isEnabled(), "next");
    QTEST(f.item("adminUsersPageText")->property("text").toString(), "text");
}

void TestAdminUsersPage::cardShowsDashAndNaForMissingValues() {
    UiFixture f;
    // The second user differs in id, code and subscription, so one page shows both the
    // placeholders and the real values.
    Json withCode = kAnna;
    withCode["id"] = 6;
    withCode["code"] = "ABC123";
    withCode["subscription"] = "active";
    openUsersPage(f, listPage(Json::array({kAnna, withCode}), 1, 1));
    // Each card has a child of this name, so the search must start from the card and not from the
    // window.
    const auto details = [&](const char* card) {
        return f.item(card)->findChild<QQuickItem*>("adminUserDetails")->property("text");
    };
    // A missing code is shown as a dash, a missing subscription as N/A.
    QCOMPARE(details("adminUser_5").toString(), u"Email: anna@example.com\nCode: -\nN/A");
    QCOMPARE(details("adminUser_6").toString(), u"Email: anna@example.com\nCode: ABC123\nactive");
    QCOMPARE(f.item("adminUser_5")
                 ->findChild<QQuickItem*>("adminUserFigures")
                 ->property("text")
                 .toString(),
             u"Devices: 2    Down: 1.00 KB    Up: 1023 B");
}

void TestAdminUsersPage::createdCodeIsTrimmedAndKeepsItsCase() {
    UiFixture f;
    // Starts on page 2 of 3, so that the reload after creating a user cannot be mistaken for
    // staying on the first page.
    openUsersPage(f, listPage(Json::array({kAnna}), 2, 3));
    f.click("adminUsersCreateButton");
    QTRY_VERIFY(dialogOf(f) && dialogOf(f)->property("opened").toBool());
    f.type("createUserCode", "  abc123 ");
    f.click("createUserCreate");
    // The last body is null until a POST has arrived, which makes it usable as the thing to wait
    // for.
    QTRY_VERIFY(!f.lastBody("POST", kUsersPath).is_null());
    // The blanks around the code are gone and its small letters are kept. The other values are the
    // dialog's defaults: active, no administrator, no plan, and so "free".
    QCOMPARE(QString::fromStdString(f.lastBody("POST", kUsersPath).dump()),
             QString::fromStdString(Json({{"code", "abc123"},
                                          {"active", true},
                                          {"is_admin", false},
                                          {"plan_id", nullptr},
                                          {"subscription", "free"}})
                                        .dump()));
    // A new user shows on page 1, whichever page was open.
    QTRY_COMPARE(f.reads(kUsersPath), 2u);
}

void TestAdminUsersPage::emptyCodeIsRefusedWithoutSending() {
    UiFixture f;
    openUsersPage(f, listPage(Json::array({kAnna}), 1, 1));
    f.click("adminUsersCreateButton");
    QTRY_VERIFY(dialogOf(f) && dialogOf(f)->property("opened").toBool());
    // Blanks alone are trimmed to nothing and count as no code.
    f.type("createUserCode", "   ");
    f.click("createUserCreate");
    QTRY_COMPARE(f.message(), u"Code is required");
    // Checked after the message has appeared, when the click has been dealt with; a null body
    // means no POST was made.
    QVERIFY(f.lastBody("POST", kUsersPath).is_null());
}

void TestAdminUsersPage::planChoiceTurnsFreeIntoActive() {
    UiFixture f;
    openUsersPage(f, listPage(Json::array({kAnna}), 1, 1));
    f.click("adminUsersCreateButton");
    QTRY_VERIFY(dialogOf(f) && dialogOf(f)->property("opened").toBool());
    QCOMPARE(subscriptionOf(f), u"free");
    // Choosing a plan lifts the subscription from "free" to "active".
    QVERIFY(choosePlan(f, "createUserPlan", 3));
    QCOMPARE(subscriptionOf(f), u"active");
    // Null stands for no plan. Taking the plan away clears planId but does not turn the
    // subscription back to "free".
    QVERIFY(choosePlan(f, "createUserPlan", QVariant::fromValue(nullptr)));
    QCOMPARE(subscriptionOf(f), u"active");
    QVERIFY(dialogOf(f)->property("planId").isNull());
}

void TestAdminUsersPage::ownAccountCannotBeSwitchedOff() {
    UiFixture f;
    Json self = kAnna;
    // The account is recognised as one's own by its id. The card then carries the administrator's
    // id, 1, while the second user serves as the counterexample.
    self["id"] = kAdministrator["id"];
    self["name"] = "Root";
    openUsersPage(f, listPage(Json::array({self, kAnna}), 1, 1));
    const auto onCard = [&](const char* card, const char* name) {
        return f.item(card)->findChild<QQuickItem*>(name);
    };
    QVERIFY(!onCard("adminUser_1", "adminUserActive")->isEnabled());
    QVERIFY(onCard("adminUser_1", "adminUserOwnAccount")->isVisible());
    QCOMPARE(onCard("adminUser_1", "adminUserOwnAccount")->property("text").toString(),
             u"Your own account cannot be disabled.");
    QVERIFY(onCard("adminUser_5", "adminUserActive")->isEnabled());
    QVERIFY(!onCard("adminUser_5", "adminUserOwnAccount")->isVisible());
    QCOMPARE(onCard("adminUser_5", "adminUserActive")->property("text").toString(), u"Active");
}

void TestAdminUsersPage::switchingOffAsksFirstSwitchingOnDoesNot() {
    UiFixture f;
    Json inactive = kAnna;
    inactive["id"] = 6;
    inactive["active"] = false;
    openUsersPage(f, listPage(Json::array({kAnna, inactive}), 1, 1));
    const std::string annaToggle = kUsersPath + "/5/toggle-active";
    // The answers to both toggles and to the list are fixed, so the accounts look the same after a
    // reload. The test therefore counts requests and does not look for a changed state.
    f.backend.on("POST", annaToggle, TestHttpServer::Reply{200, kAnna.dump()});
    f.backend.on("POST", kUsersPath + "/6/toggle-active",
                 TestHttpServer::Reply{200, inactive.dump()});
    // Finds the switch anew for each use, after a forced layout, because a reload may have
    // replaced the cards and a kept pointer would be stale.
    const auto activeSwitch = [&](const char* card) {
        QMetaObject::invokeMethod(f.item("adminUsersList"), "forceLayout");
        return f.item(card)->findChild<QQuickItem*>("adminUserActive");
    };

    // Cancel leaves the account as it was.
    f.click(activeSwitch("adminUser_5"));
    QTRY_VERIFY(dialogOf(f) && dialogOf(f)->property("opened").toBool());
    QCOMPARE(dialogOf(f)->objectName(), u"disableUserDialog");
    QVERIFY(f.item("disableUserText")->property("text").toString().startsWith(u"Anna "));
    // The click must not flip the switch by itself: it stays on while the question is open and
    // also after Cancel.
    QVERIFY(activeSwitch("adminUser_5")->property("checked").toBool());
    f.click("disableUserCancel");
    QTRY_VERIFY(!dialogOf(f));
    // Cancel sends nothing, so the single request counted after the confirmation belongs to the
    // second click.
    QVERIFY(f.backend.requestsTo(annaToggle).empty());
    QVERIFY(activeSwitch("adminUser_5")->property("checked").toBool());

    // Confirmed, it is sent and the page reloads.
    f.click(activeSwitch("adminUser_5"));
    QTRY_VERIFY(dialogOf(f) && dialogOf(f)->property("opened").toBool());
    f.click("disableUserDisable");
    QTRY_VERIFY(!dialogOf(f));
    QCOMPARE(f.backend.requestsTo(annaToggle).size(), 1u);
    // The first read came from opening the page, the second follows the confirmed toggle.
    QTRY_COMPARE(f.reads(kUsersPath), 2u);

    // Switching an account on needs no question.
    f.click(activeSwitch("adminUser_6"));
    QTRY_COMPARE(f.backend.requestsTo(kUsersPath + "/6/toggle-active").size(), 1u);
    // Checked once the request has arrived, so a dialog opened by the click would be there by now.
    QVERIFY(!dialogOf(f));
}

void TestAdminUsersPage::wholeRoundAgainstTheRealBackend() {
    BackendProcess backend;
    UiFixture f(QUrl(QString::fromStdString(backend.baseUrl())));
    QVERIFY(signInAsAdministrator(f, backend));
    // Shares the fixture's environment, and is made after signing in because creating plans and
    // reading the audit log are administrator calls.
    const AdminApiService api(f.api->environment());
    // Created before the page is shown; the id in the answer is what the dialog and the user
    // record are compared with later.
    const AdminPlan plan =
        awaitTask(api.createPlan(monthlyPlan("silver-round", "Silver Round", 500)));
    f.show(kUsersPage);
    QObject* controller = controllerOf(f);
    QTRY_VERIFY(!controller->property("loading").toBool());

    // Create through the dialog; the plan is found by searching for it.
    f.click("adminUsersCreateButton");
    QTRY_VERIFY(dialogOf(f) && dialogOf(f)->property("opened").toBool());
    f.type("createUserCode", "round42");
    f.type("createUserPlanSearch", "Silver");
    // Return goes to the field that was typed into last and starts its search.
    QTest::keyClick(f.window(), Qt::Key_Return);
    // Repeated until the search answer has arrived and the plan can be chosen.
    QTRY_VERIFY(choosePlan(f, "createUserPlan", plan.id));
    f.click("createUserCreate");
    QTRY_VERIFY(!dialogOf(f));

    // The new user is found by the search field and shows the plan as active.
    f.type("adminUsersSearch", "round42");
    QTest::keyClick(f.window(), Qt::Key_Return);
    QTRY_COMPARE(controller->property("records").toList().size(), 1);
    // A copy as of this moment, good for the checks that follow and for the id. Later checks read
    // the records again to see changes.
    AdminUser user = controller->property("records").toList().front().value<AdminUser>();
    QCOMPARE(user.code, u"round42");
    QCOMPARE(user.planId, plan.id);
    QCOMPARE(user.subscription, u"active");
    QVERIFY(user.active);

    // The switch asks first, then the backend, and follows the reloaded page.
    QMetaObject::invokeMethod(f.item("adminUsersList"), "forceLayout");
    const QString card = QStringLiteral("adminUser_%1").arg(user.id);
    f.click(f.item(card)->findChild<QQuickItem*>("adminUserActive"));
    QTRY_VERIFY(dialogOf(f) && dialogOf(f)->property("opened").toBool());
    f.click("disableUserDisable");
    QTRY_VERIFY(!dialogOf(f));
    // The record changes first, through the reload; the switch on the card is then expected to
    // follow it.
    QTRY_VERIFY(!controller->property("records").toList().front().value<AdminUser>().active);
    QTRY_VERIFY(
        !f.item(card)->findChild<QQuickItem*>("adminUserActive")->property("checked").toBool());

    // Assign: the dialog starts on the user's plan with the usual notes.
    QMetaObject::invokeMethod(f.item("adminUsersList"), "forceLayout");
    f.click(f.item(card)->findChild<QQuickItem*>("adminUserAssignPlan"));
    QTRY_VERIFY(dialogOf(f) && dialogOf(f)->property("opened").toBool());
    // The plan chosen at creation is preselected, so assigning without a new choice keeps it.
    QCOMPARE(dialogOf(f)->property("planId").toLongLong(), plan.id);
    QCOMPARE(dialogOf(f)->property("notes").toString(), u"Assigned by admin");
    f.click("assignPlanAssign");
    QTRY_VERIFY(!dialogOf(f));
    QTRY_VERIFY(!controller->property("loading").toBool());
    const AdminPage audit = awaitTask(api.fetchAuditLogs(1));
    // Looks for the word anywhere in the first page of the log, so it does not depend on the form
    // of an entry.
    QVERIFY(QString::fromStdString(Json(audit.data).dump()).contains("assign"));
}

QTEST_MAIN(TestAdminUsersPage)
#include "tst_admin_users_page.moc"
