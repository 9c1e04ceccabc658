#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vesk::host {

// Rewrites the routing of a tunnel configuration document for split tunnelling and returns it
// serialised compactly with every object's members in key order, as the core reads it.
//
// Mode "allow" routes the listed executables through the proxy and everything else direct;
// "disallow" and "block" route them direct and everything else through the proxy; any other
// mode adds no per-application rule. BitTorrent is always blocked, and the rules of the input
// are replaced. With `directMark`, every outbound marks its connections with it (the socket
// option streamSettings.sockopt.mark), so that routing can tell the core's own traffic from
// the traffic it carries. Raises std::exception (the JSON library's parse or type errors, or
// std::runtime_error) when the document cannot be used.
std::string BuildRuntimeConfig(const std::string& configuration, const std::string& mode,
                               const std::vector<std::string>& applications,
                               std::optional<uint32_t> directMark = std::nullopt);

}  // namespace vesk::host
