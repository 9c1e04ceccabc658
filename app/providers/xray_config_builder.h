#pragma once

#include <optional>

#include <QString>

#include "app/model/user.h"
#include "app/model/vpn_server.h"

namespace vesk {

// The tunnel core's configuration for one connect: a TUN inbound, a VLESS outbound to `server`
// and the direct and block outbounds, as compact JSON with a fixed member order. The client
// identifier is the account's uuid when signed in (even when empty), else the server's.
// Depends on nothing but its inputs, so the same inputs give the same bytes.
QString buildWindowsXrayConfig(const VpnServer& server, const std::optional<User>& user);

}  // namespace vesk
