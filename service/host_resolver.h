#pragma once

#include <string>
#include <vector>

#include "service/routing_changes.h"

namespace vesk::service {

// The IPv4 and IPv6 addresses of `host` (a name or an address) a tunnel server may have, each
// once, at most 16; none, with the reason in words in `error`, when it does not resolve or
// only to addresses such as loopback or unspecified, whose exemption would be no server's.
std::vector<IpAddress> ResolveHost(const std::string& host, std::string& error);

}  // namespace vesk::service
