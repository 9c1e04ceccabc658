/*
 * Parses the tunnel document, picks its outbounds by tag and writes back a fixed trio of proxy,
 * direct and block with freshly built rules; outbounds under other tags are dropped. The order of
 * the trio sets the default route, and the process rule carries the exceptions to it. Since the
 * result again holds those three tags, it can be passed in once more with another mode.
 */
#include "host/native/runtime_config.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace vesk::host {

std::string BuildRuntimeConfig(const std::string& configuration, const std::string& mode,
                               const std::vector<std::string>& applications,
                               std::optional<uint32_t> directMark) {
    using nlohmann::json;
    json document = json::parse(configuration);

    // operator[] turns null into an object and raises a type error on any other non-object.
    if (!document.is_object() || !document.contains("routing") || !document["routing"].is_object())
        document["routing"] = json::object();
    json& routing = document["routing"];
    routing["domainStrategy"] = "IPIfNonMatch";

    auto outbounds = document.find("outbounds");
    if (outbounds == document.end() || !outbounds->is_array() || outbounds->empty())
        throw std::runtime_error("Config missing outbounds");

    json proxy;
    json direct = {{"tag", "direct"}, {"protocol", "freedom"}, {"settings", json::object()}};
    json block = {{"tag", "block"}, {"protocol", "blackhole"}, {"settings", json::object()}};
    // A tag that occurs twice leaves its last outbound in place. Direct and block have the
    // defaults above; proxy stays null when absent and is rejected below.
    for (const json& outbound : *outbounds) {
        std::string tag = outbound.value("tag", std::string());
        if (tag == "proxy")
            proxy = outbound;
        else if (tag == "direct")
            direct = outbound;
        else if (tag == "block")
            block = outbound;
    }
    if (proxy.is_null())
        throw std::runtime_error("Config missing proxy outbound");

    bool allowList = mode == "allow";
    bool blockList = mode == "disallow" || mode == "block";
    json rules = json::array();
    // An empty list adds no process rule but keeps the default route: mode "allow" with no
    // applications still puts direct first, so unmatched traffic bypasses the proxy.
    if ((allowList || blockList) && !applications.empty()) {
        rules.push_back({{"type", "field"},
                         {"process", applications},
                         {"outboundTag", allowList ? "proxy" : "direct"}});
    }
    rules.push_back(
        {{"type", "field"}, {"protocol", json::array({"bittorrent"})}, {"outboundTag", "block"}});

    // The core sends unmatched traffic through the first outbound.
    *outbounds =
        allowList ? json::array({direct, proxy, block}) : json::array({proxy, direct, block});
    if (directMark) {
        // operator[] raises a type error on settings that are no objects.
        for (json& outbound : *outbounds)
            outbound["streamSettings"]["sockopt"]["mark"] = *directMark;
    }
    routing["rules"] = std::move(rules);
    return document.dump();
}

}  // namespace vesk::host
