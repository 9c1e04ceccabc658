/*
 * Writes escaped lines to standard error under one process-wide mutex. logFailure also keeps the
 * last failure and counts its repeats instead of printing them. No timer runs: a pending count is
 * written only by a later logFailure call, either with a different line or with a repeat at least
 * ten seconds after counting began. logLine leaves that count alone.
 */
#include "util/log.h"

#include <chrono>
#include <cstdint>
#include <iostream>
#include <mutex>

namespace vesk::backend {

std::string escapedForLog(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed; without the cast, bytes of UTF-8 letters could be negative and
        // fall under the 0x20 test.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            escaped += "\\x";
            // High half first: a newline, byte 0x0a, becomes \x0a.
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xf];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

namespace {

struct LogState {
    std::mutex mutex;
    std::string lastFailure;
    std::int64_t repeats = 0;
    std::chrono::steady_clock::time_point countingSince;

    // With the lock held.
    void writeRepeats() {
        if (repeats > 0) {
            std::cerr << lastFailure << " … repeated " << repeats << " times" << std::endl;
            repeats = 0;
        }
    }
};

LogState& logState() {
    static LogState state;
    return state;
}

}  // namespace

void logLine(const std::string& line) {
    const std::string escaped = escapedForLog(line);
    auto& state = logState();
    std::lock_guard lock(state.mutex);
    std::cerr << escaped << std::endl;
}

void logFailure(const std::string& line) {
    constexpr auto kSummaryEvery = std::chrono::seconds(10);
    std::string escaped = escapedForLog(line);
    const auto now = std::chrono::steady_clock::now();
    auto& state = logState();
    std::lock_guard lock(state.mutex);
    if (escaped == state.lastFailure) {
        ++state.repeats;
        if (now - state.countingSince >= kSummaryEvery) {
            state.writeRepeats();
            state.countingSince = now;
        }
        return;
    }
    // The summary quotes lastFailure, so it must go out before the new line replaces it.
    state.writeRepeats();
    std::cerr << escaped << std::endl;
    state.lastFailure = std::move(escaped);
    state.countingSince = now;
}

}  // namespace vesk::backend
