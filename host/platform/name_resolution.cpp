/*
 * Turns a host name or literal address into a short list of addresses a tunnel can use.
 * ResolveServerAddresses first tries the text as a literal, then asks the resolver; both go
 * through Lookup, which converts each result with FromSocketAddress. UsableServerAddress then
 * filters the results. On Windows, Winsock must be started before any lookup, which the two public
 * functions that look up ensure.
 */
#include "host/platform/name_resolution.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <cstring>

namespace vesk::platform {
namespace {

#ifdef _WIN32
// Winsock answers nothing until a process has started it; once is enough.
bool WinsockStarted() {
    // The static is initialised once, even with several threads calling; a failed start is
    // remembered too and not retried.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
#endif

// Refuses 0.x.x.x, loopback 127.x.x.x, link-local 169.254.x.x and everything from 224 up, which
// covers multicast, the reserved range and 255.255.255.255.
bool IsIpv4Unusable(const uint8_t* a) {
    return a[0] == 0 || a[0] == 127 || (a[0] == 169 && a[1] == 254) || a[0] >= 224;
}

// Any family but AF_INET is read as IPv6, so callers pass only these two, as Lookup does.
NetworkAddress FromSocketAddress(const sockaddr* raw) {
    NetworkAddress address;
    char text[INET6_ADDRSTRLEN] = {};
    if (raw->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(raw);
        std::memcpy(address.bytes.data(), &v4->sin_addr, 4);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    } else {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(raw);
        address.ipv6 = true;
        std::memcpy(address.bytes.data(), &v6->sin6_addr, 16);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    }
    address.text = text;
    return address;
}

// What getaddrinfo gives for `host` with `flags`; its result code.
int Lookup(const std::string& host, int flags, std::vector<NetworkAddress>& found) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from listing an address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* list = nullptr;
    int result = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (result != 0)
        return result;
    for (addrinfo* entry = list; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET || entry->ai_family == AF_INET6)
            found.push_back(FromSocketAddress(entry->ai_addr));
    }
    ::freeaddrinfo(list);
    return 0;
}

std::string ResolverReason(int result) {
#ifdef _WIN32
    return ::gai_strerrorA(result);
#else
    return ::gai_strerror(result);
#endif
}

}  // namespace

bool UsableServerAddress(const NetworkAddress& address) {
    const uint8_t* a = address.bytes.data();
    if (!address.ipv6)
        return !IsIpv4Unusable(a);
    static const uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::memcmp(a, kMappedPrefix, sizeof kMappedPrefix) == 0)
        return !IsIpv4Unusable(a + 12);
    // Covers the first 15 bytes; the last then tells :: (0) and ::1 (1) from other addresses.
    bool upToLastZero = std::all_of(a, a + 15, [](uint8_t byte) { return byte == 0; });
    bool unspecifiedOrLoopback = upToLastZero && (a[15] == 0 || a[15] == 1);
    // fe80::/10 fixes the top ten bits: second byte 0xBF masks to 0x80 and matches, 0xC0 does not.
    bool linkLocal = a[0] == 0xFE && (a[1] & 0xC0) == 0x80;
    bool multicast = a[0] == 0xFF;
    return !unspecifiedOrLoopback && !linkLocal && !multicast;
}

bool IsIpAddress(const std::string& text) {
#ifdef _WIN32
    if (!WinsockStarted())
        return false;
#endif
    std::vector<NetworkAddress> found;
    // AI_NUMERICHOST forbids a name lookup, so this does not wait on the network.
    return Lookup(text, AI_NUMERICHOST, found) == 0;
}

std::vector<NetworkAddress> ResolveServerAddresses(const std::string& host, size_t limit,
                                                   std::string& error) {
#ifdef _WIN32
    if (!WinsockStarted()) {
        error = "the system's name resolution is not available";
        return {};
    }
#endif
    std::vector<NetworkAddress> found;
    // An address is taken as it is; only names are looked up, and for the families this
    // machine can reach.
    bool literal = Lookup(host, AI_NUMERICHOST, found) == 0;
    if (!literal) {
        // The failed literal attempt added nothing to `found`, so it can be reused here.
        if (int result = Lookup(host, AI_ADDRCONFIG, found); result != 0) {
            error =
                "the server name " + host + " does not resolve (" + ResolverReason(result) + ")";
            return {};
        }
    }
    std::vector<NetworkAddress> usable;
    for (const NetworkAddress& address : found) {
        bool seen = std::any_of(usable.begin(), usable.end(), [&](const NetworkAddress& other) {
            return other.text == address.text;
        });
        // Resolver order is kept, so the limit drops the least preferred addresses.
        if (!seen && UsableServerAddress(address) && usable.size() < limit)
            usable.push_back(address);
    }
    if (usable.empty() && literal)
        error = "the server address " + host + " is not one a tunnel can connect to";
    else if (usable.empty())
        error = "the server name " + host + " resolves to no address a tunnel can connect to (" +
                (found.empty() ? std::string("none") : found.front().text) + ")";
    return usable;
}

}  // namespace vesk::platform
