/*
 * Extends a document that BuildRuntimeConfig has already rewritten: it filters the resolvers, puts
 * the DNS rule first and adds the outbound that rule names. It has to run after that rewrite,
 * which replaces the rules and outbounds and sets the mark copied here.
 */
#include "host/native/tunnel_dns.h"

#include <nlohmann/json.hpp>

#include "host/platform/name_resolution.h"

namespace vesk::host {

std::string AnswerDnsInCore(const std::string& configuration, std::vector<std::string>& refused) {
    using nlohmann::json;
    json document = json::parse(configuration);
    std::string tunTag;
    for (const json& inbound : document.value("inbounds", json::array())) {
        if (inbound.is_object() && inbound.value("protocol", json()) == "tun")
            tunTag = inbound.value("tag", std::string());
    }
    // A tun inbound without a tag ends here too, since the rule below could not name it.
    if (tunTag.empty())
        return configuration;

    json resolvers = json::array();
    json& dns = document["dns"];
    if (!dns.is_object())
        dns = json::object();
    for (const json& server : dns.value("servers", json::array())) {
        // A server object ({"address": ...}) keeps its own settings.
        const json& address = server.is_object() ? server.value("address", json()) : server;
        // For example, "localhost" is refused, while an object whose address is an IP address is
        // kept whole.
        if (address.is_string() && platform::IsIpAddress(address.get<std::string>()))
            resolvers.push_back(server);
        else
            refused.push_back(address.is_string() ? address.get<std::string>() : address.dump());
    }
    dns["servers"] = resolvers.empty() ? json(kDefaultTunnelResolvers) : resolvers;

    json& rules = document["routing"]["rules"];
    // insert needs an array, which BuildRuntimeConfig provides. Placed at the front, the rule is
    // reached before a process rule that could claim the query.
    rules.insert(rules.begin(), json{{"type", "field"},
                                     {"inboundTag", json::array({tunTag})},
                                     {"port", "53"},
                                     {"outboundTag", "dns-out"}});
    json answering = {{"tag", "dns-out"}, {"protocol", "dns"}, {"settings", json::object()}};
    // It carries the mark the core's other outbounds carry, if they carry one.
    for (const json& outbound : document.at("outbounds")) {
        json stream = outbound.is_object() ? outbound.value("streamSettings", json()) : json();
        if (stream.is_object() && stream.contains("sockopt"))
            answering["streamSettings"]["sockopt"] = stream["sockopt"];
    }
    // Appended last, so the first outbound still takes unmatched traffic.
    document["outbounds"].push_back(answering);
    return document.dump();
}

}  // namespace vesk::host
