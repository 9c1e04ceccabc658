#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vesk::platform {

// The longest reply the privileged service may send, in bytes.
inline constexpr size_t kHelperReplyLimit = 8190;

// The privileged service's endpoint: the named pipe on Windows; on POSIX the Unix socket
// /run/vesk_vpn_service.sock, or the path in VESK_VPN_SERVICE_SOCKET when that is set.
std::string DefaultHelperEndpoint();

struct HelperExchange {
    enum class Step { Connect, Write, Read };

    bool replied = false;  // a reply of 1 to kHelperReplyLimit bytes arrived
    Step failedStep = Step::Connect;
    bool timedOut = false;
    uint32_t errorNumber = 0;  // the system's error number for the failed step
    std::vector<uint8_t> reply;
};

// One message-mode exchange with the service: connect without waiting for a busy endpoint,
// send `request` as one message, read one reply message. The whole exchange ends within
// `timeout`; the connection is closed on every path.
HelperExchange ExchangeHelperMessage(const std::string& endpoint,
                                     const std::vector<uint8_t>& request,
                                     std::chrono::milliseconds timeout);

}  // namespace vesk::platform
