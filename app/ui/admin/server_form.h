#pragma once

#include <optional>

#include <QVariantMap>

#include "app/model/admin_vpn_server.h"
#include "app/utils/json.h"

namespace vesk {

// The server form's values as its view edits them, keyed by the server body's JSON keys: the
// texts as typed (the three numbers too), "server_Payment_type" ("free" or "paid"), and the
// booleans "public" and "available". There is no "ssh_vless_flow": the body takes "flow" for it.
namespace server_form {

inline constexpr qint64 defaultPort = 443;
inline constexpr qint64 defaultTrafficUsed = 0;
inline constexpr qint64 defaultTrafficLimit = 10737418240;  // 10 GiB

// The values of `server`, or the defaults of a new server. The SSH key always starts empty:
// the backend never sends it, and an empty key keeps the stored one.
QVariantMap initialValues(const std::optional<AdminVpnServer>& server);

// The server body in the backend's key order: texts trimmed, numbers read as decimal integers
// (blanks around them allowed) or their defaults, and "ssh_vless_flow" taken from "flow".
Json body(const QVariantMap& values);

}  // namespace server_form
}  // namespace vesk
