/*
 * Reads a VPN server with its SSH and Xray settings from JSON, writes it back and prints it as
 * text. The work is split: server_members handles the address and settings members, while this
 * code handles the rest by name and supplies the conversion functions the shared readers use. A
 * member added here usually needs a line in fromJson, toJson and toString, since nothing ties the
 * three lists together.
 */
#include "app/model/admin_vpn_server.h"

#include <utility>

#include "app/model/admin_user.h"
#include "app/model/json_fields.h"
#include "app/model/server_members.h"

namespace vesk {

namespace {

// The console reads leniently, as AdminUser does.
qint64 lenientInteger(const JsonFields& fields, const char* key) {
    // An unreadable number becomes 0 and does not raise.
    return AdminUser::_toInt(fields.member(key));
}

// Has the same parameters as lenientInteger, so both can be handed to the shared readers.
bool lenientFlag(const JsonFields& fields, const char* key) {
    return AdminUser::_toBool(fields.member(key));
}

}  // namespace

AdminVpnServer AdminVpnServer::fromJson(const Json& object) {
    const JsonFields fields(object, "AdminVpnServer");
    AdminVpnServer server;
    // Members not assigned by name in this function, such as the host and port, are left to the
    // two server_members calls. Passing the converter in lets this record stay lenient without
    // changing the shared code.
    server_members::readAddress(fields, server, lenientInteger);
    server.notes = fields.text("notes");
    server.country = fields.text("country");
    server.flag = fields.text("flag");
    // JSON keys are case-sensitive: the capital P belongs to the key and has to match the one in
    // toJson.
    server.serverPaymentType = fields.text("server_Payment_type");
    server.isPublic = lenientFlag(fields, "public");
    server_members::readSettings(fields, server, lenientInteger, lenientFlag);
    server.sshBin = fields.text("ssh_bin");
    server.sshUser = fields.text("ssh_user");
    server.sshKey = fields.text("ssh_key");
    server.sshConfigPath = fields.text("ssh_config_path");
    server.xrayBinPath = fields.text("xray_bin_path");
    server.xrayStatsServer = fields.text("xray_stats_server");
    server.sshVlessFlow = fields.text("ssh_vless_flow");
    server.sshTimeout = fields.text("ssh_timeout");
    // Taken from the backend's answer only; toJson assigns no key for it.
    server.sshKeySet = lenientFlag(fields, "ssh_key_set");
    return server;
}

Json AdminVpnServer::toJson() const {
    // The helpers and the assignments below add to this one object. Assigning to an existing key
    // replaces its value, so if two steps wrote the same key, the later one would win.
    Json object = Json::object();
    server_members::writeAddress(*this, object);
    object["notes"] = toJsonValue(notes);
    object["country"] = toJsonValue(country);
    object["flag"] = toJsonValue(flag);
    object["server_Payment_type"] = toJsonValue(serverPaymentType);
    object["public"] = isPublic;
    server_members::writeSettings(*this, object);
    object["ssh_bin"] = toJsonValue(sshBin);
    object["ssh_user"] = toJsonValue(sshUser);
    // The key's own text goes into this object, unlike in toString, so the result should not be
    // logged in its place.
    object["ssh_key"] = toJsonValue(sshKey);
    object["ssh_config_path"] = toJsonValue(sshConfigPath);
    object["xray_bin_path"] = toJsonValue(xrayBinPath);
    object["xray_stats_server"] = toJsonValue(xrayStatsServer);
    object["ssh_vless_flow"] = toJsonValue(sshVlessFlow);
    object["ssh_timeout"] = toJsonValue(sshTimeout);
    return object;
}

// Builds a one-line description for reading, not for parsing: values are neither quoted nor
// escaped. The labels mostly follow the C++ member names, not the JSON keys. The SSH key is
// replaced by "<hidden>", or by nothing when it is empty, so the text shows whether a key is
// present without revealing it. A missing uuid is printed as "null".
QString AdminVpnServer::toString() const {
    const std::pair<const char*, QString> members[] = {
        {"name", name},
        {"host", host},
        {"port", QString::number(port)},
        {"type", type},
        {"certDomain", certDomain},
        {"fingerprint", fingerprint},
        {"publicKey", publicKey},
        {"shortId", shortId},
        {"notes", notes},
        {"country", country},
        {"flag", flag},
        {"serverPaymentType", serverPaymentType},
        {"isPublic", QLatin1String(isPublic ? "true" : "false")},
        {"trafficUsed", QString::number(trafficUsed)},
        {"trafficLimit", QString::number(trafficLimit)},
        {"available", QLatin1String(available ? "true" : "false")},
        {"sni", sni},
        {"uuid", uuid.value_or(QStringLiteral("null"))},
        {"pType", ptype},
        {"security", security},
        {"flow", flow},
        {"encryption", encryption},
        {"sshBin", sshBin},
        {"sshUser", sshUser},
        {"sshKey", sshKey.isEmpty() ? QString() : QStringLiteral("<hidden>")},
        {"sshConfigPath", sshConfigPath},
        {"xrayBinPath", xrayBinPath},
        {"xrayStatsServer", xrayStatsServer},
        {"sshVlessFlow", sshVlessFlow},
        {"sshTimeout", sshTimeout},
    };
    // The id goes in ahead of the loop, so every later member can start with a comma: id 7 and
    // name "A" begin as "AdminVpnServer(id: 7, name: A".
    QString text = QStringLiteral("AdminVpnServer(id: ") + QString::number(id);
    // Inside the loop `name` is the label from the table and hides the server's own member of that
    // name.
    for (const auto& [name, value] : members)
        text += QStringLiteral(", ") + QLatin1String(name) + QStringLiteral(": ") + value;
    return text + QLatin1Char(')');
}

QVariant AdminVpnServer::uuidValue() const {
    return toVariant(uuid);
}

}  // namespace vesk
