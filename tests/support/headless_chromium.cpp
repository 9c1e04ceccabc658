/*
 * Drives a browser process by exchanging JSON messages over two pipes. call() numbers a command,
 * sends it and reads messages until the answer with that number comes; open(), evaluate() and,
 * through it, waitUntil() are built on that. open() must come before evaluate(), because it sets
 * the sessionId_ that directs a command to the tab. Messages passed over while waiting are
 * dropped, so commands go one at a time.
 */
#include "tests/support/headless_chromium.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vesk::testing {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kCallLimit = std::chrono::seconds(30);

}  // namespace

// The order of folders in PATH decides first; within a folder "chromium" goes before
// "chromium-browser".
std::optional<std::filesystem::path> HeadlessChromium::find() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        for (const char* name : {"chromium", "chromium-browser"}) {
            const auto candidate = std::filesystem::path(folder) / name;
            if (access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

HeadlessChromium::HeadlessChromium(const std::filesystem::path& program) {
    // A browser that dies must not take the test with it through a write on a closed pipe.
    signal(SIGPIPE, SIG_IGN);
    int commands[2];
    int answers[2];
    // Close-on-exec keeps our ends out of the browser. If it inherited the write end of its own
    // command pipe, it would never see end of file there.
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    ChildProcess::Options options;
    // The separate profile folder keeps this browser apart from the user's own profile and from
    // other browsers in use.
    options.arguments = {program.string(),
                         "--headless",
                         "--no-sandbox",
                         "--disable-gpu",
                         "--no-first-run",
                         "--disable-background-networking",
                         "--disable-component-update",
                         "--disable-sync",
                         "--disable-dev-shm-usage",
                         "--user-data-dir=" + profile_.Path(),
                         "--remote-debugging-pipe",
                         "about:blank"};
    options.passDescriptors = {{commands[0], 3}, {answers[1], 4}};
    options.quietStandardError = true;
    process_ = std::make_unique<ChildProcess>(options);
    // With answers[1] still open here, a browser that exits would not show as end of file on the
    // answer pipe.
    close(commands[0]);
    close(answers[1]);
    toBrowser_ = commands[1];
    fromBrowser_ = answers[0];
}

// profile_ is declared before process_ and so destroyed after it: the folder outlives the browser
// that writes to it.
HeadlessChromium::~HeadlessChromium() {
    if (toBrowser_ >= 0) {
        try {
            // Sent without call(), as no answer is needed; the wait below gives the browser five
            // seconds to close in order.
            sendMessage(nlohmann::json{{"id", nextId_++}, {"method", "Browser.close"}}.dump());
        } catch (...) {
            // Stopped below in any case.
        }
        process_->wait(std::chrono::seconds(5));
        close(toBrowser_);
    }
    if (fromBrowser_ >= 0) {
        close(fromBrowser_);
    }
    // ~ChildProcess stops the whole process group if it is still there.
}

void HeadlessChromium::sendMessage(const std::string& text) {
    std::string message = text;
    // The NUL ends the message. It cannot occur inside one, since JSON text writes control
    // characters as escapes.
    message.push_back('\0');
    std::size_t sent = 0;
    while (sent < message.size()) {
        // A write may take only part of the message, hence the loop. With SIGPIPE ignored, a
        // browser that is gone shows up as -1 here.
        const auto count = ::write(toBrowser_, message.data() + sent, message.size() - sent);
        if (count <= 0) {
            throw std::runtime_error("the browser closed its command pipe");
        }
        sent += static_cast<std::size_t>(count);
    }
}

// Answers none when the deadline passes but throws when the pipe is closed, so callers can tell a
// slow browser from a dead one.
std::optional<std::string> HeadlessChromium::receiveMessage(Clock::time_point deadline) {
    while (true) {
        const auto end = received_.find('\0');
        if (end != std::string::npos) {
            std::string message = received_.substr(0, end);
            // One read can bring several messages or a piece of one. With "A", NUL, "B" in the
            // buffer, A is returned and B waits for its own NUL.
            received_.erase(0, end + 1);
            return message;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd entry{fromBrowser_, POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            return std::nullopt;
        }
        char chunk[65536];
        const auto count = ::read(fromBrowser_, chunk, sizeof chunk);
        if (count <= 0) {
            throw std::runtime_error("the browser closed its answer pipe");
        }
        received_.append(chunk, static_cast<std::size_t>(count));
    }
}

nlohmann::json HeadlessChromium::call(const std::string& method, const nlohmann::json& params,
                                      bool inTab) {
    const int id = nextId_++;
    nlohmann::json message{{"id", id}, {"method", method}, {"params", params}};
    if (inTab) {
        // All sessions share the one pipe; without this field the command goes to the browser as a
        // whole.
        message["sessionId"] = sessionId_;
    }
    sendMessage(message.dump());
    const auto deadline = Clock::now() + kCallLimit;
    while (const auto text = receiveMessage(deadline)) {
        // With exceptions off, text that is not JSON gives a discarded value, which is not an
        // object and is skipped.
        const auto answer = nlohmann::json::parse(*text, nullptr, false);
        // Events carry no id and count as -1, which matches no command because ids start at 1.
        if (answer.is_object() && answer.value("id", -1) == id) {
            if (answer.contains("error")) {
                throw std::runtime_error(method + " failed: " + answer["error"].dump());
            }
            return answer["result"];
        }
        // Events and other answers are of no interest here.
    }
    throw std::runtime_error(method + ": no answer from the browser in time");
}

void HeadlessChromium::open(const std::string& url) {
    const auto target = call("Target.createTarget", {{"url", url}});
    const auto attached =
        call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}});
    // A second open() turns later evaluate() calls to the new tab; the earlier tab is not closed.
    sessionId_ = attached["sessionId"];
}

nlohmann::json HeadlessChromium::evaluate(const std::string& expression) {
    const auto result =
        call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}}, true);
    // Only a failing expression gives null. An error answer or a timeout still throws from call().
    if (result.contains("exceptionDetails") || !result.contains("result")) {
        return nullptr;
    }
    // An undefined result comes without "value" and becomes null too.
    return result["result"].value("value", nlohmann::json());
}

bool HeadlessChromium::waitUntil(const std::string& expression, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        try {
            // Only a JSON true counts: an expression yielding 1 or a non-empty string goes on
            // being retried, so it has to be a real comparison or use !!.
            if (evaluate(expression) == true) {
                return true;
            }
        } catch (const std::runtime_error&) {
            // The tab may be between two documents; try again.
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace vesk::testing
