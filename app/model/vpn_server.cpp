#include "app/model/vpn_server.h"

#include "app/model/json_fields.h"

namespace vesk {

VpnServer VpnServer::fromJson(const Json& object) {
    const JsonFields fields(object, "VpnServer");
    VpnServer server;
    server.id = fields.parsedInteger("id");
    server.name = fields.text("name");
    server.host = fields.text("host");
    server.port = fields.parsedInteger("port");
    server.type = fields.text("type");
    server.certDomain = fields.text("cert_domain");
    server.fingerprint = fields.text("fingerprint");
    server.publicKey = fields.text("public_key");
    server.shortId = fields.text("short_id");
    server.country = fields.text("country");
    server.flag = fields.text("flag");
    server.latency = fields.integer("latency");
    server.serverPaymentType = fields.text("server_Payment_type");
    server.trafficUsed = fields.parsedInteger("traffic_used");
    server.trafficLimit = fields.parsedInteger("traffic_limit");
    server.available = fields.flagSetByOne("available");
    server.sni = fields.text("sni");
    server.uuid = fields.text("uuid");
    server.ptype = fields.text("ptype");
    server.security = fields.text("security");
    server.flow = fields.text("flow");
    server.encryption = fields.text("encryption");
    return server;
}

Json VpnServer::toJson() const {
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
        {"country", toJsonValue(country)},
        {"flag", toJsonValue(flag)},
        {"latency", latency},
        {"server_Payment_type", toJsonValue(serverPaymentType)},
        {"traffic_used", trafficUsed},
        {"traffic_limit", trafficLimit},
        {"available", available},
        {"sni", toJsonValue(sni)},
        {"uuid", toJsonValue(uuid)},
        {"ptype", toJsonValue(ptype)},
        {"security", toJsonValue(security)},
        {"flow", toJsonValue(flow)},
        {"encryption", toJsonValue(encryption)},
    };
}

}  // namespace vesk
