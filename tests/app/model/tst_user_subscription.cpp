/*
 * Checks how UserSubscription is read from JSON and written back. Only id and user_id are
 * required; the other members are none when missing and are written as null. Types are strict
 * throughout: unlike User and Plan, text members refuse numbers instead of taking their text form.
 * Both writing tests also feed the output back through fromJson, so the written form must be
 * stable, and the rejection test checks that the error names the member that was changed.
 */
#include <QTest>

#include "app/model/json_fields.h"
#include "app/model/user_subscriptions.h"
#include "tests/app/model/record_test_support.h"

using namespace vesk;
using testing::compact;
using testing::parseJson;
using testing::patched;

namespace {

// The smallest object that is accepted; the rejection rows patch one member of it at a time.
constexpr char kRequiredOnly[] = R"({"id":11,"user_id":7})";

}  // namespace

class TestUserSubscription : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEveryMemberAndWritesPaymentTypeLast();
    void missingMembersHoldNone();
    void rejectsWrongTypes_data();
    void rejectsWrongTypes();
};

// The input has payment_type in the middle, right after subscription, so the test can tell a fixed
// output order from one that follows the input.
void TestUserSubscription::readsEveryMemberAndWritesPaymentTypeLast() {
    const UserSubscription entry = UserSubscription::fromJson(parseJson(
        R"({"id":11,"user_id":7,"plan_id":2,"plan_name":"Pro","subscription":"active",)"
        R"("payment_type":"stripe","started_at":"2024-05-01T10:00:00Z",)"
        R"("ends_at":"2024-06-01T10:00:00Z","price_cents":999,"currency":"usd",)"
        R"("traffic_limit":5000,"stripe_subscription_id":"sub_1","stripe_price_id":"price_1",)"
        R"("notes":"first month"})"));
    QCOMPARE(entry.id, 11);
    QCOMPARE(entry.userId, 7);
    QCOMPARE(entry.planId, 2);
    QCOMPARE(entry.planName, u"Pro");
    QCOMPARE(entry.subscription, u"active");
    QCOMPARE(entry.paymentType, u"stripe");
    QCOMPARE(entry.startedAt, u"2024-05-01T10:00:00Z");
    QCOMPARE(entry.endsAt, u"2024-06-01T10:00:00Z");
    QCOMPARE(entry.priceCents, 999);
    QCOMPARE(entry.currency, u"usd");
    QCOMPARE(entry.trafficLimit, 5000);
    QCOMPARE(entry.stripeSubscriptionId, u"sub_1");
    QCOMPARE(entry.stripePriceId, u"price_1");
    QCOMPARE(entry.notes, u"first month");

    // The expected text is spelled out because the input can't serve as its own answer:
    // payment_type moves to the end when written.
    const QString written =
        QStringLiteral(R"({"id":11,"user_id":7,"plan_id":2,"plan_name":"Pro",)"
                       R"("subscription":"active","started_at":"2024-05-01T10:00:00Z",)"
                       R"("ends_at":"2024-06-01T10:00:00Z","price_cents":999,"currency":"usd",)"
                       R"("traffic_limit":5000,"stripe_subscription_id":"sub_1",)"
                       R"("stripe_price_id":"price_1","notes":"first month",)"
                       R"("payment_type":"stripe"})");
    QCOMPARE(compact(entry.toJson()), written);
    // A second pass starts with payment_type already last and must give the same text.
    QCOMPARE(compact(UserSubscription::fromJson(entry.toJson()).toJson()), written);
}

// Missing text becomes null here, where Plan would write "", and a missing price is null, not 0.
void TestUserSubscription::missingMembersHoldNone() {
    const QString written = QStringLiteral(
        R"({"id":11,"user_id":7,"plan_id":null,"plan_name":null,"subscription":null,)"
        R"("started_at":null,"ends_at":null,"price_cents":null,"currency":null,)"
        R"("traffic_limit":null,"stripe_subscription_id":null,"stripe_price_id":null,)"
        R"("notes":null,"payment_type":null})");
    QCOMPARE(compact(UserSubscription::fromJson(parseJson(kRequiredOnly)).toJson()), written);
    // Now the nulls are explicit in the input, and they must read the same as members that were
    // left out.
    QCOMPARE(compact(UserSubscription::fromJson(parseJson(written.toUtf8())).toJson()), written);
}

void TestUserSubscription::rejectsWrongTypes_data() {
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QString>("key");

    QTest::newRow("id absent") << QByteArray(R"({"id":null})") << "id";
    QTest::newRow("id as string") << QByteArray(R"({"id":"11"})") << "id";
    QTest::newRow("user_id absent") << QByteArray(R"({"user_id":null})") << "user_id";
    // A whole real is still a real: 7.0 is refused where 7 is accepted.
    QTest::newRow("user_id as real") << QByteArray(R"({"user_id":7.0})") << "user_id";
    QTest::newRow("plan_id as string") << QByteArray(R"({"plan_id":"2"})") << "plan_id";
    QTest::newRow("price_cents as real") << QByteArray(R"({"price_cents":9.99})") << "price_cents";
    QTest::newRow("traffic_limit as string")
        << QByteArray(R"({"traffic_limit":"5"})") << "traffic_limit";
    // User turns a number in code into text, but here a number is refused for notes.
    QTest::newRow("notes as number") << QByteArray(R"({"notes":5})") << "notes";
    QTest::newRow("plan_name as boolean") << QByteArray(R"({"plan_name":true})") << "plan_name";
    QTest::newRow("payment_type as object")
        << QByteArray(R"({"payment_type":{}})") << "payment_type";
    // Instants are held as text, so a number is refused and not converted into a time.
    QTest::newRow("started_at as number")
        << QByteArray(R"({"started_at":1714557600})") << "started_at";
    QTest::newRow("currency as array") << QByteArray(R"({"currency":["usd"]})") << "currency";
}

void TestUserSubscription::rejectsWrongTypes() {
    QFETCH(QByteArray, patch);
    QFETCH(QString, key);
    try {
        // The unpatched members are valid, so the patched one is the only reason to throw.
        UserSubscription::fromJson(patched(kRequiredOnly, patch));
        QFAIL("the object must be rejected");
    } catch (const JsonTypeError& error) {
        // Only the start of the message is compared: the record and the quoted key, such as
        // UserSubscription: "price_cents". The quotes belong to the match, so an error about
        // "user_id" can't pass for one about "id". On a mismatch the full message is printed.
        QVERIFY2(error.message().startsWith(QStringLiteral("UserSubscription: \"%1\"").arg(key)),
                 qPrintable(error.message()));
    }
}

// No window system is needed for these checks. The moc include has to follow the class, since the
// generated code refers to its definition.
QTEST_GUILESS_MAIN(TestUserSubscription)
#include "tst_user_subscription.moc"
