#pragma once

#include <string>
#include <vector>

#include "service/routing_changes.h"

namespace vesk::service {

// The IPv4 and IPv6 addresses of `host` (a name or an address), each once, at most 16; none
// when it does not resolve.
std::vector<IpAddress> ResolveHost(const std::string& host);

}  // namespace vesk::service
