/*
 * Turns start, stop and status requests for the tunnel core into JSON messages, and the service's
 * replies into one answer structure. Each request carries the protocol version and an action and
 * goes through Ask, which does the exchange, checks the reply and copies its members out. A failed
 * exchange or an unreadable reply comes back with replied false and a message. The endpoint is the
 * only state kept between calls.
 */
#include "host/native/core_service_client.h"

#include <nlohmann/json.hpp>

#include "host/native/helper_pipe_client.h"
#include "host/platform/helper_exchange.h"

namespace vesk::host {
namespace {

using nlohmann::json;

constexpr int kProtocolVersion = 2;
// A start waits for the core's first half second, and for requests ahead of it.
constexpr int32_t kStartTimeoutMs = 30000;
constexpr int32_t kStopTimeoutMs = 20000;
constexpr int32_t kStatusTimeoutMs = 5000;

std::string Request(const std::string& action) {
    return json{{"version", kProtocolVersion}, {"action", action}}.dump();
}

}  // namespace

CoreServiceAnswer CoreServiceClient::Start(const std::string& configuration, bool asCaller) const {
    // The configuration is parsed so that it travels as a nested JSON value rather than as quoted
    // text; text that is not JSON raises a parse error here, before anything is sent.
    json request = {{"version", kProtocolVersion},
                    {"action", "coreStart"},
                    {"config", json::parse(configuration)},
                    {"runAsCaller", asCaller}};
    return Ask(request.dump(), kStartTimeoutMs);
}

CoreServiceAnswer CoreServiceClient::Stop() const {
    return Ask(Request("coreStop"), kStopTimeoutMs);
}

CoreServiceAnswer CoreServiceClient::Status() const {
    return Ask(Request("coreStatus"), kStatusTimeoutMs);
}

CoreServiceAnswer CoreServiceClient::Ask(const std::string& request, int32_t timeoutMs) const {
    platform::HelperExchange exchange = platform::ExchangeHelperMessage(
        endpoint_, std::vector<uint8_t>(request.begin(), request.end()),
        std::chrono::milliseconds(timeoutMs));
    CoreServiceAnswer answer;
    if (!exchange.replied) {
        answer.message = DescribeFailedExchange(exchange, timeoutMs);
        return answer;
    }
    json reply = json::parse(exchange.reply.begin(), exchange.reply.end(), nullptr, false);
    // A reply that failed to parse is a discarded value and no object, so it ends here too. The
    // object check must come first, because value() raises on any other kind.
    if (!reply.is_object() || !reply.value("ok", json()).is_boolean()) {
        answer.message = "the VPN helper service gave an unreadable answer";
        return answer;
    }
    answer.replied = true;
    answer.ok = reply["ok"].get<bool>();
    answer.exitCode = reply.value("exitCode", -1);
    answer.message = reply.value("message", std::string());
    answer.running = reply.value("running", false);
    answer.ownedByCaller = reply.value("ownedByCaller", false);
    // Stays unset unless the service sent an integer, so that "not reported" remains distinct from
    // an exit code of 0.
    if (auto code = reply.find("coreExitCode"); code != reply.end() && code->is_number_integer())
        answer.coreExitCode = code->get<int32_t>();
    if (auto held = reply.find("routingHeld"); held != reply.end() && held->is_boolean())
        answer.routingHeld = held->get<bool>();
    return answer;
}

}  // namespace vesk::host
