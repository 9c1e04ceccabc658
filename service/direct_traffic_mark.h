#pragma once

#include <cstdint>

namespace vesk::service {

// The firewall mark the tunnel core puts on the connections it makes itself (its outbounds'
// socket option "mark"), and the service's routing looks up in the main table ahead of the
// tunnel: the core's direct connections, for programs that bypass the tunnel and for the
// client itself, leave over the physical network instead of looping back into the tunnel.
// Setting a mark on a socket needs CAP_NET_ADMIN, which the core has and ordinary programs do
// not.
inline constexpr uint32_t kDirectTrafficMark = 0x7665;

}  // namespace vesk::service
