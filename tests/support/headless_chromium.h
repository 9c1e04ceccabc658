#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace vesk::testing {

// Headless Chromium driven over the DevTools protocol on a pipe (--remote-debugging-pipe:
// commands go in on descriptor 3, answers come out on descriptor 4, each message ends with a
// NUL byte). Every wait is bounded.
class HeadlessChromium {
public:
    // The browser program, or none when it is not installed.
    static std::optional<std::filesystem::path> find();

    explicit HeadlessChromium(const std::filesystem::path& program);
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;
    ~HeadlessChromium();

    // Opens a tab on `url` and attaches to it.
    void open(const std::string& url);
    // Evaluates a JavaScript expression in the tab and answers its value (null when the page
    // is between documents or the expression fails).
    nlohmann::json evaluate(const std::string& expression);
    // Evaluates `expression` until it yields true, or the limit passes; answers whether it did.
    bool waitUntil(const std::string& expression, std::chrono::milliseconds limit);

private:
    nlohmann::json call(const std::string& method, const nlohmann::json& params,
                        bool inTab = false);
    void sendMessage(const std::string& text);
    std::optional<std::string> receiveMessage(std::chrono::steady_clock::time_point deadline);

    TempFolder profile_{"vesk-chromium"};
    std::unique_ptr<ChildProcess> process_;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    std::string received_;
    int nextId_ = 1;
    std::string sessionId_;
};

}  // namespace vesk::testing
