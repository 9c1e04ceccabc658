#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vesk::service {

// The longest request taken, in bytes: an action, a blank and a host name of at most 253
// characters, as UTF-16 units with the terminating zero, fit well within it.
inline constexpr size_t kRequestLimit = 1024;

// Exit codes carried in replies. The client treats 0 and 7 of a "stop" as done.
enum ExitCode : int {
    kDone = 0,
    kBadRequest = 2,
    kHostUnresolved = 3,
    kDeviceMissing = 4,
    kRoutingFailed = 5,
    kNothingStarted = 7,
    kNotPermitted = 13,
};

struct HelperRequest {
    std::string action;
    std::string host;
};

struct HelperReply {
    int exitCode = kBadRequest;
    std::string message;
};

// Reads one request message: UTF-16LE "<action> <host>" ended by one zero unit that is the
// message's last. Answers the request, or the reason it is refused. Hosts are host names or
// IP addresses: letters, digits, '.', '-', '_' and ':' only, at most 253 characters.
std::variant<HelperRequest, std::string> ParseHelperRequest(const std::vector<uint8_t>& message);

// One reply message: UTF-16LE "ok=<true|false>;exitCode=<N>;message=<text>" with a terminating
// zero unit. Non-ASCII characters of the message are replaced by '?'.
std::vector<uint8_t> EncodeHelperReply(const HelperReply& reply);

}  // namespace vesk::service
