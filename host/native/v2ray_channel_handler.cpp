#include "host/native/v2ray_channel_handler.h"

#include "host/native/app_rules.h"
#include "host/native/channel_arguments.h"
#include "host/native/decimal_text.h"
#include "host/native/helper_routing.h"
#include "host/native/native_log.h"
#include "host/native/v2ray_engine.h"
#include "host/platform/debug_output.h"

namespace vesk::host {
namespace {

using channel::MethodResult;

AppRules ReadAppRules(const ChannelArguments& arguments, const std::string& selfExecutable) {
    return NormalizeAppRules(
        {arguments.Text("apps_filter_mode", "allow"), arguments.TextList("selected_apps")},
        selfExecutable);
}

// The service splits its request at the first blank and reads up to the first zero unit, so a
// blank or a control character would let the text change what the service is asked to do.
bool IsSafeRequestWord(const std::string& word) {
    for (unsigned char c : word) {
        if (c <= ' ' || c == 0x7F)
            return false;
    }
    return true;
}

}  // namespace

V2RayChannelHandler::V2RayChannelHandler(V2RayEngine& engine, NativeLog& log, HelperRouting& helper,
                                         std::string selfExecutable)
    : engine_(engine), log_(log), helper_(helper), selfExecutable_(std::move(selfExecutable)) {}

MethodResult V2RayChannelHandler::Handle(const channel::MethodCall& call) {
    ChannelArguments arguments(call.arguments);
    if (call.method == "start")
        return Start(arguments);
    if (call.method == "stop")
        return Stop();
    if (call.method == "isRunning") {
        log_.AppendNativeLog("[v2ray_channel] isRunning called");
        return MethodResult::Success(engine_.IsRunning());
    }
    if (call.method == "status")
        return MethodResult::Success(engine_.IsRunning());
    if (call.method == "tunnelStatus")
        return TunnelStatus();
    if (call.method == "getLastNativeResponse") {
        platform::WriteDebugOutput("[v2ray_channel] getLastNativeResponse called\n");
        return MethodResult::Success(engine_.LastNativeResponse());
    }
    if (call.method == "setAppRules")
        return SetAppRules(arguments);
    if (call.method == "runHelper")
        return RunHelper(arguments);
    return MethodResult::NotImplemented();
}

MethodResult V2RayChannelHandler::Start(const ChannelArguments& arguments) {
    std::string configuration = arguments.Text("config", "");
    configuration = arguments.Text("config_data", configuration);
    AppRules rules = ReadAppRules(arguments, selfExecutable_);

    std::string entry = "startVpnMethod fired\nMode: " + rules.mode + "\n";
    for (const std::string& application : rules.applications)
        entry += "App rule: " + application + "\n";
    log_.AppendNativeLog(entry);

    if (!engine_.Start(configuration, rules))
        return MethodResult::Error("START_FAILED", engine_.LastError());
    return MethodResult::Success(true);
}

MethodResult V2RayChannelHandler::Stop() {
    log_.AppendNativeLog("[v2ray_channel] stop called (before engine stop)");
    engine_.Stop();
    log_.AppendNativeLog("[v2ray_channel] stop returned: true");
    return MethodResult::Success(true);
}

MethodResult V2RayChannelHandler::TunnelStatus() {
    EngineStatus status = engine_.Status();
    // The service knows whether its routing is still in place (it takes it back when it is
    // restarted); without its word, the record of the last "start" tells.
    const std::optional<std::string>& started = helper_.StartedHost();
    bool held = status.routingHeld.value_or(started.has_value());
    channel::EncodableMap map;
    map["running"] = status.running;
    map["routingHeld"] = held;
    map["routingHost"] = held && started ? *started : std::string();
    MethodResult answer = MethodResult::Success();
    answer.value = std::move(map);
    return answer;
}

MethodResult V2RayChannelHandler::SetAppRules(const ChannelArguments& arguments) {
    AppRules rules = ReadAppRules(arguments, selfExecutable_);
    bool applied = engine_.SetAppRules(rules);

    std::string entry = "[v2ray_channel] Effective mode: " + rules.mode + "\n";
    for (const std::string& application : rules.applications)
        entry += "[v2ray_channel] App rule: " + application + "\n";
    log_.AppendNativeLog(entry);

    if (!applied)
        return MethodResult::Error("SET_RULES_FAILED", engine_.LastError());
    return MethodResult::Success(true);
}

MethodResult V2RayChannelHandler::RunHelper(const ChannelArguments& arguments) {
    std::string action = arguments.Text("action", "start");
    std::string serverHost = arguments.Text("serverHost", "");
    if (serverHost.empty())
        return MethodResult::Error("HELPER_FAILED", "Missing serverHost");
    if (!IsSafeRequestWord(serverHost))
        return MethodResult::Error("HELPER_FAILED", "Invalid serverHost");
    if (!IsSafeRequestWord(action))
        return MethodResult::Error("HELPER_FAILED", "Invalid action");

    // A time-out that is unreadable or not positive would bound nothing sensible.
    int32_t timeoutMs =
        ParseLeadingInt32(arguments.Text("timeoutMs", "30000")).value_or(kDefaultHelperTimeoutMs);
    if (timeoutMs <= 0)
        timeoutMs = kDefaultHelperTimeoutMs;
    // The routing must keep out of the tunnel the address the core dials, not whatever the
    // name resolves to by the time the service looks it up.
    if (std::optional<std::string> address = engine_.DialedAddress(serverHost)) {
        log_.AppendNativeLog("[v2ray_channel] " + action + " for " + serverHost + " at " +
                             *address);
        serverHost = *address;
    }
    // Assigned, not passed to Success(): GCC 12 misreads that move of a map as uninitialised.
    MethodResult answer = MethodResult::Success();
    answer.value = helper_.Run(action, serverHost, timeoutMs).ToMap();
    return answer;
}

}  // namespace vesk::host
