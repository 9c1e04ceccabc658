#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vesk::service {

// Why the service will not start a core with `configuration`, if it will not. The core runs
// with CAP_NET_ADMIN and its direct connections pass the kill switch by their mark, so a
// caller must not open a way in beside the tunnel: the only inbound allowed is the TUN device
// the client generates, no API listener, and a mark is set on outbounds only.
std::optional<std::string> CoreConfigRefusal(const nlohmann::json& configuration);

}  // namespace vesk::service
