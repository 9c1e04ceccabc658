#pragma once

#include <optional>
#include <string>

namespace vesk::host {

// The tunnel server as the core's proxy outbound names it, and the address written there for
// the core to dial.
struct DialedServer {
    std::string host;     // a host name, or the address itself
    std::string address;  // an IPv4 or IPv6 address
};

// Resolves the server of the proxy outbound (the first of settings.vnext or settings.servers)
// of the runtime configuration `configuration` once, here, and writes the first usable address
// in the name's place, so that the core dials exactly the address the routing keeps out of the
// tunnel (a core resolving the name itself would ask through the tunnel, where its own server
// is unreachable). The name stays where TLS needs it: tlsSettings.serverName is set to it when
// empty (REALITY names its own). `earlier`, the server of the previous start, is kept when the
// document already dials its address (a restart with new rules), and its address is used
// when its name no longer resolves: while the kill switch holds, no query leaves. Answers none
// when the proxy outbound names no server. Raises std::runtime_error with the reason in words
// when the name resolves to no usable address, and the JSON library's errors for a document
// that is no object.
std::optional<DialedServer> PinServerAddress(std::string& configuration,
                                             const std::optional<DialedServer>& earlier);

}  // namespace vesk::host
