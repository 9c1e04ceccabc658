/*
 * Picks the address that stands for a request's client: the connection's own, or the one a listed
 * proxy names.
 */
#include "http/client_address.h"

#include <arpa/inet.h>

#include <algorithm>

namespace vesk::backend {

namespace {

bool isIpAddress(const std::string& text) {
    // Large enough for either family's result, of which only the success counts.
    in6_addr parsed{};
    return inet_pton(AF_INET, text.c_str(), &parsed) == 1 ||
           inet_pton(AF_INET6, text.c_str(), &parsed) == 1;
}

}  // namespace

std::string clientAddressOf(const httplib::Request& request,
                            const std::vector<std::string>& trustedProxies) {
    // Compared as text, so a proxy must be listed exactly as remote_addr spells it.
    const bool fromProxy = std::find(trustedProxies.begin(), trustedProxies.end(),
                                     request.remote_addr) != trustedProxies.end();
    // With two such headers it is unclear which one the proxy wrote, so neither is used.
    if (fromProxy && request.get_header_value_count("X-Real-IP") == 1) {
        auto named = request.get_header_value("X-Real-IP");
        if (isIpAddress(named)) {
            return named;
        }
    }
    return request.remote_addr;
}

}  // namespace vesk::backend
