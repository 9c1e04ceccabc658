#include "service/helper_protocol.h"

namespace vesk::service {
namespace {

constexpr size_t kHostLimit = 253;

bool IsHostCharacter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u'-' || unit == u'_' ||
           unit == u':';
}

}  // namespace

std::variant<HelperRequest, std::string> ParseHelperRequest(const std::vector<uint8_t>& message) {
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
    return HelperRequest{std::string(action.begin(), action.end()),
                         std::string(host.begin(), host.end())};
}

std::vector<uint8_t> EncodeHelperReply(const HelperReply& reply) {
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
