/*
 * Checks how User is read from JSON, alone and inside an AuthResponse, and what it writes back.
 * The members fall into groups with different rules: id is a required integer; uuid, name and
 * email are strict strings that default to ""; code, subscription and the Stripe ids also take
 * other scalars as text; counters and plan_id are integers or none; the two flags accept nearly
 * anything. Conversion tests patch one member into a minimal account and look at that member after
 * toJson, while rejection tests compare the full text of the JsonTypeError.
 */
#include <QTest>

#include "app/model/auth_response.h"
#include "app/model/json_fields.h"
#include "app/model/user.h"
#include "tests/app/model/record_test_support.h"

using namespace vesk;
using testing::compact;
using testing::parseJson;
using testing::patched;

namespace {

// The instants are deliberately uneven, down to "yesterday": they are kept as plain text, so a
// value that is no date must come back unchanged.
constexpr char kFullUser[] =
    R"({"id":7,"uuid":"user-uuid","code":"AB12","name":"Sara","email":"sara@example.com",)"
    R"("active":true,"is_admin":false,"traffic_used":100,"traffic_limit":5000,)"
    R"("subscription":"active","plan_id":3,"stripe_customer_id":"cus_1",)"
    R"("stripe_subscription_id":"sub_1","subscription_started_at":"2024-05-01T10:00:00Z",)"
    R"("subscription_ends_at":"2024-06-01T10:00:00Z","subscription_renewed_at":"yesterday",)"
    R"("subscription_canceled_at":"2024-05-20 08:00"})";

// What User writes when it was given only an id. Text with a default is "", flags are false and
// the rest is null, in the key order toJson uses.
constexpr char kBareUser[] =
    R"({"id":7,"uuid":"","code":null,"name":"","email":"","active":false,"is_admin":false,)"
    R"("traffic_used":null,"traffic_limit":null,"subscription":null,"plan_id":null,)"
    R"("stripe_customer_id":null,"stripe_subscription_id":null,"subscription_started_at":null,)"
    R"("subscription_ends_at":null,"subscription_renewed_at":null,)"
    R"("subscription_canceled_at":null})";

}  // namespace

class TestUser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEveryMemberFromItsKey();
    // Qt Test finds the table by name: the _data slot must keep the name of its test plus the
    // suffix, or the test runs without rows and its fetches fail.
    void roundTripKeepsTheAccount_data();
    void roundTripKeepsTheAccount();
    void convertsMembers_data();
    void convertsMembers();
    void rejectsWrongTypes_data();
    void rejectsWrongTypes();
    void authResponseKeepsTheAccount();
    void authResponseRejects_data();
    void authResponseRejects();
};

void TestUser::readsEveryMemberFromItsKey() {
    const User user = User::fromJson(parseJson(kFullUser));
    QCOMPARE(user.id, 7);
    QCOMPARE(user.uuid, u"user-uuid");
    QCOMPARE(user.code, u"AB12");
    QCOMPARE(user.name, u"Sara");
    QCOMPARE(user.email, u"sara@example.com");
    QCOMPARE(user.active, true);
    QCOMPARE(user.isAdmin, false);
    QCOMPARE(user.trafficUsed, 100);
    QCOMPARE(user.trafficLimit, 5000);
    QCOMPARE(user.subscription, u"active");
    QCOMPARE(user.planId, 3);
    QCOMPARE(user.stripeCustomerId, u"cus_1");
    QCOMPARE(user.stripeSubscriptionId, u"sub_1");
    QCOMPARE(user.subscriptionStartedAt, u"2024-05-01T10:00:00Z");
    QCOMPARE(user.subscriptionEndsAt, u"2024-06-01T10:00:00Z");
    QCOMPARE(user.subscriptionRenewedAt, u"yesterday");
    QCOMPARE(user.subscriptionCanceledAt, u"2024-05-20 08:00");
}

void TestUser::roundTripKeepsTheAccount_data() {
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QByteArray>("written");

    // Input and expected output are the same text, so a lost, renamed or reordered key fails here.
    QTest::newRow("every member") << QByteArray(kFullUser) << QByteArray(kFullUser);
    QTest::newRow("members that hold none stay none")
        << QByteArray(R"({"id":7})") << QByteArray(kBareUser);
    // A text form taken from a number stays that text, not a number.
    QTest::newRow("text form of a number")
        << QByteArray::fromStdString(patched(kBareUser, R"({"code":5,"subscription":2.0})").dump())
        << QByteArray::fromStdString(
               patched(kBareUser, R"({"code":"5","subscription":"2.0"})").dump());
}

void TestUser::roundTripKeepsTheAccount() {
    QFETCH(QByteArray, object);
    QFETCH(QByteArray, written);
    const Json first = User::fromJson(parseJson(object)).toJson();
    QCOMPARE(compact(first), compact(parseJson(written)));
    // Reading the written form again must change nothing. With code 5, the first pass writes "5"
    // and the second reads that string and writes "5" once more.
    QCOMPARE(compact(User::fromJson(first).toJson()), compact(first));
}

void TestUser::convertsMembers_data() {
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("expected");

    // Missing and null both become "" for uuid, name and email, so after reading they can't be
    // told apart from empty text.
    QTest::newRow("uuid absent") << QByteArray("{}") << "uuid" << QByteArray(R"("")");
    QTest::newRow("uuid null") << QByteArray(R"({"uuid":null})") << "uuid" << QByteArray(R"("")");
    QTest::newRow("name absent") << QByteArray("{}") << "name" << QByteArray(R"("")");
    QTest::newRow("email null") << QByteArray(R"({"email":null})") << "email"
                                << QByteArray(R"("")");

    // Unlike uuid or name, code takes a number or boolean and keeps its JSON spelling: 5 becomes
    // "5" and false becomes "false".
    QTest::newRow("code as number")
        << QByteArray(R"({"code":5})") << "code" << QByteArray(R"("5")");
    QTest::newRow("code as boolean")
        << QByteArray(R"({"code":false})") << "code" << QByteArray(R"("false")");
    QTest::newRow("code null") << QByteArray(R"({"code":null})") << "code" << QByteArray("null");
    QTest::newRow("code absent") << QByteArray("{}") << "code" << QByteArray("null");
    // The fraction survives the conversion: 1.0 becomes "1.0", not "1".
    QTest::newRow("subscription as real")
        << QByteArray(R"({"subscription":1.0})") << "subscription" << QByteArray(R"("1.0")");
    QTest::newRow("stripe id as number") << QByteArray(R"({"stripe_customer_id":42})")
                                         << "stripe_customer_id" << QByteArray(R"("42")");
    // The milliseconds and the +02:00 offset must stay as they came; turning the instant into a
    // date and back could rewrite both.
    QTest::newRow("instant kept as text")
        << QByteArray(R"({"subscription_ends_at":"2024-06-01T10:00:00.000+02:00"})")
        << "subscription_ends_at" << QByteArray(R"("2024-06-01T10:00:00.000+02:00")");

    // "active" and "is_admin": a boolean, else anything but the number 0.
    QTest::newRow("active true") << QByteArray(R"({"active":true})") << "active"
                                 << QByteArray("true");
    QTest::newRow("active 0") << QByteArray(R"({"active":0})") << "active" << QByteArray("false");
    QTest::newRow("active 0.0") << QByteArray(R"({"active":0.0})") << "active"
                                << QByteArray("false");
    QTest::newRow("active 1") << QByteArray(R"({"active":1})") << "active" << QByteArray("true");
    // Text counts as true whatever it says, even "0" and "". This differs from script, where an
    // empty string is false.
    QTest::newRow("active \"0\"") << QByteArray(R"({"active":"0"})") << "active"
                                  << QByteArray("true");
    QTest::newRow("active \"yes\"")
        << QByteArray(R"({"active":"yes"})") << "active" << QByteArray("true");
    QTest::newRow("active empty text")
        << QByteArray(R"({"active":""})") << "active" << QByteArray("true");
    // Null and a missing flag read as false, although neither is the number 0.
    QTest::newRow("active null") << QByteArray(R"({"active":null})") << "active"
                                 << QByteArray("false");
    QTest::newRow("is_admin absent") << QByteArray("{}") << "is_admin" << QByteArray("false");
    QTest::newRow("is_admin 1") << QByteArray(R"({"is_admin":1})") << "is_admin"
                                << QByteArray("true");
    QTest::newRow("is_admin false")
        << QByteArray(R"({"is_admin":false})") << "is_admin" << QByteArray("false");
    QTest::newRow("is_admin 0") << QByteArray(R"({"is_admin":0})") << "is_admin"
                                << QByteArray("false");
    // is_admin follows the same rule as active: the number 0 is false, but the string "0" is true.
    QTest::newRow("is_admin \"0\"")
        << QByteArray(R"({"is_admin":"0"})") << "is_admin" << QByteArray("true");
    QTest::newRow("is_admin \"yes\"")
        << QByteArray(R"({"is_admin":"yes"})") << "is_admin" << QByteArray("true");

    QTest::newRow("traffic_used integer")
        << QByteArray(R"({"traffic_used":100})") << "traffic_used" << QByteArray("100");
    // A missing counter stays none instead of becoming 0, so "not known" and "nothing used" remain
    // distinct. Plan differs here: its missing traffic_limit is 0.
    QTest::newRow("traffic_used absent")
        << QByteArray("{}") << "traffic_used" << QByteArray("null");
    QTest::newRow("traffic_limit null")
        << QByteArray(R"({"traffic_limit":null})") << "traffic_limit" << QByteArray("null");
    QTest::newRow("plan_id integer")
        << QByteArray(R"({"plan_id":3})") << "plan_id" << QByteArray("3");
}

void TestUser::convertsMembers() {
    QFETCH(QByteArray, patch);
    QFETCH(QString, key);
    QFETCH(QByteArray, expected);
    // The base object supplies the required id; without it, fromJson would throw before the
    // patched member could be checked.
    const Json written = User::fromJson(patched(R"({"id":1})", patch)).toJson();
    QCOMPARE(compact(written.at(key.toStdString())), compact(parseJson(expected)));
}

void TestUser::rejectsWrongTypes_data() {
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QString>("message");

    // The message tells a missing member ("nothing") from an explicit null ("null"), though both
    // are refused for id.
    QTest::newRow("id absent") << QByteArray(R"({"name":"Sara"})")
                               << R"(User: "id" must be an integer, but got nothing)";
    QTest::newRow("id null") << QByteArray(R"({"id":null})")
                             << R"(User: "id" must be an integer, but got null)";
    QTest::newRow("id as string") << QByteArray(R"({"id":"7"})")
                                  << R"(User: "id" must be an integer, but got a string)";
    // The JSON type decides, not the value: 7.0 is refused although it is whole.
    QTest::newRow("id as real") << QByteArray(R"({"id":7.0})")
                                << R"(User: "id" must be an integer, but got a real number)";
    // From here on the objects hold a valid id, so the error must come from the other member. A
    // number is refused for uuid, while the same 5 would be accepted for code.
    QTest::newRow("uuid as number") << QByteArray(R"({"id":7,"uuid":5})")
                                    << R"(User: "uuid" must be a string, but got an integer)";
    QTest::newRow("name as boolean") << QByteArray(R"({"id":7,"name":false})")
                                     << R"(User: "name" must be a string, but got a boolean)";
    QTest::newRow("email as array") << QByteArray(R"({"id":7,"email":[]})")
                                    << R"(User: "email" must be a string, but got an array)";
    QTest::newRow("traffic_used as string")
        << QByteArray(R"({"id":7,"traffic_used":"100"})")
        << R"(User: "traffic_used" must be an integer, but got a string)";
    QTest::newRow("traffic_limit as real")
        << QByteArray(R"({"id":7,"traffic_limit":1.5})")
        << R"(User: "traffic_limit" must be an integer, but got a real number)";
    QTest::newRow("plan_id as string") << QByteArray(R"({"id":7,"plan_id":"3"})")
                                       << R"(User: "plan_id" must be an integer, but got a string)";
    // When the root is not an object there is no member to name, so the message has another form.
    QTest::newRow("not an object")
        << QByteArray("[7]") << "User must be read from a JSON object, but got an array";
}

void TestUser::rejectsWrongTypes() {
    QFETCH(QByteArray, object);
    QFETCH(QString, message);
    // The exception is caught by hand because its text is compared too; a different exception type
    // would escape this handler and fail the test.
    try {
        User::fromJson(parseJson(object));
        // Reached only when fromJson returned normally, that is, when it accepted a bad object.
        QFAIL("the object must be rejected");
    } catch (const JsonTypeError& error) {
        QCOMPARE(error.message(), message);
    }
}

void TestUser::authResponseKeepsTheAccount() {
    // Each inner pair starts with a string, so the list builds a JSON object, with the account
    // nested under "user".
    const Json answer = {{"accessToken", "at"},
                         {"refreshToken", "rt"},
                         {"expiresInMinutes", 60},
                         {"user", parseJson(kFullUser)}};
    QCOMPARE(compact(AuthResponse::fromJson(answer).user.toJson()), compact(parseJson(kFullUser)));
}

// The rows leave out refreshToken and expiresInMinutes. AuthResponse reads without them, as the
// QML record test shows, so each rejection comes from the token, the account or the root named in
// the row.
void TestUser::authResponseRejects_data() {
    QTest::addColumn<QByteArray>("object");

    QTest::newRow("token missing, account valid") << QByteArray(R"({"user":{"id":1}})");
    QTest::newRow("token null") << QByteArray(R"({"accessToken":null,"user":{"id":1}})");
    QTest::newRow("token as number") << QByteArray(R"({"accessToken":5,"user":{"id":1}})");
    QTest::newRow("account missing") << QByteArray(R"({"accessToken":"at"})");
    QTest::newRow("account null") << QByteArray(R"({"accessToken":"at","user":null})");
    QTest::newRow("account as array") << QByteArray(R"({"accessToken":"at","user":[]})");
    // The empty object has the right type; it fails on User's own rule that id is required.
    QTest::newRow("account without id") << QByteArray(R"({"accessToken":"at","user":{}})");
    QTest::newRow("not an object") << QByteArray(R"("at")");
}

void TestUser::authResponseRejects() {
    QFETCH(QByteArray, object);
    // Only the exception type is checked here, so the wording for AuthResponse may change without
    // breaking the test.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, AuthResponse::fromJson(parseJson(object)));
}

QTEST_GUILESS_MAIN(TestUser)
#include "tst_user.moc"
