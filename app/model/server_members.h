#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "app/model/json_fields.h"
#include "app/utils/json.h"

namespace vesk::server_members {

// The members both forms of a tunnel server (VpnServer, AdminVpnServer) carry under the same
// backend names, in two runs: the address at the start of the object, and the traffic and
// protocol settings at its end. What stands between the runs differs, and so do the rules for
// numbers and flags: `integer` and `flag` are called as (fields, key), e.g.
// &JsonFields::parsedInteger.

inline void readText(const JsonFields& fields, const char* key, QString& member) {
    member = fields.text(key);
}

inline void readText(const JsonFields& fields, const char* key, std::optional<QString>& member) {
    member = fields.optionalText(key);
}

template <typename Server, typename Integer>
void readAddress(const JsonFields& fields, Server& server, Integer integer) {
    server.id = std::invoke(integer, fields, "id");
    readText(fields, "name", server.name);
    readText(fields, "host", server.host);
    server.port = std::invoke(integer, fields, "port");
    readText(fields, "type", server.type);
    readText(fields, "cert_domain", server.certDomain);
    readText(fields, "fingerprint", server.fingerprint);
    readText(fields, "public_key", server.publicKey);
    readText(fields, "short_id", server.shortId);
}

template <typename Server, typename Integer, typename Flag>
void readSettings(const JsonFields& fields, Server& server, Integer integer, Flag flag) {
    server.trafficUsed = std::invoke(integer, fields, "traffic_used");
    server.trafficLimit = std::invoke(integer, fields, "traffic_limit");
    server.available = std::invoke(flag, fields, "available");
    readText(fields, "sni", server.sni);
    readText(fields, "uuid", server.uuid);
    readText(fields, "ptype", server.ptype);
    readText(fields, "security", server.security);
    readText(fields, "flow", server.flow);
    readText(fields, "encryption", server.encryption);
}

// Appends the address run to `object`, in the order above.
template <typename Server>
void writeAddress(const Server& server, Json& object) {
    object["id"] = server.id;
    object["name"] = toJsonValue(server.name);
    object["host"] = toJsonValue(server.host);
    object["port"] = server.port;
    object["type"] = toJsonValue(server.type);
    object["cert_domain"] = toJsonValue(server.certDomain);
    object["fingerprint"] = toJsonValue(server.fingerprint);
    object["public_key"] = toJsonValue(server.publicKey);
    object["short_id"] = toJsonValue(server.shortId);
}

// Appends the settings run to `object`, in the order above.
template <typename Server>
void writeSettings(const Server& server, Json& object) {
    object["traffic_used"] = server.trafficUsed;
    object["traffic_limit"] = server.trafficLimit;
    object["available"] = server.available;
    object["sni"] = toJsonValue(server.sni);
    object["uuid"] = toJsonValue(server.uuid);
    object["ptype"] = toJsonValue(server.ptype);
    object["security"] = toJsonValue(server.security);
    object["flow"] = toJsonValue(server.flow);
    object["encryption"] = toJsonValue(server.encryption);
}

}  // namespace vesk::server_members
