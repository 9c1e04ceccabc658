// The plans page of the administration console: its form's body and one round over the real
// vesk_backend program.
#include <QQuickItem>
#include <QTest>

#include "app/services/admin_api_service.h"
#include "app/ui/admin/plan_form.h"
#include "tests/app/ui/admin_test_support.h"

using namespace vesk;
using testing::awaitTask;
using testing::BackendProcess;
using testing::UiFixture;

namespace {

QObject* controllerOf(UiFixture& f) {
    return f.item("adminPlansPage")->property("controller").value<QObject*>();
}

QObject* formOf(UiFixture& f) {
    return f.item("adminPlansPage")->property("form").value<QObject*>();
}

void retype(UiFixture& f, const char* key, const QString& text) {
    f.type(QStringLiteral("planInput_") + QLatin1String(key), text);
}

QList<AdminPlan> shownPlans(UiFixture& f) {
    QList<AdminPlan> plans;
    for (const QVariant& record : controllerOf(f)->property("records").toList())
        plans.append(record.value<AdminPlan>());
    return plans;
}

}  // namespace

class TestAdminPlansPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formBody_data();
    void formBody();
    void newPlanStartsWithZeros();
    void wholeRoundAgainstTheRealBackend();
};

void TestAdminPlansPage::formBody_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("traffic");
    QTest::addColumn<qint64>("priceSent");
    QTest::addColumn<qint64>("trafficSent");
    QTest::newRow("plain") << "900"
                           << "1073741824" << qint64(900) << qint64(1073741824);
    QTest::newRow("blanks around") << " 12 "
                                   << "\t7\n"
                                   << qint64(12) << qint64(7);
    QTest::newRow("no numbers") << "9.99"
                                << "lots" << qint64(0) << qint64(0);
    QTest::newRow("empty") << ""
                           << "" << qint64(0) << qint64(0);
}

void TestAdminPlansPage::formBody() {
    QFETCH(QString, price);
    QFETCH(QString, traffic);
    const QVariantMap values{{"key", " gold "},         {"name", "Gold\n"},
                             {"price_cents", price},    {"currency", " usd"},
                             {"interval", "month "},    {"stripe_price_id", ""},
                             {"traffic_limit", traffic}};
    Json expected = {{"key", "gold"},     {"name", "Gold"},      {"price_cents", 0},
                     {"currency", "usd"}, {"interval", "month"}, {"stripe_price_id", ""},
                     {"traffic_limit", 0}};
    QFETCH(qint64, priceSent);
    QFETCH(qint64, trafficSent);
    expected["price_cents"] = priceSent;
    expected["traffic_limit"] = trafficSent;
    QCOMPARE(QString::fromStdString(plan_form::body(values).dump()),
             QString::fromStdString(expected.dump()));
}

void TestAdminPlansPage::newPlanStartsWithZeros() {
    const QVariantMap values = plan_form::initialValues(std::nullopt);
    QCOMPARE(values.value("price_cents").toString(), u"0");
    QCOMPARE(values.value("traffic_limit").toString(), u"0");
    QCOMPARE(values.value("key").toString(), u"");
}

void TestAdminPlansPage::wholeRoundAgainstTheRealBackend() {
    BackendProcess backend;
    UiFixture f(QUrl(QString::fromStdString(backend.baseUrl())));
    QVERIFY(signInAsAdministrator(f, backend));
    f.show("AdminPlansPage { anchors.fill: parent }");
    QTRY_VERIFY(!controllerOf(f)->property("loading").toBool());

    // Create.
    f.click("adminPlansCreateButton");
    QTRY_VERIFY(formOf(f) && formOf(f)->property("opened").toBool());
    QCOMPARE(formOf(f)->property("title").toString(), u"Create Plan");
    retype(f, "key", "round-plan");
    retype(f, "name", "Round Plan");
    retype(f, "price_cents", " 250 ");
    retype(f, "interval", "year");
    f.click("planFormSave");
    QTRY_VERIFY(!formOf(f));

    const auto findRound = [&]() -> std::optional<AdminPlan> {
        for (const AdminPlan& plan : shownPlans(f)) {
            if (plan.key == u"round-plan")
                return plan;
        }
        return std::nullopt;
    };
    f.item("adminPlansSearch")->setProperty("text", "round-plan");
    QMetaObject::invokeMethod(controllerOf(f), "load", Q_ARG(int, 1));
    QTRY_VERIFY(findRound().has_value());
    QCOMPARE(findRound()->priceCents, 250);
    QCOMPARE(findRound()->interval, u"year");

    // Edit: untouched fields stay.
    QMetaObject::invokeMethod(f.item("adminPlansList"), "forceLayout");
    const QString entry = QStringLiteral("adminPlan_%1").arg(findRound()->id);
    f.click(f.item(entry)->findChild<QQuickItem*>("editPlanButton"));
    QTRY_VERIFY(formOf(f) && formOf(f)->property("opened").toBool());
    QCOMPARE(formOf(f)->property("title").toString(), u"Edit Plan");
    retype(f, "name", "Round Plan Two");
    f.click("planFormSave");
    QTRY_VERIFY(!formOf(f));
    QTRY_COMPARE(findRound()->name, u"Round Plan Two");
    QCOMPARE(findRound()->priceCents, 250);

    // Delete, at once.
    QMetaObject::invokeMethod(f.item("adminPlansList"), "forceLayout");
    f.click(f.item(entry)->findChild<QQuickItem*>("deletePlanButton"));
    QTRY_VERIFY(!findRound().has_value());
    const AdminPage left =
        awaitTask(AdminApiService(f.api->environment()).fetchPlans(1, 10, "round-plan"));
    QCOMPARE(left.data.size(), 0u);
}

QTEST_MAIN(TestAdminPlansPage)
#include "tst_admin_plans_page.moc"
