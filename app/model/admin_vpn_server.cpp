#include "app/model/admin_vpn_server.h"

#include <utility>

#include "app/model/admin_user.h"
#include "app/model/json_fields.h"

namespace vesk {

AdminVpnServer AdminVpnServer::fromJson(const Json& object) {
    const JsonFields fields(object, "AdminVpnServer");
    AdminVpnServer server;
    server.id = AdminUser::_toInt(fields.member("id"));
    server.name = AdminUser::_toStr(fields.member("name"));
    server.host = AdminUser::_toStr(fields.member("host"));
    server.port = AdminUser::_toInt(fields.member("port"));
    server.type = AdminUser::_toStr(fields.member("type"));
    server.certDomain = AdminUser::_toStr(fields.member("cert_domain"));
    server.fingerprint = AdminUser::_toStr(fields.member("fingerprint"));
    server.publicKey = AdminUser::_toStr(fields.member("public_key"));
    server.shortId = AdminUser::_toStr(fields.member("short_id"));
    server.notes = AdminUser::_toStr(fields.member("notes"));
    server.country = AdminUser::_toStr(fields.member("country"));
    server.flag = AdminUser::_toStr(fields.member("flag"));
    server.serverPaymentType = AdminUser::_toStr(fields.member("server_Payment_type"));
    server.isPublic = AdminUser::_toBool(fields.member("public"));
    server.trafficUsed = AdminUser::_toInt(fields.member("traffic_used"));
    server.trafficLimit = AdminUser::_toInt(fields.member("traffic_limit"));
    server.available = AdminUser::_toBool(fields.member("available"));
    server.sni = AdminUser::_toStr(fields.member("sni"));
    server.uuid = fields.optionalText("uuid");
    server.pType = AdminUser::_toStr(fields.member("ptype"));
    server.security = AdminUser::_toStr(fields.member("security"));
    server.flow = AdminUser::_toStr(fields.member("flow"));
    server.encryption = AdminUser::_toStr(fields.member("encryption"));
    server.sshBin = AdminUser::_toStr(fields.member("ssh_bin"));
    server.sshUser = AdminUser::_toStr(fields.member("ssh_user"));
    server.sshKey = AdminUser::_toStr(fields.member("ssh_key"));
    server.sshConfigPath = AdminUser::_toStr(fields.member("ssh_config_path"));
    server.xrayBinPath = AdminUser::_toStr(fields.member("xray_bin_path"));
    server.xrayStatsServer = AdminUser::_toStr(fields.member("xray_stats_server"));
    server.sshVlessFlow = AdminUser::_toStr(fields.member("ssh_vless_flow"));
    server.sshTimeout = AdminUser::_toStr(fields.member("ssh_timeout"));
    server.sshKeySet = AdminUser::_toBool(fields.member("ssh_key_set"));
    return server;
}

Json AdminVpnServer::toJson() const {
    return Json{
        {"id", id},
        {"name", toJsonValue(name)},
        {"host", toJsonValue(host)},
        {"port", port},
        {"type", toJsonValue(type)},
        {"cert_domain", toJsonValue(certDomain)},
        {"fingerprint", toJsonValue(fingerprint)},
        {"public_key", toJsonValue(publicKey)},
        {"short_id", toJsonValue(shortId)},
        {"notes", toJsonValue(notes)},
        {"country", toJsonValue(country)},
        {"flag", toJsonValue(flag)},
        {"server_Payment_type", toJsonValue(serverPaymentType)},
        {"public", isPublic},
        {"traffic_used", trafficUsed},
        {"traffic_limit", trafficLimit},
        {"available", available},
        {"sni", toJsonValue(sni)},
        {"uuid", toJsonValue(uuid)},
        {"ptype", toJsonValue(pType)},
        {"security", toJsonValue(security)},
        {"flow", toJsonValue(flow)},
        {"encryption", toJsonValue(encryption)},
        {"ssh_bin", toJsonValue(sshBin)},
        {"ssh_user", toJsonValue(sshUser)},
        {"ssh_key", toJsonValue(sshKey)},
        {"ssh_config_path", toJsonValue(sshConfigPath)},
        {"xray_bin_path", toJsonValue(xrayBinPath)},
        {"xray_stats_server", toJsonValue(xrayStatsServer)},
        {"ssh_vless_flow", toJsonValue(sshVlessFlow)},
        {"ssh_timeout", toJsonValue(sshTimeout)},
    };
}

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
        {"pType", pType},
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
    QString text = QStringLiteral("AdminVpnServer(id: ") + QString::number(id);
    for (const auto& [name, value] : members)
        text += QStringLiteral(", ") + QLatin1String(name) + QStringLiteral(": ") + value;
    return text + QLatin1Char(')');
}

QVariant AdminVpnServer::uuidValue() const {
    return toVariant(uuid);
}

}  // namespace vesk
