/*
 * Maps a server record to its form's values and those values back to a request body. Most fields
 * are plain texts, so their keys sit in three arrays that `addTexts` copies in turn, with the
 * numbers, booleans and payment type written between them. The arrays and the map in
 * `initialValues` have to agree on key spelling, since a key missing from the map is sent as empty
 * text.
 */
#include "app/ui/admin/server_form.h"

#include "app/ui/admin/form_values.h"

namespace vesk::server_form {
namespace {

// The text fields in the order of the body, without the three numbers.
const char* const leadingTexts[] = {"name", "host"};
// A key's place in these arrays is its place in the body, so a new text field goes where the
// backend's order has it.
const char* const middleTexts[] = {"type",     "cert_domain", "fingerprint", "public_key",
                                   "short_id", "notes",       "country",     "flag"};
const char* const trailingTexts[] = {
    "sni",     "uuid",     "ptype",   "security",        "flow",          "encryption",
    "ssh_bin", "ssh_user", "ssh_key", "ssh_config_path", "xray_bin_path", "xray_stats_server"};

using form_values::number;
using form_values::text;

// The array is taken by reference so that its length is deduced, and a key added to an array needs
// no other change here.
template <std::size_t N>
void addTexts(Json& body, const QVariantMap& values, const char* const (&keys)[N]) {
    for (const char* key : keys)
        body[key] = text(values, key).toStdString();
}

}  // namespace

QVariantMap initialValues(const std::optional<AdminVpnServer>& server) {
    // Defaults below are chosen by testing `server`, not the values in `shown`. An existing server
    // with a traffic limit of 0 therefore shows "0", while a new one shows "10737418240".
    const AdminVpnServer shown = server.value_or(AdminVpnServer{});
    QVariantMap values{
        {QStringLiteral("name"), shown.name},
        {QStringLiteral("host"), shown.host},
        {QStringLiteral("port"), QString::number(server ? shown.port : defaultPort)},
        {QStringLiteral("type"), shown.type},
        {QStringLiteral("cert_domain"), shown.certDomain},
        {QStringLiteral("fingerprint"), shown.fingerprint},
        {QStringLiteral("public_key"), shown.publicKey},
        {QStringLiteral("short_id"), shown.shortId},
        {QStringLiteral("notes"), shown.notes},
        {QStringLiteral("country"), shown.country},
        {QStringLiteral("flag"), shown.flag},
        {QStringLiteral("server_Payment_type"), server && !shown.serverPaymentType.isEmpty()
                                                    ? shown.serverPaymentType
                                                    : QStringLiteral("free")},
        {QStringLiteral("public"), server ? shown.isPublic : true},
        {QStringLiteral("traffic_used"),
         QString::number(server ? shown.trafficUsed : defaultTrafficUsed)},
        {QStringLiteral("traffic_limit"),
         QString::number(server ? shown.trafficLimit : defaultTrafficLimit)},
        {QStringLiteral("available"), server ? shown.available : true},
        {QStringLiteral("sni"), shown.sni},
        {QStringLiteral("uuid"), shown.uuid.value_or(QString())},
        {QStringLiteral("ptype"), shown.ptype},
        {QStringLiteral("security"), shown.security},
        {QStringLiteral("flow"), shown.flow},
        {QStringLiteral("encryption"), shown.encryption},
        {QStringLiteral("ssh_bin"), shown.sshBin},
        {QStringLiteral("ssh_user"), shown.sshUser},
        {QStringLiteral("ssh_key"), QString()},
        {QStringLiteral("ssh_config_path"), shown.sshConfigPath},
        {QStringLiteral("xray_bin_path"), shown.xrayBinPath},
        {QStringLiteral("xray_stats_server"), shown.xrayStatsServer},
        {QStringLiteral("ssh_timeout"), shown.sshTimeout},
    };
    return values;
}

Json body(const QVariantMap& values) {
    Json body = Json::object();
    // The calls follow the key order of the body; moving one moves its whole group of keys.
    addTexts(body, values, leadingTexts);
    body["port"] = number(values, "port", defaultPort);
    addTexts(body, values, middleTexts);
    // Read without trimming, unlike the texts. A missing or empty value counts as "free", the same
    // choice `initialValues` makes.
    const QString paymentType = values.value(QStringLiteral("server_Payment_type")).toString();
    body["server_Payment_type"] =
        paymentType.isEmpty() ? std::string("free") : paymentType.toStdString();
    // A missing boolean reads as false, although a new server's form starts with true.
    body["public"] = values.value(QStringLiteral("public")).toBool();
    // Unreadable numbers fall back to the new-server defaults even when an existing server is
    // edited: a cleared limit is sent as 10 GiB, not as 0, and a cleared port as 443.
    body["traffic_used"] = number(values, "traffic_used", defaultTrafficUsed);
    body["traffic_limit"] = number(values, "traffic_limit", defaultTrafficLimit);
    body["available"] = values.value(QStringLiteral("available")).toBool();
    addTexts(body, values, trailingTexts);
    // The form has no field of its own for the flow the SSH tooling uses.
    body["ssh_vless_flow"] = text(values, "flow").toStdString();
    // Sent as text, so it gets neither a number check nor a default.
    body["ssh_timeout"] = text(values, "ssh_timeout").toStdString();
    return body;
}

}  // namespace vesk::server_form
