/*
 * Builds the JSON document the engine is started with, from a server and an optional account.
 * Traffic enters at the tun inbound, and one routing rule hands it to the proxy outbound, which
 * carries the server's address, user and stream settings. VpnProvider also compares two of these
 * documents to see whether a server's connection details changed, so equal input must give equal
 * text.
 */
#include "app/providers/xray_config_builder.h"

#include "app/model/json_fields.h"
#include "app/utils/json.h"

namespace vesk {

namespace {

// With autoRoute off the inbound asks for no routes of its own; the helper holds the routing,
// which can therefore outlast an engine restart.
Json tunInbound() {
    return Json{
        {"tag", "tun-in"},
        {"protocol", "tun"},
        {"settings",
         {{"name", "vesk_vpn0"},
          {"mtu", 1500},
          {"autoRoute", false},
          {"strictRoute", false},
          {"stack", "gvisor"}}},
    };
}

Json vlessUser(const VpnServer& server, const QString& clientId) {
    Json user = Json::object();
    user["id"] = toJsonValue(clientId);
    user["encryption"] =
        server.encryption.isEmpty() ? Json("none") : toJsonValue(server.encryption);
    // An empty flow leaves the key out rather than writing an empty value.
    if (!server.flow.isEmpty())
        user["flow"] = toJsonValue(server.flow);
    return user;
}

Json streamSettings(const VpnServer& server) {
    Json settings = Json::object();
    settings["network"] = server.type.isEmpty() ? Json("tcp") : toJsonValue(server.type);
    settings["security"] = toJsonValue(server.security);
    // The four values below enter the document only for reality, so under other security a change
    // to them is no change of connection details.
    if (server.security == QLatin1String("reality")) {
        settings["realitySettings"] = Json{
            {"serverName", toJsonValue(server.sni)},
            {"fingerprint", toJsonValue(server.fingerprint)},
            {"publicKey", toJsonValue(server.publicKey)},
            {"shortId", toJsonValue(server.shortId)},
        };
    }
    return settings;
}

Json proxyOutbound(const VpnServer& server, const QString& clientId) {
    Json target = Json::object();
    target["address"] = toJsonValue(server.host);
    target["port"] = server.port;
    target["users"] = Json::array({vlessUser(server, clientId)});
    Json outbound = Json::object();
    outbound["tag"] = "proxy";
    outbound["protocol"] = "vless";
    outbound["settings"] = {{"vnext", Json::array({target})}};
    outbound["streamSettings"] = streamSettings(server);
    return outbound;
}

Json plainOutbound(const char* tag, const char* protocol) {
    return Json{{"tag", tag}, {"protocol", protocol}, {"settings", Json::object()}};
}

}  // namespace

// Without a user the server's own uuid goes in, so in a comparison made that way a new uuid alone
// counts as a change.
QString buildWindowsXrayConfig(const VpnServer& server, const std::optional<User>& user) {
    // A signed-in account always supplies the identifier; the server's is only for no account.
    const QString clientId = user ? user->uuid : server.uuid;

    Json config = Json::object();
    config["log"] = {{"loglevel", "debug"}};
    config["dns"] = {{"servers", Json::array({"1.1.1.1", "8.8.8.8"})},
                     {"queryStrategy", "UseIPv4"}};
    // The tags must match those set in tunInbound and proxyOutbound, or the rule connects nothing.
    config["routing"] = {
        {"domainStrategy", "IPIfNonMatch"},
        {"rules", Json::array({Json{{"type", "field"},
                                    {"inboundTag", Json::array({"tun-in"})},
                                    {"outboundTag", "proxy"}}})},
    };
    config["inbounds"] = Json::array({tunInbound()});
    // The engine sends traffic that matches no rule to the first outbound, so proxy must stay
    // ahead of direct.
    config["outbounds"] =
        Json::array({proxyOutbound(server, clientId), plainOutbound("direct", "freedom"),
                     plainOutbound("block", "blackhole")});
    return QString::fromStdString(config.dump());
}

}  // namespace vesk
