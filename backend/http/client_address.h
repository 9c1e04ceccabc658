#pragma once

#include <httplib.h>

#include <string>
#include <vector>

namespace vesk::backend {

// The address of the client a request comes from. Behind a reverse proxy every connection
// comes from the proxy, which names the client in "X-Real-IP"; that header is believed only
// when the connection comes from one of `trustedProxies` and it holds an IPv4 or IPv6 address.
// Anyone else could write it, so from anyone else the connection's own address counts.
std::string clientAddressOf(const httplib::Request& request,
                            const std::vector<std::string>& trustedProxies);

}  // namespace vesk::backend
