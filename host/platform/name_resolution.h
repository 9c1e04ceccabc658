#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vesk::platform {

// An IPv4 or IPv6 address: its bytes in network order (IPv4 in the first four) and its text.
struct NetworkAddress {
    bool ipv6 = false;
    std::array<uint8_t, 16> bytes{};
    std::string text;  // "203.0.113.7", "2001:db8::7"
};

// Whether a tunnel server may be at `address`: not unspecified, loopback, link-local,
// multicast or broadcast (IPv4-mapped IPv6 addresses judged as the IPv4 address they carry).
// A server "at" one of those would be this machine, no machine, or one that needs an
// interface named; routing such an address around the tunnel is never wanted.
bool UsableServerAddress(const NetworkAddress& address);

// Whether `text` is an IPv4 or IPv6 address (not a name).
bool IsIpAddress(const std::string& text);

// The addresses the system's resolver gives for `host` (a host name or an IP address), IPv4
// and IPv6, in the order it prefers them (families this machine has no address of left out),
// each once and only the usable ones, at most `limit`. None, with the reason in words in
// `error`, when the name does not resolve or only to unusable addresses.
std::vector<NetworkAddress> ResolveServerAddresses(const std::string& host, size_t limit,
                                                   std::string& error);

}  // namespace vesk::platform
