// The plans page of the administration console: its form's body and one round over the real
// vesk_backend program.
#include <QQuickItem>
#include <QTest>

#include "app/services/admin_api_service.h"
#include "app/ui/admin/plan_form.h"
#include "app/utils/money.h"
#include "tests/app/ui/admin_test_support.h"

using namespace vesk;
using testing::awaitTask;
using testing::BackendProcess;
using testing::UiFixture;

namespace {

// Reads the page's property afresh on each call, so callers always get the controller the page
// holds at that moment.
QObject* controllerOf(UiFixture& f) {
    return f.item("adminPlansPage")->property("controller").value<QObject*>();
}

// Gives null while the page has no form open. The round below uses that twice: it checks the
// pointer before reading "opened", and it takes null after a save as the sign that the form was
// accepted and closed.
QObject* formOf(UiFixture& f) {
    return f.item("adminPlansPage")->property("form").value<QObject*>();
}

// Field names are "planInput_" plus the form's key, so the key "price" types into planInput_price.
// The round relies on new text replacing the old: after "2.50x" and then " 2.50 " the price saved
// is 250.
void retype(UiFixture& f, const char* key, const QString& text) {
    f.type(QStringLiteral("planInput_") + QLatin1String(key), text);
}

// Unpacks the controller's records into typed copies. QVariant gives a default-made AdminPlan for
// a record of another type instead of failing, so a wrong record type would show up here as a plan
// with empty fields.
QList<AdminPlan> shownPlans(UiFixture& f) {
    QList<AdminPlan> plans;
    for (const QVariant& record : controllerOf(f)->property("records").toList())
        plans.append(record.value<AdminPlan>());
    return plans;
}

}  // namespace

// The table tests and the test of starting values call plan_form and money directly and need no
// window. The last test drives the page itself against a running backend. Qt Test runs each
// private slot as a test and takes the rows for X from X_data.
class TestAdminPlansPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formBody_data();
    void formBody();
    void priceShownAsMoney_data();
    void priceShownAsMoney();
    void newPlanStartsWithZeros();
    void wholeRoundAgainstTheRealBackend();
};

// Prices are typed in whole currency units and sent in the smallest one, so the factor depends on
// the currency: 100 for usd and eur, 1 for jpy and 1000 for kwd.
void TestAdminPlansPage::formBody_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("traffic");
    QTest::addColumn<qint64>("priceSent");  // -1: nothing is sent
    QTest::addColumn<qint64>("trafficSent");
    QTest::newRow("dollars and cents") << "9.99"
                                       << "usd"
                                       << "1073741824" << qint64(999) << qint64(1073741824);
    // Blanks, tabs and line ends around a value are dropped, and a comma counts as the decimal
    // separator. A missing decimal is filled up, so " 12,5 " becomes 12.50 and is sent as 1250.
    QTest::newRow("blanks around, comma") << " 12,5 "
                                          << "eur"
                                          << "\t7\n"
                                          << qint64(1250) << qint64(7);
    QTest::newRow("whole dollars") << "10"
                                   << "usd"
                                   << "" << qint64(1000) << qint64(0);
    QTest::newRow("yen have no decimals") << "500"
                                          << "jpy"
                                          << "" << qint64(500) << qint64(0);
    QTest::newRow("dinars have three") << "1.250"
                                       << "kwd"
                                       << "" << qint64(1250) << qint64(0);
    // Traffic is read more leniently than the price: "lots" is sent as 0, while the word "nine" as
    // a price stops the whole form.
    QTest::newRow("empty price is free") << ""
                                         << "usd"
                                         << "lots" << qint64(0) << qint64(0);
    // Surplus decimals are refused, not rounded: 9.999 must not quietly become 1000 cents.
    QTest::newRow("more decimals than the currency") << "9.999"
                                                     << "usd"
                                                     << "" << qint64(-1) << qint64(0);
    QTest::newRow("decimals on yen") << "5.5"
                                     << "jpy"
                                     << "" << qint64(-1) << qint64(0);
    QTest::newRow("no number") << "nine"
                               << "usd"
                               << "" << qint64(-1) << qint64(0);
    QTest::newRow("negative") << "-1"
                              << "usd"
                              << "" << qint64(-1) << qint64(0);
    // Both the dot and the comma are decimal separators, so a price with thousands grouping is
    // ambiguous and refused.
    QTest::newRow("two separators") << "1.000,00"
                                    << "usd"
                                    << "" << qint64(-1) << qint64(0);
}

void TestAdminPlansPage::formBody() {
    QFETCH(QString, price);
    QFETCH(QString, currency);
    QFETCH(QString, traffic);
    // The blank around the key and the line end after the name are there to be trimmed; the
    // expected body holds "gold" and "Gold".
    const QVariantMap values{{"key", " gold "},         {"name", "Gold\n"},
                             {"price", price},          {"currency", currency},
                             {"interval", "month"},     {"stripe_price_id", ""},
                             {"traffic_limit", traffic}};
    QFETCH(qint64, priceSent);
    QFETCH(qint64, trafficSent);
    // An empty optional means the form refuses the values. The rows with -1 end at that check, so
    // their trafficSent is not compared.
    const std::optional<Json> body = plan_form::body(values);
    if (priceSent < 0) {
        QVERIFY(!body);
        return;
    }
    QVERIFY(body);
    const Json expected = {{"key", "gold"},
                           {"name", "Gold"},
                           {"price_cents", priceSent},
                           {"currency", currency.toStdString()},
                           {"interval", "month"},
                           {"stripe_price_id", ""},
                           {"traffic_limit", trafficSent}};
    // Compared as text, so that a mismatch prints both bodies.
    QCOMPARE(QString::fromStdString(body->dump()), QString::fromStdString(expected.dump()));
}

// The same amount has two forms: "shown" is for reading and follows the language, with symbol and
// grouping, while "inField" is for editing and has a plain dot and neither of them. 123456 usd is
// thus "$1,234.56" and "1234.56".
void TestAdminPlansPage::priceShownAsMoney_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<qint64>("minorUnits");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("inField");
    QTest::newRow("dollars") << "en" << qint64(999) << "usd"
                             << "$9.99"
                             << "9.99";
    QTest::newRow("thousands") << "en" << qint64(123456) << "usd"
                               << "$1,234.56"
                               << "1234.56";
    QTest::newRow("yen") << "en" << qint64(500) << "jpy" << QString::fromUtf8("¥500") << "500";
    QTest::newRow("euros in Russian")
        << "ru" << qint64(1250) << "eur" << QString::fromUtf8("12,50\u00a0€") << "12.50";
    // Without a currency two decimals are assumed and no symbol is added, so 5 becomes 0.05.
    QTest::newRow("no currency") << "en" << qint64(5) << ""
                                 << "0.05"
                                 << "0.05";
}

void TestAdminPlansPage::priceShownAsMoney() {
    QFETCH(QString, language);
    QFETCH(qint64, minorUnits);
    QFETCH(QString, currency);
    // A default-made QLocale copies the current default, which the test needs in order to put it
    // back.
    const QLocale before;
    QLocale::setDefault(QLocale(language));
    const QString shown = money::format(minorUnits, currency);
    // Restored before the first check, because a failing check leaves the function at once and
    // later tests would then run in this row's language.
    QLocale::setDefault(before);
    QTEST(shown, "shown");
    QTEST(money::plain(minorUnits, currency), "inField");
}

void TestAdminPlansPage::newPlanStartsWithZeros() {
    // No plan given means a new one. The price comes as text with the two decimals of usd, ready
    // for the input field.
    const QVariantMap values = plan_form::initialValues(std::nullopt);
    QCOMPARE(values.value("price").toString(), u"0.00");
    QCOMPARE(values.value("currency").toString(), u"usd");
    QCOMPARE(values.value("interval").toString(), u"month");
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
    retype(f, "price", "2.50x");
    f.click("planFormSave");
    // A price that is no amount is refused in the form, which keeps what was typed.
    QTRY_VERIFY(f.item("planFormFailure")->isVisible());
    QCOMPARE(f.item("planInput_price")->property("text").toString(), u"2.50x");
    retype(f, "price", " 2.50 ");
    // The interval box: day, week, month, year, one-time.
    f.item("planInput_interval")->setProperty("currentIndex", 3);
    // Setting currentIndex from code does not raise activated, which a combo box sends when a user
    // picks an entry, so the signal is raised by hand. Counting from 0, index 3 is the year.
    QVERIFY(QMetaObject::invokeMethod(f.item("planInput_interval"), "activated", Q_ARG(int, 3)));
    f.click("planFormSave");
    QTRY_VERIFY(!formOf(f));

    // Reads the records anew on each call and returns a copy, so the waiting checks below see each
    // reload.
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
    // The typed " 2.50 " was trimmed and multiplied by 100.
    QCOMPARE(findRound()->priceCents, 250);
    QCOMPARE(findRound()->interval, u"year");

    // Edit: untouched fields stay.
    QMetaObject::invokeMethod(f.item("adminPlansList"), "forceLayout");
    // The card is named after the plan's id, which an edit leaves alone, so the same name serves
    // for the edit and the delete. The forced layout just before makes the list create its cards
    // now instead of at the next frame.
    const QString entry = QStringLiteral("adminPlan_%1").arg(findRound()->id);
    f.click(f.item(entry)->findChild<QQuickItem*>("editPlanButton"));
    QTRY_VERIFY(formOf(f) && formOf(f)->property("opened").toBool());
    QCOMPARE(formOf(f)->property("title").toString(), u"Edit Plan");
    retype(f, "name", "Round Plan Two");
    f.click("planFormSave");
    QTRY_VERIFY(!formOf(f));
    // Waited for, since a closed form does not yet prove that the list has been reloaded.
    QTRY_COMPARE(findRound()->name, u"Round Plan Two");
    QCOMPARE(findRound()->priceCents, 250);

    // Delete, at once.
    QMetaObject::invokeMethod(f.item("adminPlansList"), "forceLayout");
    // No dialog is answered between this click and the check that the plan is gone.
    f.click(f.item(entry)->findChild<QQuickItem*>("deletePlanButton"));
    QTRY_VERIFY(!findRound().has_value());
    // Asks the backend itself, so that a plan merely dropped from the page's own list would not
    // pass as deleted.
    const AdminPage left =
        awaitTask(AdminApiService(f.api->environment()).fetchPlans(1, 10, "round-plan"));
    QCOMPARE(left.data.size(), 0u);
}

QTEST_MAIN(TestAdminPlansPage)
#include "tst_admin_plans_page.moc"
