#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "channel/encodable_value.h"

namespace vesk::platform {
struct HelperExchange;
}

namespace vesk::host {

// How long an exchange with the service may take when the caller names no time.
inline constexpr int32_t kDefaultHelperTimeoutMs = 30000;

// The outcome of one action of the privileged service, as the application reads it.
struct HelperResult {
    bool ok = false;
    int32_t exitCode = -1;
    bool timedOut = false;
    std::string message = "Unknown service failure";

    // {ok, exitCode, timedOut, message}
    channel::EncodableMap ToMap() const;
};

// The request message: UTF-16LE "<action> <serverHost>" with its terminating zero unit.
std::vector<uint8_t> EncodeHelperRequest(const std::string& action, const std::string& serverHost);

// Reads a reply message: UTF-16LE text up to its first zero unit (an odd last byte is
// dropped). "ok=true" anywhere means success; the number after the first "exitCode=", up to
// ";" or the end, is the exit code.
HelperResult ReadHelperReply(const std::vector<uint8_t>& reply);

// What a failed exchange with the service tells the user: the connect, write or read that
// failed, and its error number or time-out.
std::string DescribeFailedExchange(const platform::HelperExchange& exchange, int32_t timeoutMs);

// Asks the privileged service at `endpoint` to carry out `action` for `serverHost`: one
// request, one reply, all within `timeoutMs`. Never raises; every failure is in the result.
HelperResult RunHelperAction(const std::string& endpoint, const std::string& action,
                             const std::string& serverHost, int32_t timeoutMs);

}  // namespace vesk::host
