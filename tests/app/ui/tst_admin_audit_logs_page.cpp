// The audit log page of the administration console: its entry texts over a scripted backend and
// the changes made through the console as the real vesk_backend program logs them.
#include <QDateTime>
#include <QLocale>
#include <QQuickItem>
#include <QTest>

#include "app/services/admin_api_service.h"
#include "app/ui/admin/admin_audit_logs_controller.h"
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

// The page alone, without the console around it, filling the window the fixture shows.
const QByteArray kAuditPage = "AdminAuditLogsPage { anchors.fill: parent }";

QObject* controllerOf(UiFixture& f) {
    // The page must already be shown by the fixture, as its controller is read from the live item.
    return f.item("adminAuditLogsPage")->property("controller").value<QObject*>();
}

// The title and, once opened, the detail lines of entry `index`.
std::pair<QString, QString> entryTexts(UiFixture& f, int index) {
    // A list view creates its entries when it lays itself out. Forcing that now makes sure the
    // numbered entry exists before it is looked up.
    QMetaObject::invokeMethod(f.item("adminAuditLogsList"), "forceLayout");
    QQuickItem* entry = f.item(QStringLiteral("adminAuditLog_%1").arg(index));
    // The click unfolds the entry; its detail text is read only after it has become visible.
    f.click(entry);
    QQuickItem* details = entry->findChild<QQuickItem*>("auditDetails");
    // On a timeout both texts come back empty, so the caller's comparison fails there.
    if (!QTest::qWaitFor([&] { return details->isVisible(); }))
        return {};
    return {entry->findChild<QQuickItem*>("auditTitle")->property("text").toString(),
            details->property("text").toString()};
}

}  // namespace

// One test calls the controller's text function directly, two feed the page hand-written entries,
// and the last lets the real backend write the log. The scripted entries pin the exact wording,
// while the real one is checked only for the parts the test can know beforehand.
class TestAdminAuditLogsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valueText_data();
    void valueText();
    void entryWithoutActionOrOldValues();
    void changesAreReadable();
    void changesShowWithTheActingAdministrator();
};

void TestAdminAuditLogsPage::valueText_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("text");
    // Keys and texts lose their quotes, while numbers, booleans and null stay as JSON writes them.
    // The keys keep the order in which they were written and are not sorted.
    QTest::newRow("flat") << R"({"name":"Gold","price":900,"on":true,"gone":null})"
                          << "{name: Gold, price: 900, on: true, gone: null}";
    // Objects and arrays inside a value follow the same rules at every depth, and a text with a
    // blank in it gets no quotes either.
    QTest::newRow("nested") << R"({"a":{"b":"x y","c":[1,"two"]}})"
                            << "{a: {b: x y, c: [1, two]}}";
    QTest::newRow("empty") << "{}"
                           << "{}";
}

void TestAdminAuditLogsPage::valueText() {
    QFETCH(QString, json);
    // QTEST compares the result with the "text" column of the current row.
    QTEST(AdminAuditLogsController::valueText(Json::parse(json.toStdString())), "text");
}

void TestAdminAuditLogsPage::entryWithoutActionOrOldValues() {
    UiFixture f;
    // Deliberately sparse: no action, a null user, no address and no old values. The date also has
    // a blank where ISO 8601 puts a T.
    const Json answer = listPage(Json::array({{{"id", 9},
                                               {"auditable_type", "Plan"},
                                               {"auditable_id", 4},
                                               {"user_id", nullptr},
                                               {"created_at", "2026-12-01 10:00:00"},
                                               {"new_values", {{"name", "Gold"}}}}}));
    f.backend.on("GET", "/api/admin/audit-logs/paginate-last",
                 TestHttpServer::Reply{200, answer.dump()});
    f.signIn(kAdministrator);
    f.show(kAuditPage);
    // The list is loaded after the page is shown, so the record has to arrive before an entry can
    // be opened.
    QTRY_COMPARE(controllerOf(f)->property("records").toList().size(), 1);
    const auto [title, details] = entryTexts(f, 0);
    QCOMPARE(title, u"Unknown action");
    // The null user and the absent address both become a dash. With no old value to compare, the
    // name stands alone, without an arrow.
    QCOMPARE(details, u"User: -\nEntity: Plan #4\nIP: -\nName: Gold");
}

void TestAdminAuditLogsPage::changesAreReadable() {
    UiFixture f;
    // One field for each case: "active" changes, "ends_at" goes from null to a date,
    // "traffic_limit" exists only among the new values, and "platform" and "kept" are equal on
    // both sides and so must not be listed.
    const Json answer = listPage(Json::array(
        {{{"id", 9},
          {"action", "updated"},
          {"auditable_type", "User"},
          {"auditable_id", 4},
          {"user_id", 1},
          {"ip_address", "10.0.0.1"},
          {"created_at", "2026-12-01T10:00:00Z"},
          {"old_values",
           {{"active", true}, {"platform", "android"}, {"ends_at", nullptr}, {"kept", 1}}},
          {"new_values",
           {{"active", false},
            {"platform", "android"},
            {"ends_at", "2027-01-01T00:00:00Z"},
            {"kept", 1},
            {"traffic_limit", 5}}}}}));
    f.backend.on("GET", "/api/admin/audit-logs/paginate-last",
                 TestHttpServer::Reply{200, answer.dump()});
    f.signIn(kAdministrator);
    f.show(kAuditPage);
    QTRY_COMPARE(controllerOf(f)->property("records").toList().size(), 1);
    const auto [title, details] = entryTexts(f, 0);
    // Builds the expected date with the locale and time zone of the machine running the test, so
    // the comparison holds wherever it runs.
    const auto local = [](const char* iso) {
        return QLocale().toString(
            QDateTime::fromString(QLatin1String(iso), Qt::ISODate).toLocalTime(),
            QLocale::ShortFormat);
    };
    // Only what changed, in words and local dates; nothing of the wire's form.
    QCOMPARE(details, QStringLiteral("User: 1\nEntity: User #4\nIP: 10.0.0.1\n"
                                     "Active: Yes → No\nEnds at: — → %1\nTraffic limit: 5")
                          .arg(local("2027-01-01T00:00:00Z")));
    // A brace would mean that a raw JSON object had slipped into the text.
    QVERIFY(!details.contains(u'{'));
    const auto subtitle = f.item("adminAuditLog_0")->findChild<QQuickItem*>("auditSubtitle");
    // The closed entry's second line gives the kind of the changed object and the local time of
    // the change.
    QCOMPARE(subtitle->property("text").toString(),
             QStringLiteral("User • %1").arg(local("2026-12-01T10:00:00Z")));
}

void TestAdminAuditLogsPage::changesShowWithTheActingAdministrator() {
    BackendProcess backend;
    UiFixture f(QUrl(QString::fromStdString(backend.baseUrl())));
    // The session must be in place before the two changes below, because the log is expected to
    // name this user as their author.
    QVERIFY(signInAsAdministrator(f, backend));
    const AdminApiService api(f.api->environment());
    const AdminPlan plan = awaitTask(api.createPlan(monthlyPlan("audit-plan", "Audit Plan", 100)));
    // Key and price stay as they were created and only the name differs, which makes the name the
    // change to look for.
    awaitTask(api.updatePlan(plan.id, monthlyPlan("audit-plan", "Audit Plan Two", 100)));
    const qint64 adminId = f.auth->user()->id;

    f.show(kAuditPage);
    // At least two, not exactly two, so further entries in the log do no harm. The two changes
    // made above guarantee the minimum.
    QTRY_VERIFY(controllerOf(f)->property("records").toList().size() >= 2);
    // Newest first: the update, with the name before and after.
    const auto [title, details] = entryTexts(f, 0);
    // The remaining checks look for parts of the texts, since the address line and the backend's
    // exact wording are not fixed by this test.
    QVERIFY2(title.contains(u"update"), qPrintable(title));
    QVERIFY2(details.startsWith(QStringLiteral("User: %1\n").arg(adminId)), qPrintable(details));
    QVERIFY2(details.contains(QStringLiteral("#%1").arg(plan.id)), qPrintable(details));
    // The name change must be the last line, showing the old name and then the new one.
    QVERIFY2(details.endsWith(u"Name: Audit Plan → Audit Plan Two"), qPrintable(details));
}

QTEST_MAIN(TestAdminAuditLogsPage)
#include "tst_admin_audit_logs_page.moc"
