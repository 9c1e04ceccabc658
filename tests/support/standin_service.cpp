// Stand-in for the privileged service in tests.
//
//   standin_service <endpoint> <record file> <ready file> <reply>...
//
// Listens on <endpoint> (a Unix socket path, or a pipe name on Windows), creates <ready file>
// once clients can connect, and serves one connection at a time: it reads one request,
// appends its bytes in hex as one line to <record file>, and answers with the next scripted
// reply (the last one repeats):
//   text:<t>         <t> as UTF-16LE with a terminating zero unit
//   hex:<bytes>      exactly these bytes
//   slow:<ms>:<t>    like text:, after <ms> milliseconds
//   oversize         9000 bytes of text, longer than a reply may be
//   empty            a message of no bytes
//   none             no reply: the connection is closed
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/platform/file_access.h"
#include "host/platform/utf16_text.h"
#include "tests/support/program_arguments.h"
#include "tests/support/service_listener.h"

namespace {

std::vector<uint8_t> Utf16Message(const std::string& text) {
    std::u16string units = vesk::platform::Utf8ToUtf16(text);
    units += u'\0';
    std::vector<uint8_t> bytes;
    for (char16_t unit : units) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

void Answer(vesk::testing::ServiceListener& listener, const std::string& reply) {
    auto startsWith = [&](const char* prefix) { return reply.rfind(prefix, 0) == 0; };
    if (startsWith("text:")) {
        listener.Send(Utf16Message(reply.substr(5)));
    } else if (startsWith("hex:")) {
        listener.Send(FromHex(reply.substr(4)));
    } else if (startsWith("slow:")) {
        size_t colon = reply.find(':', 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(reply.substr(5))));
        listener.Send(Utf16Message(reply.substr(colon + 1)));
    } else if (reply == "oversize") {
        listener.Send(Utf16Message(std::string(4499, 'x')));
    } else if (reply == "empty") {
        listener.Send({});
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments = vesk::testing::ProgramArguments(argc, argv);
    if (arguments.size() < 4)
        return 64;
    const std::string& recordFile = arguments[1];
    std::vector<std::string> replies(arguments.begin() + 3, arguments.end());

    vesk::testing::ServiceListener listener(arguments[0]);
    if (!listener.Listen())
        return 1;
    vesk::platform::WriteWholeFile(arguments[2], "ready");
    for (size_t served = 0;; ++served) {
        if (!listener.Accept())
            return 1;
        std::optional<std::vector<uint8_t>> request = listener.Receive();
        vesk::platform::AppendToFile(recordFile, (request ? ToHex(*request) : "-") + "\n");
        Answer(listener, replies[std::min(served, replies.size() - 1)]);
        listener.Disconnect();
    }
}
