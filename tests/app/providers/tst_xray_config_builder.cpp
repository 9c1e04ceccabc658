/*
 * Pins the exact JSON text that buildWindowsXrayConfig produces for a server and an optional
 * account. Each data row supplies a patch laid over one base server, an account, and the two
 * expected fragments that vary; these are set into an otherwise fixed document and compared as
 * whole strings, so key order and spacing count as much as values. A second test repeats the call
 * on equal inputs, then alters members that must leave the text alone.
 */
#include <QTest>

#include "app/model/user.h"
#include "app/model/vpn_server.h"
#include "app/providers/xray_config_builder.h"
#include "app/utils/json.h"

using namespace vesk;

namespace {

// A server whose display and bookkeeping members are all set, to show they stay out.
constexpr char kServer[] =
    R"({"id":17,"name":"Frankfurt 1","host":"de1.example.net","port":443,"type":"",)"
    R"("cert_domain":"cdn.example.net","fingerprint":"chrome","public_key":"pk-abc",)"
    R"("short_id":"0a1b","country":"Germany","flag":"🇩🇪","latency":42,)"
    R"("server_Payment_type":"paid","traffic_used":1,"traffic_limit":2,"available":true,)"
    R"("sni":"www.example.com","uuid":"server-uuid","ptype":"vless","security":"",)"
    R"("flow":"","encryption":""})";

// The merge replaces only the keys named in the patch, so "{}" yields the base server unchanged.
// Going through fromJson means the rows also depend on its mapping of keys to members.
VpnServer serverWith(const QByteArray& patch) {
    Json object = Json::parse(kServer);
    object.update(Json::parse(patch.toStdString()));
    return VpnServer::fromJson(object);
}

// The result holds a user even when uuid is null; a missing account has to be written as
// std::optional<User>().
std::optional<User> accountWithUuid(const QString& uuid) {
    User user;
    user.id = 7;
    user.uuid = uuid;
    return user;
}

// The whole document; only the proxy's user object and stream settings vary between cases.
QString document(const QString& userObject, const QString& streamSettings) {
    // The two-argument arg() fills both places in one pass, so a "%2" inside userObject would stay
    // literal text. Chained calls would substitute into it.
    return QStringLiteral(
               R"({"log":{"loglevel":"debug"},)"
               R"("dns":{"servers":["1.1.1.1","8.8.8.8"],"queryStrategy":"UseIPv4"},)"
               R"("routing":{"domainStrategy":"IPIfNonMatch","rules":[{"type":"field",)"
               R"("inboundTag":["tun-in"],"outboundTag":"proxy"}]},)"
               R"("inbounds":[{"tag":"tun-in","protocol":"tun","settings":{"name":"vesk_vpn0",)"
               R"("mtu":1500,"autoRoute":false,"strictRoute":false,"stack":"gvisor"}}],)"
               R"("outbounds":[{"tag":"proxy","protocol":"vless","settings":{"vnext":[{)"
               R"("address":"de1.example.net","port":443,"users":[%1]}]},"streamSettings":%2},)"
               R"({"tag":"direct","protocol":"freedom","settings":{}},)"
               R"({"tag":"block","protocol":"blackhole","settings":{}}]})")
        .arg(userObject, streamSettings);
}

}  // namespace

class TestXrayConfigBuilder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with buildsTheDocument by the _data suffix and runs that test once for
    // each row.
    void buildsTheDocument_data();
    void buildsTheDocument();
    void sameInputsGiveSameBytes();
};

void TestXrayConfigBuilder::buildsTheDocument_data() {
    // Column names and types must match the QFETCH lines in buildsTheDocument.
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<std::optional<User>>("account");
    QTest::addColumn<QString>("userObject");
    QTest::addColumn<QString>("streamSettings");

    const auto account = accountWithUuid(QStringLiteral("account-uuid"));
    // The base server's empty encryption becomes "none", and its empty flow drops the key
    // altogether.
    const QString plainUser = QStringLiteral(R"({"id":"account-uuid","encryption":"none"})");
    // An empty type becomes "tcp", while an empty security is written as it is.
    const QString plainStream = QStringLiteral(R"({"network":"tcp","security":""})");

    QTest::newRow("reality")
        << QByteArray(R"({"type":"tcp","security":"reality","flow":"xtls-rprx-vision",)"
                      R"("encryption":"none"})")
        << account
        << QStringLiteral(R"({"id":"account-uuid","encryption":"none","flow":"xtls-rprx-vision"})")
        << QStringLiteral(R"({"network":"tcp","security":"reality","realitySettings":{)"
                          R"("serverName":"www.example.com","fingerprint":"chrome",)"
                          R"("publicKey":"pk-abc","shortId":"0a1b"}})");
    // Unlike flow, empty reality parameters keep their keys with empty values.
    QTest::newRow("reality with empty parameters")
        << QByteArray(R"({"security":"reality","sni":"","fingerprint":"","public_key":"",)"
                      R"("short_id":""})")
        << account << plainUser
        << QStringLiteral(R"({"network":"tcp","security":"reality","realitySettings":{)"
                          R"("serverName":"","fingerprint":"","publicKey":"","shortId":""}})");
    // The match on "reality" is case-sensitive: "Reality" is copied through but gets no
    // realitySettings.
    QTest::newRow("security differing in case")
        << QByteArray(R"({"security":"Reality"})") << account << plainUser
        << QStringLiteral(R"({"network":"tcp","security":"Reality"})");
    QTest::newRow("other security unchanged")
        << QByteArray(R"({"security":"tls"})") << account << plainUser
        << QStringLiteral(R"({"network":"tcp","security":"tls"})");
    QTest::newRow("empty security") << QByteArray("{}") << account << plainUser << plainStream;
    QTest::newRow("transport from type") << QByteArray(R"({"type":"ws"})") << account << plainUser
                                         << QStringLiteral(R"({"network":"ws","security":""})");
    QTest::newRow("encryption kept")
        << QByteArray(R"({"encryption":"aes-128-gcm"})") << account
        << QStringLiteral(R"({"id":"account-uuid","encryption":"aes-128-gcm"})") << plainStream;
    // With no account, the id falls back to the server's own uuid.
    QTest::newRow("no account uses the server's identifier")
        << QByteArray("{}") << std::optional<User>()
        << QStringLiteral(R"({"id":"server-uuid","encryption":"none"})") << plainStream;
    // The account's presence decides, not its content: a null uuid gives "" and never
    // "server-uuid".
    QTest::newRow("account without identifier gives an empty one")
        << QByteArray("{}") << accountWithUuid(QString())
        << QStringLiteral(R"({"id":"","encryption":"none"})") << plainStream;
    QTest::newRow("texts are escaped, not spliced")
        << QByteArray(R"({"flow":"v\",\"x\":\"y","security":"reality","sni":"a\\b\u00e9"})")
        << account
        << QStringLiteral(R"({"id":"account-uuid","encryption":"none","flow":"v\",\"x\":\"y"})")
        << QStringLiteral(R"({"network":"tcp","security":"reality","realitySettings":{)"
                          R"("serverName":"a\\bé","fingerprint":"chrome",)"
                          R"("publicKey":"pk-abc","shortId":"0a1b"}})");
}

void TestXrayConfigBuilder::buildsTheDocument() {
    QFETCH(QByteArray, server);
    QFETCH(std::optional<User>, account);
    QFETCH(QString, userObject);
    QFETCH(QString, streamSettings);
    QCOMPARE(buildWindowsXrayConfig(serverWith(server), account),
             document(userObject, streamSettings));
}

void TestXrayConfigBuilder::sameInputsGiveSameBytes() {
    const VpnServer server = serverWith(R"({"security":"reality","flow":"xtls-rprx-vision"})");
    const auto account = accountWithUuid(QStringLiteral("account-uuid"));
    const QString first = buildWindowsXrayConfig(server, account);
    QCOMPARE(buildWindowsXrayConfig(server, account), first);

    // Members that do not enter the document change nothing.
    VpnServer renamed = server;
    renamed.id = 99;
    renamed.name = QStringLiteral("Elsewhere");
    renamed.country = QStringLiteral("France");
    renamed.latency = 7;
    renamed.available = false;
    // The outbound protocol stays "vless" whatever ptype says.
    renamed.ptype = QStringLiteral("other");
    QCOMPARE(buildWindowsXrayConfig(renamed, account), first);
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestXrayConfigBuilder)
#include "tst_xray_config_builder.moc"
