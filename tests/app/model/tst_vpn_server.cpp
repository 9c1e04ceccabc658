/*
 * Reads VpnServer records from JSON text and compares their members, the JSON they write back, or
 * the JsonTypeError they throw with the expected result. The conversion rows pass through fromJson
 * and then toJson, so each shows the value the record would hand on. Members differ in how they
 * treat bad input: in these rows id, port and the traffic counters fall back to 0, while latency
 * throws. Functions ending in _data fill a table whose columns the test of the same name fetches
 * by column name. No state is shared between the tests.
 */
#include <QTest>

#include "app/model/json_fields.h"
#include "app/model/vpn_server.h"
#include "tests/app/model/record_test_support.h"

using namespace vesk;
using testing::compact;
using testing::parseJson;

namespace {

// Every key in the record's order, each with a value of its own.
constexpr char kFullServer[] =
    R"({"id":17,"name":"Frankfurt 1","host":"de1.example.net","port":443,"type":"tcp",)"
    R"("cert_domain":"cdn.example.net","fingerprint":"chrome","public_key":"pk-abc",)"
    R"("short_id":"0a1b","country":"Germany","flag":"🇩🇪","latency":42,)"
    R"("server_Payment_type":"paid","traffic_used":1024,"traffic_limit":4096,"available":true,)"
    R"("sni":"www.example.com","uuid":"server-uuid","ptype":"vless","security":"reality",)"
    R"("flow":"xtls-rprx-vision","encryption":"none"})";

}  // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// but supplies rows to the slot whose name precedes the suffix, so the two must be renamed
// together.
class TestVpnServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEveryMemberFromItsKey();
    void writesKeysInTableOrder();
    void convertsMembers_data();
    void convertsMembers();
    void rejectsWrongTypes_data();
    void rejectsWrongTypes();
    void failureNamesKeyAndKinds();
};

void TestVpnServer::readsEveryMemberFromItsKey() {
    const VpnServer server = VpnServer::fromJson(parseJson(kFullServer));
    // No two keys in the input share a value, so a member bound to a neighbour's key fails here,
    // for example latency 42 read into port instead of 443.
    QCOMPARE(server.id, 17);
    QCOMPARE(server.name, u"Frankfurt 1");
    QCOMPARE(server.host, u"de1.example.net");
    QCOMPARE(server.port, 443);
    QCOMPARE(server.type, u"tcp");
    QCOMPARE(server.certDomain, u"cdn.example.net");
    QCOMPARE(server.fingerprint, u"chrome");
    QCOMPARE(server.publicKey, u"pk-abc");
    QCOMPARE(server.shortId, u"0a1b");
    QCOMPARE(server.country, u"Germany");
    QCOMPARE(server.flag, u"🇩🇪");
    QCOMPARE(server.latency, 42);
    // The key has a capital P in the middle, server_Payment_type, and JSON keys are
    // case-sensitive.
    QCOMPARE(server.serverPaymentType, u"paid");
    QCOMPARE(server.trafficUsed, 1024);
    QCOMPARE(server.trafficLimit, 4096);
    QCOMPARE(server.available, true);
    QCOMPARE(server.sni, u"www.example.com");
    QCOMPARE(server.uuid, u"server-uuid");
    QCOMPARE(server.ptype, u"vless");
    QCOMPARE(server.security, u"reality");
    QCOMPARE(server.flow, u"xtls-rprx-vision");
    QCOMPARE(server.encryption, u"none");
}

void TestVpnServer::writesKeysInTableOrder() {
    // Keys arrive in another order, with one the record does not know.
    Json scrambled = Json::object();
    scrambled["extra"] = "ignored";
    const Json full = parseJson(kFullServer);
    // Copying backwards puts encryption first and id last. This works because Json keeps insertion
    // order; with sorted keys the scrambling would be lost and the order check would prove
    // nothing.
    for (auto it = full.crbegin(); it != full.crend(); ++it)
        scrambled[it.key()] = it.value();

    const Json written = VpnServer::fromJson(scrambled).toJson();
    // Comparing text makes key order count as well as values, and shows that the unknown key was
    // dropped.
    QCOMPARE(compact(written), compact(full));
    // A second pass must change nothing, so a record can be stored and reloaded repeatedly.
    QCOMPARE(compact(VpnServer::fromJson(written).toJson()), compact(full));

    // A default record still writes all its keys, using 0, empty text or false; nothing is left
    // out or written as null.
    QCOMPARE(
        compact(VpnServer().toJson()),
        QStringLiteral(R"({"id":0,"name":"","host":"","port":0,"type":"","cert_domain":"",)"
                       R"("fingerprint":"","public_key":"","short_id":"","country":"","flag":"",)"
                       R"("latency":0,"server_Payment_type":"","traffic_used":0,"traffic_limit":0,)"
                       R"("available":false,"sni":"","uuid":"","ptype":"","security":"","flow":"",)"
                       R"("encryption":""})"));
}

// Each row gives an input object, the key to look at and the value expected there. The expected
// value is itself JSON text, so a quoted "5" stands for a string and a bare 443 for a number.
void TestVpnServer::convertsMembers_data() {
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("expected");

    // Text form.
    QTest::newRow("text: string unchanged")
        << QByteArray(R"({"name":"Zürich 🇨🇭"})") << "name" << QByteArray(R"("Zürich 🇨🇭")");
    QTest::newRow("text: integer") << QByteArray(R"({"name":5})") << "name" << QByteArray(R"("5")");
    QTest::newRow("text: negative integer")
        << QByteArray(R"({"host":-12})") << "host" << QByteArray(R"("-12")");
    // The parser keeps 3.0 as a real, so its text is "3.0", while the integer 5 above becomes "5".
    QTest::newRow("text: whole real keeps fraction")
        << QByteArray(R"({"name":3.0})") << "name" << QByteArray(R"("3.0")");
    QTest::newRow("text: real") << QByteArray(R"({"name":12.5})") << "name"
                                << QByteArray(R"("12.5")");
    QTest::newRow("text: shortest digits")
        << QByteArray(R"({"name":0.1})") << "name" << QByteArray(R"("0.1")");
    QTest::newRow("text: negative real")
        << QByteArray(R"({"name":-0.25})") << "name" << QByteArray(R"("-0.25")");
    // No exponent is written: 1e21 becomes a 1 with 21 zeros and then ".0".
    QTest::newRow("text: large real stays decimal")
        << QByteArray(R"({"name":1e21})") << "name" << QByteArray(R"("1000000000000000000000.0")");
    QTest::newRow("text: small real stays decimal")
        << QByteArray(R"({"name":1.5e-7})") << "name" << QByteArray(R"("0.00000015")");
    QTest::newRow("text: true") << QByteArray(R"({"sni":true})") << "sni"
                                << QByteArray(R"("true")");
    QTest::newRow("text: false") << QByteArray(R"({"flow":false})") << "flow"
                                 << QByteArray(R"("false")");
    // Null and a missing key both end as empty text, so they cannot be told apart once read.
    QTest::newRow("text: null") << QByteArray(R"({"name":null})") << "name" << QByteArray(R"("")");
    QTest::newRow("text: absent") << QByteArray("{}") << "encryption" << QByteArray(R"("")");
    // A nested value is kept as its compact JSON text inside a string, hence the escaped quotes.
    QTest::newRow("text: array") << QByteArray(R"({"country":[1,"a"]})") << "country"
                                 << QByteArray(R"("[1,\"a\"]")");
    QTest::newRow("text: object") << QByteArray(R"({"flag":{"a":1}})") << "flag"
                                  << QByteArray(R"("{\"a\":1}")");
    QTest::newRow("text: payment type key") << QByteArray(R"({"server_Payment_type":"free"})")
                                            << "server_Payment_type" << QByteArray(R"("free")");

    // Parsed from text.
    QTest::newRow("parsed: integer")
        << QByteArray(R"({"port":443})") << "port" << QByteArray("443");
    QTest::newRow("parsed: id as string")
        << QByteArray(R"({"id":"17"})") << "id" << QByteArray("17");
    QTest::newRow("parsed: port as string")
        << QByteArray(R"({"port":"443"})") << "port" << QByteArray("443");
    // The whole text must be a number; a leading 443 is not salvaged from "443a".
    QTest::newRow("parsed: trailing letter")
        << QByteArray(R"({"port":"443a"})") << "port" << QByteArray("0");
    QTest::newRow("parsed: absent") << QByteArray("{}") << "port" << QByteArray("0");
    QTest::newRow("parsed: null") << QByteArray(R"({"id":null})") << "id" << QByteArray("0");
    QTest::newRow("parsed: minus sign") << QByteArray(R"({"id":"-5"})") << "id" << QByteArray("-5");
    QTest::newRow("parsed: plus sign") << QByteArray(R"({"id":"+5"})") << "id" << QByteArray("5");
    QTest::newRow("parsed: sign alone") << QByteArray(R"({"id":"+"})") << "id" << QByteArray("0");
    QTest::newRow("parsed: two signs") << QByteArray(R"({"id":"+-5"})") << "id" << QByteArray("0");
    QTest::newRow("parsed: empty text") << QByteArray(R"({"id":""})") << "id" << QByteArray("0");
    QTest::newRow("parsed: leading space")
        << QByteArray(R"({"id":" 5"})") << "id" << QByteArray("0");
    QTest::newRow("parsed: trailing space")
        << QByteArray(R"({"id":"5 "})") << "id" << QByteArray("0");
    QTest::newRow("parsed: hexadecimal")
        << QByteArray(R"({"port":"0x1BB"})") << "port" << QByteArray("0");
    // A real is refused even when its fraction is zero, so 443.0 gives 0 and not 443.
    QTest::newRow("parsed: whole real")
        << QByteArray(R"({"port":443.0})") << "port" << QByteArray("0");
    QTest::newRow("parsed: real as text")
        << QByteArray(R"({"port":"443.0"})") << "port" << QByteArray("0");
    QTest::newRow("parsed: boolean") << QByteArray(R"({"id":true})") << "id" << QByteArray("0");
    QTest::newRow("parsed: array") << QByteArray(R"({"id":[17]})") << "id" << QByteArray("0");
    QTest::newRow("parsed: non-ASCII digits")
        << QByteArray(R"({"port":"٤٤٣"})") << "port" << QByteArray("0");
    // These are the limits of a signed 64-bit integer. Passing through a double would round the
    // largest to 9223372036854775808, so the digits must be read as an integer.
    QTest::newRow("parsed: largest") << QByteArray(R"({"traffic_used":"9223372036854775807"})")
                                     << "traffic_used" << QByteArray("9223372036854775807");
    QTest::newRow("parsed: smallest") << QByteArray(R"({"traffic_used":"-9223372036854775808"})")
                                      << "traffic_used" << QByteArray("-9223372036854775808");
    // One above the largest value gives 0; it is neither clamped nor wrapped.
    QTest::newRow("parsed: text past 64 bits")
        << QByteArray(R"({"traffic_limit":"9223372036854775808"})") << "traffic_limit"
        << QByteArray("0");
    // This number fits an unsigned 64-bit integer, so it parses, but a plain cast to signed would
    // yield -1. The range check has to come before the conversion.
    QTest::newRow("parsed: number past 64 bits")
        << QByteArray(R"({"traffic_limit":18446744073709551615})") << "traffic_limit"
        << QByteArray("0");
    QTest::newRow("parsed: traffic as string")
        << QByteArray(R"({"traffic_used":"100"})") << "traffic_used" << QByteArray("100");

    // Must be an integer.
    QTest::newRow("integer: latency")
        << QByteArray(R"({"latency":12})") << "latency" << QByteArray("12");
    // Missing and null latency give 0 without an exception; only a present value of the wrong kind
    // is refused.
    QTest::newRow("integer: absent") << QByteArray("{}") << "latency" << QByteArray("0");
    QTest::newRow("integer: null")
        << QByteArray(R"({"latency":null})") << "latency" << QByteArray("0");
    QTest::newRow("integer: negative")
        << QByteArray(R"({"latency":-1})") << "latency" << QByteArray("-1");

    // "available": a boolean, else equal to the number 1.
    QTest::newRow("available: true")
        << QByteArray(R"({"available":true})") << "available" << QByteArray("true");
    QTest::newRow("available: false")
        << QByteArray(R"({"available":false})") << "available" << QByteArray("false");
    QTest::newRow("available: 1") << QByteArray(R"({"available":1})") << "available"
                                  << QByteArray("true");
    // The comparison is numeric, so 1.0 counts as 1, but the text "1" below does not, although
    // port accepts numeric text.
    QTest::newRow("available: 1.0")
        << QByteArray(R"({"available":1.0})") << "available" << QByteArray("true");
    QTest::newRow("available: \"1\"")
        << QByteArray(R"({"available":"1"})") << "available" << QByteArray("false");
    QTest::newRow("available: \"true\"")
        << QByteArray(R"({"available":"true"})") << "available" << QByteArray("false");
    QTest::newRow("available: 0") << QByteArray(R"({"available":0})") << "available"
                                  << QByteArray("false");
    QTest::newRow("available: 2") << QByteArray(R"({"available":2})") << "available"
                                  << QByteArray("false");
    QTest::newRow("available: null")
        << QByteArray(R"({"available":null})") << "available" << QByteArray("false");
    QTest::newRow("available: absent") << QByteArray("{}") << "available" << QByteArray("false");
}

void TestVpnServer::convertsMembers() {
    QFETCH(QByteArray, object);
    QFETCH(QString, key);
    QFETCH(QByteArray, expected);
    const Json written = VpnServer::fromJson(parseJson(object)).toJson();
    // at() throws for a missing key, so a record that stops writing one fails its row. Comparing
    // compact text keeps the number 5 and the string "5" apart.
    QCOMPARE(compact(written.at(key.toStdString())), compact(parseJson(expected)));
}

void TestVpnServer::rejectsWrongTypes_data() {
    QTest::addColumn<QByteArray>("object");

    QTest::newRow("latency as string") << QByteArray(R"({"latency":"12"})");
    QTest::newRow("latency as real") << QByteArray(R"({"latency":12.5})");
    // The kind decides, not the value: 12.0 is whole but still a real.
    QTest::newRow("latency as whole real") << QByteArray(R"({"latency":12.0})");
    QTest::newRow("latency as boolean") << QByteArray(R"({"latency":true})");
    QTest::newRow("latency as array") << QByteArray(R"({"latency":[12]})");
    // This is one above the signed maximum. An out-of-range traffic counter becomes 0, but latency
    // must throw.
    QTest::newRow("latency past 64 bits") << QByteArray(R"({"latency":9223372036854775808})");
    // The remaining rows are valid JSON of the wrong outer kind, so the failure comes from
    // fromJson and not from parsing.
    QTest::newRow("array instead of object") << QByteArray("[]");
    QTest::newRow("string instead of object") << QByteArray(R"("server")");
    QTest::newRow("null instead of object") << QByteArray("null");
}

void TestVpnServer::rejectsWrongTypes() {
    QFETCH(QByteArray, object);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, VpnServer::fromJson(parseJson(object)));
}

void TestVpnServer::failureNamesKeyAndKinds() {
    try {
        VpnServer::fromJson(parseJson(R"({"id":1,"latency":"12"})"));
        // QFAIL records the failure and leaves the function, so a call that does not throw cannot
        // pass unnoticed.
        QFAIL("a string latency must fail");
    } catch (const JsonTypeError& error) {
        QCOMPARE(error.toString(),
                 u"Exception: VpnServer: \"latency\" must be an integer, but got a string");
    }
    try {
        VpnServer::fromJson(parseJson("[]"));
        QFAIL("an array must fail");
    } catch (const JsonTypeError& error) {
        // message() is the bare sentence, while toString() above puts "Exception: " in front of
        // it.
        QCOMPARE(error.message(), u"VpnServer must be read from a JSON object, but got an array");
    }
}

QTEST_GUILESS_MAIN(TestVpnServer)
#include "tst_vpn_server.moc"
