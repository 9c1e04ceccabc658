#include "service/host_resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>

namespace vesk::service {

std::vector<IpAddress> ResolveHost(const std::string& host) {
    constexpr size_t kAddressLimit = 16;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return {};
    std::vector<IpAddress> addresses;
    for (addrinfo* entry = found; entry && addresses.size() < kAddressLimit;
         entry = entry->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = entry->ai_family == AF_INET
                              ? static_cast<const void*>(
                                    &reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr)
                              : static_cast<const void*>(
                                    &reinterpret_cast<sockaddr_in6*>(entry->ai_addr)->sin6_addr);
        if ((entry->ai_family != AF_INET && entry->ai_family != AF_INET6) ||
            !::inet_ntop(entry->ai_family, raw, text, sizeof text))
            continue;
        IpAddress address{entry->ai_family, text};
        bool seen = std::any_of(addresses.begin(), addresses.end(), [&](const IpAddress& other) {
            return other.family == address.family && other.text == address.text;
        });
        if (!seen)
            addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    return addresses;
}

}  // namespace vesk::service
