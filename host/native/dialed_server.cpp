/*
 * Rewrites the proxy outbound of a core configuration so that it dials an address instead of a
 * host name. PinServerAddress parses the text, finds the outbound tagged "proxy" and its first
 * server entry, resolves the name and writes the text back only when the address differs from what
 * was there. The helpers return pointers into the parsed document, so a change made through them
 * lands in it, and they are valid only while it lives.
 */
#include "host/native/dialed_server.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "host/platform/name_resolution.h"

namespace vesk::host {
namespace {

using nlohmann::json;

// The first server entry of the outbound's list `list` (holding "address"); null when none.
json* FirstServer(json& settings, const char* list) {
    auto found = settings.find(list);
    if (found == settings.end() || !found->is_array() || found->empty())
        return nullptr;
    json& first = found->front();
    return first.is_object() && first.contains("address") && first["address"].is_string() ? &first
                                                                                          : nullptr;
}

// The proxy outbound; null when there is none.
json* ProxyOutbound(json& document) {
    for (json& outbound : document.at("outbounds")) {
        if (outbound.is_object() && outbound.value("tag", json()) == "proxy")
            return &outbound;
    }
    return nullptr;
}

}  // namespace

std::optional<DialedServer> PinServerAddress(std::string& configuration,
                                             const std::optional<DialedServer>& earlier) {
    json document = json::parse(configuration);
    json* proxy = ProxyOutbound(document);
    auto settings = proxy ? proxy->find("settings") : document.end();
    // The null check must come first: without a proxy there is no end() to compare with, and the
    // iterator belongs to the document instead.
    if (!proxy || settings == proxy->end() || !settings->is_object())
        return std::nullopt;
    json* entry = FirstServer(*settings, "vnext");
    if (!entry)
        entry = FirstServer(*settings, "servers");
    if (!entry)
        return std::nullopt;
    const std::string host = (*entry)["address"].get<std::string>();
    // The text already holds the pinned address, so the earlier record is returned whole; a new
    // one would carry the address as its host and lose the name.
    if (earlier && earlier->address == host)
        return earlier;

    // One address: the core dials one, and the routing exempts exactly that one.
    std::string problem;
    std::vector<platform::NetworkAddress> found =
        platform::ResolveServerAddresses(host, 1, problem);
    DialedServer dialed{host, found.empty() ? std::string() : found.front().text};
    // The earlier address stands in only for the same name: if b.example fails to resolve after a
    // start on a.example, the reason is raised below instead.
    if (found.empty() && earlier && earlier->host == host)
        dialed.address = earlier->address;
    if (dialed.address.empty())
        throw std::runtime_error(problem);
    if (dialed.address == host)
        return dialed;

    (*entry)["address"] = dialed.address;
    auto stream = proxy->find("streamSettings");
    if (stream != proxy->end() && stream->is_object() &&
        stream->value("security", json()) == "tls") {
        // The [] operator adds a null tlsSettings when there is none; the check below catches
        // that, and storing serverName turns the null into an object.
        json& tls = (*stream)["tlsSettings"];
        if (!tls.is_object() || tls.value("serverName", std::string()).empty())
            tls["serverName"] = host;
    }
    configuration = document.dump();
    return dialed;
}

}  // namespace vesk::host
