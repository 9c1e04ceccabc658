#include "service/helper_protocol.h"

#include "service/core_config_check.h"

#include <nlohmann/json.hpp>

namespace vesk::service {
namespace {

using nlohmann::json;

constexpr size_t kHostLimit = 253;
constexpr int kNestingLimit = 64;

bool IsHostCharacter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u'-' || unit == u'_' ||
           unit == u':';
}

std::variant<HelperRequest, std::string> ParseTextRequest(const std::vector<uint8_t>& message) {
    if (message.size() > kRequestLimit)
        return std::string("request too long");
    if (message.size() < 2 || message.size() % 2 != 0)
        return std::string("request is not UTF-16 text");
    std::u16string text;
    for (size_t i = 0; i < message.size(); i += 2)
        text += static_cast<char16_t>(message[i] | (message[i + 1] << 8));
    if (text.back() != u'\0')
        return std::string("request without its terminating zero");
    text.pop_back();
    if (text.find(u'\0') != std::u16string::npos)
        return std::string("request with a zero inside");

    size_t blank = text.find(u' ');
    if (blank == std::u16string::npos)
        return std::string("request without a host");
    std::u16string action = text.substr(0, blank);
    std::u16string host = text.substr(blank + 1);
    if (action != u"start" && action != u"stop")
        return std::string("unknown action");
    if (host.empty())
        return std::string("empty host");
    if (host.size() > kHostLimit)
        return std::string("host too long");
    for (char16_t unit : host) {
        if (!IsHostCharacter(unit))
            return std::string("host with characters a host name cannot hold");
    }
    if (host.front() == u'-' || host.front() == u'.')
        return std::string("host with characters a host name cannot hold");
    return HelperRequest{
        1, std::string(action.begin(), action.end()), std::string(host.begin(), host.end()), {}};
}

std::variant<HelperRequest, std::string> ParseVersionedRequest(
    const std::vector<uint8_t>& message) {
    if (message.size() > kVersionedRequestLimit)
        return std::string("request too long");
    // The depth is checked while parsing, before a deep value is built.
    json document = json::parse(
        message.begin(), message.end(),
        [](int depth, json::parse_event_t, json&) {
            if (depth > kNestingLimit)
                throw std::length_error("nested too deep");
            return true;
        },
        false);
    if (!document.is_object())
        return std::string("request is not a JSON object");
    auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() ||
        version->get<int64_t>() != kProtocolVersion)
        return std::string("unsupported protocol version");
    auto action = document.find("action");
    if (action == document.end() || !action->is_string())
        return std::string("request without an action");
    HelperRequest request{kProtocolVersion, action->get<std::string>(), {}, {}};
    if (request.action == "coreStop" || request.action == "coreStatus")
        return request;
    if (request.action != "coreStart")
        return std::string("unknown action");
    auto config = document.find("config");
    if (config == document.end() || !config->is_object())
        return std::string("the core configuration is not a JSON object");
    if (std::optional<std::string> refusal = CoreConfigRefusal(*config))
        return *refusal;
    auto runAsCaller = document.find("runAsCaller");
    if (runAsCaller != document.end() && !runAsCaller->is_boolean())
        return std::string("runAsCaller is not true or false");
    request.runAsCaller = runAsCaller != document.end() && runAsCaller->get<bool>();
    request.coreConfig = config->dump();
    if (request.coreConfig.size() > kCoreConfigLimit)
        return std::string("the core configuration is too large");
    return request;
}

}  // namespace

std::variant<HelperRequest, std::string> ParseHelperRequest(const std::vector<uint8_t>& message,
                                                            int& version) {
    version = !message.empty() && message.front() == '{' ? kProtocolVersion : 1;
    if (version == 1)
        return ParseTextRequest(message);
    try {
        return ParseVersionedRequest(message);
    } catch (const std::exception&) {
        // The parser's own errors (malformed text, invalid UTF-8) and the depth limit.
        return std::string("request is not valid JSON or is nested too deep");
    }
}

std::vector<uint8_t> EncodeHelperReply(const HelperReply& reply, int version) {
    if (version == kProtocolVersion) {
        json document = {{"version", kProtocolVersion},
                         {"ok", reply.exitCode == kDone},
                         {"exitCode", reply.exitCode},
                         {"message", reply.message}};
        if (reply.coreRunning)
            document["running"] = *reply.coreRunning;
        if (reply.coreOwnedByCaller)
            document["ownedByCaller"] = *reply.coreOwnedByCaller;
        if (reply.coreExitCode)
            document["coreExitCode"] = *reply.coreExitCode;
        if (reply.routingHeld)
            document["routingHeld"] = *reply.routingHeld;
        std::string text = document.dump(-1, ' ', false, json::error_handler_t::replace);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    std::string text = std::string("ok=") + (reply.exitCode == kDone ? "true" : "false") +
                       ";exitCode=" + std::to_string(reply.exitCode) + ";message=" + reply.message;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2 + 2);
    for (char c : text) {
        bytes.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<uint8_t>(c) : '?');
        bytes.push_back(0);
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

}  // namespace vesk::service
