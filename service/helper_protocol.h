#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vesk::service {

// The longest request of the text form taken, in bytes: an action, a blank and a host name of
// at most 253 characters, as UTF-16 units with the terminating zero, fit well within it.
inline constexpr size_t kRequestLimit = 1024;
// The longest request of the versioned form: a tunnel core configuration of up to
// kCoreConfigLimit and the few members around it. It stays below the kernel's default size
// limit for one message of a Unix socket.
inline constexpr size_t kCoreConfigLimit = 128 * 1024;
inline constexpr size_t kVersionedRequestLimit = kCoreConfigLimit + 4096;
// The one version of the versioned form spoken here.
inline constexpr int kProtocolVersion = 2;

// Exit codes carried in replies. The client treats 0 and 7 of a "stop" as done.
enum ExitCode : int {
    kDone = 0,
    kBadRequest = 2,
    kHostUnresolved = 3,
    kDeviceMissing = 4,
    kRoutingFailed = 5,
    kCoreFailed = 6,
    kNothingStarted = 7,
    kNotPermitted = 13,
    kOwnedByAnotherUser = 14,
    kCoreAlreadyRunning = 15,
};

// What a caller asks. The text form (version 1) carries "start"/"stop" with a host; the
// versioned JSON form (version 2) carries "coreStart" with the core's configuration (a JSON
// object), "coreStop" and "coreStatus".
struct HelperRequest {
    int version = 1;
    std::string action;
    std::string host;
    std::string coreConfig;  // compact JSON text of the object, for "coreStart"
    // "coreStart" only: run the core as the caller, because its configuration routes the
    // caller's own programs, which only a core of the caller's can see (optional member
    // "runAsCaller", false when absent).
    bool runAsCaller = false;
};

struct HelperReply {
    HelperReply() = default;
    HelperReply(int code, std::string text) : exitCode(code), message(std::move(text)) {}
    // A versioned reply telling about the core.
    HelperReply(int code, std::string text, bool running, bool ownedByCaller)
        : exitCode(code),
          message(std::move(text)),
          coreRunning(running),
          coreOwnedByCaller(ownedByCaller) {}

    int exitCode = kBadRequest;
    std::string message;
    // Versioned replies only: whether a core runs, whether it is the caller's, and the exit
    // code of a core that ended at once.
    std::optional<bool> coreRunning;
    std::optional<bool> coreOwnedByCaller;
    std::optional<int> coreExitCode;
    // "coreStatus" only: the tunnel routing (and with it the kill switch) is in place for the
    // caller, whether or not its core still runs.
    std::optional<bool> routingHeld;
};

// Reads one request message in either form, told apart by its first byte ('{' starts the
// versioned form; UTF-16 text of the other form never does). The text form is UTF-16LE
// "<action> <host>" ended by one zero unit that is the message's last; hosts are host names
// or IP addresses: letters, digits, '.', '-', '_' and ':' only, at most 253 characters. The
// versioned form is a UTF-8 JSON object {"version": 2, "action": ..., "config": {...}}, at most
// kVersionedRequestLimit bytes, nested at most 64 levels deep; "coreStart" may add
// "runAsCaller": true. Answers the request, or the reason it is refused (`version` tells which
// form to refuse it in).
std::variant<HelperRequest, std::string> ParseHelperRequest(const std::vector<uint8_t>& message,
                                                            int& version);

// One reply message in the form of `version`. Version 1: UTF-16LE
// "ok=<true|false>;exitCode=<N>;message=<text>" with a terminating zero unit, non-ASCII
// characters of the message replaced by '?'. Version 2: a UTF-8 JSON object with "version",
// "ok", "exitCode", "message" and the core members that are set.
std::vector<uint8_t> EncodeHelperReply(const HelperReply& reply, int version = 1);

}  // namespace vesk::service
