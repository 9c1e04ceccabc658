/*
 * Converts a server record from JSON and back. The address and settings groups go through the
 * shared server_members helpers, and the fields between them are handled here under the same keys
 * in both directions.
 */
#include "app/model/vpn_server.h"

#include "app/model/json_fields.h"
#include "app/model/server_members.h"

namespace vesk {

VpnServer VpnServer::fromJson(const Json& object) {
    const JsonFields fields(object, "VpnServer");
    VpnServer server;
    // The pointer to member tells the shared reader which JsonFields method to read numbers with.
    server_members::readAddress(fields, server, &JsonFields::parsedInteger);
    server.country = fields.text("country");
    server.flag = fields.text("flag");
    server.latency = fields.integer("latency");
    // The capital P belongs to the key; toJson must keep the same spelling.
    server.serverPaymentType = fields.text("server_Payment_type");
    server_members::readSettings(fields, server, &JsonFields::parsedInteger,
                                 &JsonFields::flagSetByOne);
    return server;
}

Json VpnServer::toJson() const {
    Json object = Json::object();
    server_members::writeAddress(*this, object);
    object["country"] = toJsonValue(country);
    object["flag"] = toJsonValue(flag);
    object["latency"] = latency;
    object["server_Payment_type"] = toJsonValue(serverPaymentType);
    server_members::writeSettings(*this, object);
    return object;
}

}  // namespace vesk
