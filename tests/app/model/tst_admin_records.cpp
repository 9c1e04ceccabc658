// The administration records: the lenient reading of servers and users, the strict reading of
// devices, plans and audit entries, and the paged answer.
#include <QTest>

#include "app/model/admin_audit_log.h"
#include "app/model/admin_device.h"
#include "app/model/admin_page.h"
#include "app/model/admin_plan.h"
#include "app/model/admin_user.h"
#include "app/model/admin_vpn_server.h"
#include "app/model/json_fields.h"
#include "tests/app/model/record_test_support.h"

using namespace vesk;
using testing::compact;
using testing::parseJson;

namespace {

constexpr char kFullServer[] =
    R"({"id":3,"name":"Paris","host":"fr.example","port":8443,"type":"tcp",)"
    R"("cert_domain":"www.example.com","fingerprint":"chrome","public_key":"pk","short_id":"ab",)"
    R"("notes":"n","country":"France","flag":"FR","server_Payment_type":"paid","public":true,)"
    R"("traffic_used":5,"traffic_limit":10737418240,"available":false,"sni":"www.example.com",)"
    R"("uuid":"u-1","ptype":"vless","security":"reality","flow":"xtls-rprx-vision",)"
    R"("encryption":"none","ssh_bin":"/usr/bin/ssh","ssh_user":"root","ssh_key":"",)"
    R"("ssh_config_path":"/etc/ssh","xray_bin_path":"/usr/bin/xray",)"
    R"("xray_stats_server":"127.0.0.1:10085","ssh_vless_flow":"xtls-rprx-vision",)"
    R"("ssh_timeout":"10"})";

}  // namespace

class TestAdminRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lenientConversions_data();
    void lenientConversions();
    void serverReadsWritesAndPrints();
    void userReadsEveryMember();
    void strictRecordsRefuseWrongTypes_data();
    void strictRecordsRefuseWrongTypes();
    void strictRecordsTakeDefaults();
    void auditEntryKeepsValuesAsSent();
    void pagedAnswer_data();
    void pagedAnswer();
};

void TestAdminRecords::lenientConversions_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<qint64>("asInt");
    QTest::addColumn<QVariant>("asNullableInt");
    QTest::addColumn<QString>("asStr");

    const QVariant none = QVariant::fromValue(nullptr);
    QTest::newRow("null") << QByteArray("null") << false << 0LL << none << "";
    QTest::newRow("true") << QByteArray("true") << true << 0LL << none << "true";
    QTest::newRow("false") << QByteArray("false") << false << 0LL << none << "false";
    QTest::newRow("integer 1") << QByteArray("1") << true << 1LL << QVariant(1LL) << "1";
    QTest::newRow("integer 2") << QByteArray("2") << false << 2LL << QVariant(2LL) << "2";
    QTest::newRow("real 1.0") << QByteArray("1.0") << false << 1LL << QVariant(1LL) << "1.0";
    QTest::newRow("real 443.9") << QByteArray("443.9") << false << 443LL << QVariant(443LL)
                                << "443.9";
    QTest::newRow("real -2.5") << QByteArray("-2.5") << false << -2LL << QVariant(-2LL) << "-2.5";
    QTest::newRow("real past 64 bits")
        << QByteArray("1e30") << false << 0LL << none << "1000000000000000019884624838656.0";
    QTest::newRow("text yes") << QByteArray(R"("yes")") << true << 0LL << none << "yes";
    QTest::newRow("text TRUE with blanks")
        << QByteArray(R"(" TRUE ")") << true << 0LL << none << " TRUE ";
    QTest::newRow("text 1") << QByteArray(R"("1")") << true << 1LL << QVariant(1LL) << "1";
    QTest::newRow("text no") << QByteArray(R"("no")") << false << 0LL << none << "no";
    QTest::newRow("text 8443") << QByteArray(R"("8443")") << false << 8443LL << QVariant(8443LL)
                               << "8443";
    QTest::newRow("text of letters") << QByteArray(R"("abc")") << false << 0LL << none << "abc";
    QTest::newRow("text of a real") << QByteArray(R"("443.9")") << false << 0LL << none << "443.9";
    QTest::newRow("array") << QByteArray("[1]") << false << 0LL << none << "[1]";
}

void TestAdminRecords::lenientConversions() {
    QFETCH(QByteArray, value);
    QFETCH(bool, asBool);
    QFETCH(qint64, asInt);
    QFETCH(QVariant, asNullableInt);
    QFETCH(QString, asStr);
    const Json json = parseJson(value);
    QCOMPARE(AdminUser::_toBool(json), asBool);
    QCOMPARE(AdminUser::_toInt(json), asInt);
    QCOMPARE(toVariant(AdminUser::_toNullableInt(json)), asNullableInt);
    QCOMPARE(AdminUser::_toStr(json), asStr);

    // The records read their members through them.
    const Json object = {{"public", json}, {"port", json}, {"plan_id", json}, {"name", json}};
    const AdminVpnServer server = AdminVpnServer::fromJson(object);
    QCOMPARE(server.isPublic, asBool);
    QCOMPARE(server.port, asInt);
    QCOMPARE(server.name, asStr);
    QCOMPARE(toVariant(AdminUser::fromJson(object).planId), asNullableInt);
}

void TestAdminRecords::serverReadsWritesAndPrints() {
    const AdminVpnServer server = AdminVpnServer::fromJson(parseJson(kFullServer));
    QCOMPARE(server.ptype, u"vless");
    QCOMPARE(server.sshVlessFlow, u"xtls-rprx-vision");
    QCOMPARE(server.uuid, u"u-1");
    QVERIFY(!server.sshKeySet);
    QCOMPARE(compact(server.toJson()), compact(parseJson(kFullServer)));

    const AdminVpnServer empty = AdminVpnServer::fromJson(Json::object());
    QVERIFY(!empty.uuid.has_value());
    QVERIFY(empty.toJson().at("uuid").is_null());
    QCOMPARE(empty.toJson().size(), 31u);

    const QString text = server.toString();
    QVERIFY2(text.startsWith(u"AdminVpnServer(id: 3, name: Paris, host: fr.example, port: 8443, "),
             qPrintable(text));
    QVERIFY2(text.contains(u", isPublic: true, trafficUsed: 5, trafficLimit: 10737418240, "
                           u"available: false, sni: www.example.com, uuid: u-1, pType: vless, "),
             qPrintable(text));
    QVERIFY2(text.endsWith(u", sshVlessFlow: xtls-rprx-vision, sshTimeout: 10)"), qPrintable(text));
    QVERIFY(empty.toString().contains(u", uuid: null, "));

    // A key about to be sent is not printed.
    AdminVpnServer withKey = server;
    withKey.sshKey = QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----");
    QVERIFY(!withKey.toString().contains(u"OPENSSH"));
    QVERIFY(AdminVpnServer::fromJson(parseJson(R"({"ssh_key_set":true})")).sshKeySet);
}

void TestAdminRecords::userReadsEveryMember() {
    constexpr char user[] =
        R"({"id":"12","uuid":"u","code":"ABC","name":"Sara","email":"s@example.com",)"
        R"("active":"yes","plan_id":"4","subscription":"active","traffic_used":1.5,)"
        R"("traffic_limit":"100","devices_count":2,"download_bytes":3,"upload_bytes":4})";
    const AdminUser read = AdminUser::fromJson(parseJson(user));
    QCOMPARE(compact(read.toJson()),
             QStringLiteral(R"({"id":12,"uuid":"u","code":"ABC","name":"Sara",)"
                            R"("email":"s@example.com","active":true,"plan_id":4,)"
                            R"("subscription":"active","traffic_used":1,"traffic_limit":100,)"
                            R"("devices_count":2,"download_bytes":3,"upload_bytes":4})"));
    const AdminUser empty = AdminUser::fromJson(Json::object());
    QVERIFY(!empty.code && !empty.subscription && !empty.planId);
    QCOMPARE(AdminUser::fromJson(parseJson(R"({"code":42})")).code, u"42");
}

void TestAdminRecords::strictRecordsRefuseWrongTypes_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("object");

    QTest::newRow("plan price_cents as digits")
        << "plan" << QByteArray(R"({"id":1,"price_cents":"999"})");
    QTest::newRow("plan without id") << "plan" << QByteArray(R"({"name":"Pro"})");
    QTest::newRow("plan id as text") << "plan" << QByteArray(R"({"id":"1"})");
    QTest::newRow("plan name as number") << "plan" << QByteArray(R"({"id":1,"name":5})");
    QTest::newRow("plan traffic_limit real")
        << "plan" << QByteArray(R"({"id":1,"traffic_limit":1.5})");
    QTest::newRow("device user_id as text") << "device" << QByteArray(R"({"id":1,"user_id":"2"})");
    QTest::newRow("device user as text") << "device" << QByteArray(R"({"id":1,"user":"Sara"})");
    QTest::newRow("device user email as number")
        << "device" << QByteArray(R"({"id":1,"user":{"name":"Sara","email":5}})");
    QTest::newRow("device created_at as number")
        << "device" << QByteArray(R"({"id":1,"created_at":5})");
    QTest::newRow("device download as text")
        << "device" << QByteArray(R"({"id":1,"download_bytes":"5"})");
    QTest::newRow("audit action as number") << "audit" << QByteArray(R"({"id":1,"action":5})");
    QTest::newRow("audit without id") << "audit" << QByteArray(R"({"action":"created"})");
    QTest::newRow("audit not an object") << "audit" << QByteArray("[]");
}

void TestAdminRecords::strictRecordsRefuseWrongTypes() {
    QFETCH(QString, record);
    QFETCH(QByteArray, object);
    const Json json = parseJson(object);
    if (record == u"plan")
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, AdminPlan::fromJson(json));
    else if (record == u"device")
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, AdminDevice::fromJson(json));
    else
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, AdminAuditLog::fromJson(json));
}

void TestAdminRecords::strictRecordsTakeDefaults() {
    const AdminPlan plan = AdminPlan::fromJson(parseJson(R"({"id":1,"currency":null})"));
    QCOMPARE(compact(plan.toJson()),
             QStringLiteral(R"({"key":"","name":"","price_cents":0,"currency":null,)"
                            R"("interval":null,"stripe_price_id":null,"traffic_limit":0})"));

    const AdminDevice bare = AdminDevice::fromJson(parseJson(R"({"id":9,"user":null})"));
    QVERIFY(!bare.userName);
    QCOMPARE(compact(bare.toJson()),
             QStringLiteral(R"({"device_uid":"","user_id":null,"platform":null,)"
                            R"("xray_client_uuid":null,"xray_email":null,"download_bytes":0,)"
                            R"("upload_bytes":0,"last_seen_at":null})"));
    const AdminDevice attached = AdminDevice::fromJson(
        parseJson(R"({"id":9,"user_id":4,"user":{"name":"Sara","email":"s@example.com"},)"
                  R"("created_at":"2024-01-01"})"));
    QCOMPARE(attached.userName, u"Sara");
    QCOMPARE(attached.userEmail, u"s@example.com");
    QCOMPARE(attached.userId, 4);
}

void TestAdminRecords::auditEntryKeepsValuesAsSent() {
    const AdminAuditLog entry = AdminAuditLog::fromJson(
        parseJson(R"({"id":1,"action":"updated","auditable_id":"7","user_id":2.5,)"
                  R"("old_values":[1,2],"new_values":{"port":443,"nested":{"a":"b"}}})"));
    QCOMPARE(entry.action, u"updated");
    QCOMPARE(compact(entry.auditableId), QStringLiteral(R"("7")"));
    QCOMPARE(compact(entry.userId), QStringLiteral("2.5"));
    QVERIFY(!entry.oldValues);
    QCOMPARE(compact(*entry.newValues), QStringLiteral(R"({"port":443,"nested":{"a":"b"}})"));
    QVERIFY(entry.oldValuesValue().isNull());
    QCOMPARE(entry.newValuesValue().toMap().value(QStringLiteral("port")).toLongLong(), 443);

    const AdminAuditLog bare = AdminAuditLog::fromJson(parseJson(R"({"id":1})"));
    QVERIFY(!bare.action && !bare.oldValues && bare.auditableId.is_null());
}

void TestAdminRecords::pagedAnswer_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("records");
    QTest::addColumn<qint64>("currentPage");
    QTest::addColumn<qint64>("lastPage");

    QTest::newRow("complete") << QByteArray(R"({"data":[{"id":1},{"id":2}],"current_page":2,)"
                                            R"("last_page":3})")
                              << 2 << 2LL << 3LL;
    QTest::newRow("without data or pages") << QByteArray("{}") << 0 << 1LL << 1LL;
    QTest::newRow("null data, no last page")
        << QByteArray(R"({"data":null,"current_page":4})") << 0 << 4LL << 1LL;
}

void TestAdminRecords::pagedAnswer() {
    QFETCH(QByteArray, answer);
    QFETCH(int, records);
    QFETCH(qint64, currentPage);
    QFETCH(qint64, lastPage);
    const AdminPage page = AdminPage::fromJson(parseJson(answer));
    QCOMPARE(page.records<AdminPlan>().size(), records);
    QCOMPARE(page.currentPage, currentPage);
    QCOMPARE(page.lastPage, lastPage);

    QVERIFY_THROWS_EXCEPTION(JsonTypeError, AdminPage::fromJson(parseJson(R"({"data":{}})")));
    // One record of the wrong type fails the whole page.
    const AdminPage mixed = AdminPage::fromJson(parseJson(R"({"data":[{"id":1},{"id":"2"}]})"));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, mixed.records<AdminPlan>());
}

QTEST_GUILESS_MAIN(TestAdminRecords)
#include "tst_admin_records.moc"
