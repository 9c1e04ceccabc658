/*
 * Carries one text request to the privileged service and turns the reply, or the failure, into a
 * HelperResult. RunHelperAction joins the pieces: it encodes the request as UTF-16, has it
 * exchanged, then either reads the reply text or describes the step that failed. No state is kept
 * between calls.
 */
#include "host/native/helper_pipe_client.h"

#include "host/native/decimal_text.h"
#include "host/platform/helper_exchange.h"
#include "host/platform/utf16_text.h"

namespace vesk::host {

std::string DescribeFailedExchange(const platform::HelperExchange& exchange, int32_t timeoutMs) {
    using Step = platform::HelperExchange::Step;
    // A time-out is told by the limit that ran out, other failures by their error number, so the
    // step is looked at separately for each.
    if (exchange.timedOut) {
        std::string after = " timed out after " + std::to_string(timeoutMs) + " ms";
        switch (exchange.failedStep) {
            case Step::Connect:
                return "Connecting to VeskVPNService pipe" + after;
            case Step::Write:
                return "WriteFile to service" + after;
            case Step::Read:
                return "ReadFile from service" + after;
        }
    }
    std::string error = "Error=" + std::to_string(exchange.errorNumber);
    switch (exchange.failedStep) {
        case Step::Connect:
            return "Cannot connect to VeskVPNService pipe. " + error;
        case Step::Write:
            return "WriteFile to service failed. " + error;
        // Leaves the switch for the return at the end, so that the function has a text to return
        // on every path.
        case Step::Read:
            break;
    }
    return "ReadFile from service failed. " + error;
}

channel::EncodableMap HelperResult::ToMap() const {
    return {{"ok", ok}, {"exitCode", exitCode}, {"timedOut", timedOut}, {"message", message}};
}

std::vector<uint8_t> EncodeHelperRequest(const std::string& action, const std::string& serverHost) {
    std::u16string text = platform::Utf8ToUtf16(action + " " + serverHost);
    text += u'\0';
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        // Low byte first, whatever the byte order of the machine: "A" (0x0041) goes out as 41 00.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

HelperResult ReadHelperReply(const std::vector<uint8_t>& reply) {
    std::u16string text;
    // The bound i + 1 keeps both bytes of a unit inside the buffer: of 5 bytes, the units at 0 and
    // 2 are read and the last byte is left.
    for (size_t i = 0; i + 1 < reply.size(); i += 2) {
        char16_t unit = static_cast<char16_t>(reply[i] | (reply[i + 1] << 8));
        if (unit == 0)
            break;
        text += unit;
    }
    HelperResult result;
    // The message is the whole reply text, markers included, and the searches below run on it.
    result.message = platform::Utf16ToUtf8(text);
    result.ok = result.message.find("ok=true") != std::string::npos;
    constexpr std::string_view kExitMarker = "exitCode=";
    size_t marker = result.message.find(kExitMarker);
    if (marker != std::string::npos) {
        size_t begin = marker + kExitMarker.size();
        size_t end = result.message.find(';', begin);
        // In "ok=true;exitCode=12;done" this is "12". The view points into result.message, which
        // must not change while the view is in use. Without a readable number the exit code is -1,
        // the same as when the marker is absent.
        std::string_view number =
            std::string_view(result.message)
                .substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        result.exitCode = ParseLeadingInt32(number).value_or(-1);
    }
    return result;
}

HelperResult RunHelperAction(const std::string& endpoint, const std::string& action,
                             const std::string& serverHost, int32_t timeoutMs) {
    platform::HelperExchange exchange = platform::ExchangeHelperMessage(
        endpoint, EncodeHelperRequest(action, serverHost), std::chrono::milliseconds(timeoutMs));
    if (exchange.replied)
        return ReadHelperReply(exchange.reply);
    // The defaults of ok and exitCode, false and -1, already describe a failure, so just the
    // time-out flag and the message are filled in.
    HelperResult result;
    result.timedOut = exchange.timedOut;
    result.message = DescribeFailedExchange(exchange, timeoutMs);
    return result;
}

}  // namespace vesk::host
