#include "service/host_resolver.h"

#include <sys/socket.h>

#include "host/platform/name_resolution.h"

namespace vesk::service {

std::vector<IpAddress> ResolveHost(const std::string& host, std::string& error) {
    constexpr size_t kAddressLimit = 16;
    std::vector<IpAddress> addresses;
    for (const platform::NetworkAddress& address :
         platform::ResolveServerAddresses(host, kAddressLimit, error))
        addresses.push_back({address.ipv6 ? AF_INET6 : AF_INET, address.text});
    return addresses;
}

}  // namespace vesk::service
