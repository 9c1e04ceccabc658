/*
 * Checks how Plan is read from JSON and written back. One test takes a full object through
 * fromJson, the members and toJson; the table tests send objects with one member or none along the
 * same path, so the other members take their defaults. Plan is lenient about id and text, turning
 * numbers into strings and unreadable ids into none, but strict about price_cents and
 * traffic_limit, where a wrong type raises JsonTypeError. Qt Test runs a slot once for each row of
 * the _data slot that shares its name.
 */
#include <QTest>

#include "app/model/json_fields.h"
#include "app/model/plan.h"
#include "tests/app/model/record_test_support.h"

using namespace vesk;
using testing::compact;
using testing::parseJson;

namespace {

// The traffic limit is larger than a 32-bit integer can hold, so a narrower member would fail the
// test.
constexpr char kFullPlan[] =
    R"({"id":2,"key":"pro_month","name":"Pro","price_cents":999,"currency":"usd",)"
    R"("interval":"month","stripe_price_id":"price_1","traffic_limit":107374182400})";

}  // namespace

class TestPlan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAndWritesEveryMemberInOrder();
    void convertsMembers_data();
    void convertsMembers();
    void rejectsWrongTypes_data();
    void rejectsWrongTypes();
};

void TestPlan::readsAndWritesEveryMemberInOrder() {
    const Plan plan = Plan::fromJson(parseJson(kFullPlan));
    QCOMPARE(plan.id, 2);
    QCOMPARE(plan.key, u"pro_month");
    QCOMPARE(plan.name, u"Pro");
    QCOMPARE(plan.priceCents, 999);
    QCOMPARE(plan.currency, u"usd");
    QCOMPARE(plan.interval, u"month");
    QCOMPARE(plan.stripePriceId, u"price_1");
    QCOMPARE(plan.trafficLimit, 107374182400);

    QCOMPARE(compact(plan.toJson()), compact(parseJson(kFullPlan)));
    // An empty object is a valid plan: a missing id is written as null, missing text as "" and
    // missing amounts as 0. The literal also pins the key order, which is not alphabetical.
    QCOMPARE(compact(Plan::fromJson(Json::object()).toJson()),
             QStringLiteral(R"({"id":null,"key":"","name":"","price_cents":0,"currency":"",)"
                            R"("interval":"","stripe_price_id":"","traffic_limit":0})"));
}

void TestPlan::convertsMembers_data() {
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("expected");

    // "id": an integer unchanged, anything else parsed from its text form, none on failure.
    QTest::newRow("id integer") << QByteArray(R"({"id":7})") << "id" << QByteArray("7");
    QTest::newRow("id as string") << QByteArray(R"({"id":"7"})") << "id" << QByteArray("7");
    QTest::newRow("id negative string") << QByteArray(R"({"id":"-3"})") << "id" << QByteArray("-3");
    QTest::newRow("id not a number") << QByteArray(R"({"id":"x"})") << "id" << QByteArray("null");
    QTest::newRow("id absent") << QByteArray("{}") << "id" << QByteArray("null");
    QTest::newRow("id null") << QByteArray(R"({"id":null})") << "id" << QByteArray("null");
    // The text form of 7.0 is "7.0", which does not parse as an integer, so even a whole real
    // gives none.
    QTest::newRow("id whole real") << QByteArray(R"({"id":7.0})") << "id" << QByteArray("null");
    QTest::newRow("id boolean") << QByteArray(R"({"id":true})") << "id" << QByteArray("null");
    // This is 2^64 - 1: it fits an unsigned 64-bit integer but not a signed one, and gives none
    // instead of wrapping to -1.
    QTest::newRow("id past 64 bits")
        << QByteArray(R"({"id":18446744073709551615})") << "id" << QByteArray("null");

    QTest::newRow("price_cents null")
        << QByteArray(R"({"price_cents":null})") << "price_cents" << QByteArray("0");
    QTest::newRow("traffic_limit absent") << QByteArray("{}") << "traffic_limit" << QByteArray("0");
    QTest::newRow("name as number")
        << QByteArray(R"({"name":5})") << "name" << QByteArray(R"("5")");
    QTest::newRow("key null") << QByteArray(R"({"key":null})") << "key" << QByteArray(R"("")");
    QTest::newRow("interval as real")
        << QByteArray(R"({"interval":12.0})") << "interval" << QByteArray(R"("12.0")");
}

void TestPlan::convertsMembers() {
    QFETCH(QByteArray, object);
    QFETCH(QString, key);
    QFETCH(QByteArray, expected);
    const Json written = Plan::fromJson(parseJson(object)).toJson();
    // Comparing JSON text keeps types apart: the string "5" is printed with quotes and the number
    // 5 without.
    QCOMPARE(compact(written.at(key.toStdString())), compact(parseJson(expected)));
}

void TestPlan::rejectsWrongTypes_data() {
    QTest::addColumn<QByteArray>("object");

    // Amounts are not parsed from text, unlike id: "7" is a good id, but "999" is no price.
    QTest::newRow("price_cents as string") << QByteArray(R"({"price_cents":"999"})");
    QTest::newRow("price_cents as real") << QByteArray(R"({"price_cents":9.99})");
    QTest::newRow("traffic_limit as string") << QByteArray(R"({"traffic_limit":"100"})");
    QTest::newRow("traffic_limit as boolean") << QByteArray(R"({"traffic_limit":false})");
    QTest::newRow("not an object") << QByteArray("7");
}

void TestPlan::rejectsWrongTypes() {
    QFETCH(QByteArray, object);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, Plan::fromJson(parseJson(object)));
}

QTEST_GUILESS_MAIN(TestPlan)
#include "tst_plan.moc"
