/*
 * Finds where one HTTP request ends in a buffer that grows between calls, and enforces the size
 * limits on the way. advance() is a state machine: the head leads either to a body of known length
 * or to chunks and a trailer, and then to Done. offset_ marks what has been consumed, so each call
 * resumes there; the caller must pass the same buffer with bytes only appended, and remove the
 * Expect line only through dropExpectLine(). A refusal leaves its status and message in the
 * members.
 */
#include "http/request_framer.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vesk::backend {

namespace {

// Covers the whole line, with any chunk extension and the line ending.
constexpr std::size_t kMaxChunkSizeLine = 1024;

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

const char* const kHeadTooLarge = "The request headers are too large.";
const char* const kBodyTooLarge = "The request body is too large.";
const char* const kMalformed = "The request is malformed.";

}  // namespace

RequestFramer::Outcome RequestFramer::refuse(int status, std::string message) {
    refusalStatus_ = status;
    refusalMessage_ = std::move(message);
    return Outcome::Refused;
}

// Takes one line, newline included. On false nothing is consumed, and tooLong tells a line over
// the limit from one still arriving. An unfinished line counts as well: with a limit of 10, 11
// bytes without a newline are already too long.
bool RequestFramer::nextLine(const std::string& buffer, std::size_t maxLength, std::string& line,
                             bool& tooLong) {
    const auto end = buffer.find('\n', offset_);
    const std::size_t available = (end == std::string::npos ? buffer.size() : end + 1) - offset_;
    tooLong = available > maxLength;
    if (end == std::string::npos || tooLong) {
        return false;
    }
    line.assign(buffer, offset_, available);
    offset_ += available;
    return true;
}

// NeedMore here means only that the line raises no objection; the caller goes on with the next
// one.
RequestFramer::Outcome RequestFramer::headerLine(const std::string& line) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) {
        return Outcome::NeedMore;  // not a header; the server behind refuses the request
    }
    const auto name = lowerCase(trimmed(std::string_view(line).substr(0, colon)));
    const auto value = trimmed(std::string_view(line).substr(colon + 1));
    if (name == "content-length") {
        std::uint64_t length = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), length);
        // The whole value must be digits, so "+5" and "5, 5" are refused. A repeated header is
        // accepted only with the same length, since two lengths would give two different ends.
        if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
            (hasLength_ && length != contentLength_)) {
            return refuse(400, kMalformed);
        }
        hasLength_ = true;
        contentLength_ = length;
    } else if (name == "transfer-encoding") {
        // Only chunk framing is understood here, so a list such as "gzip, chunked" is refused.
        chunked_ = lowerCase(value) == "chunked";
        if (!chunked_) {
            return refuse(400, kMalformed);
        }
    } else if (name == "expect" && lowerCase(value) == "100-continue") {
        // nextLine() has already moved past the line, so its start lies behind offset_: a 22-byte
        // line that ends at 80 starts at 58.
        expectLineOffset_ = offset_ - line.size();
        expectLineLength_ = line.size();
    }
    return Outcome::NeedMore;
}

RequestFramer::Outcome RequestFramer::headEnded() {
    // The two headers describe the end of the body in different ways, so having both is refused
    // rather than one chosen.
    if (chunked_ && hasLength_) {
        return refuse(400, kMalformed);
    }
    if (chunked_) {
        phase_ = Phase::ChunkSize;
        return Outcome::NeedMore;
    }
    // Decided on the declared length, before the body has to arrive.
    if (contentLength_ > limits_.bodyBytes) {
        return refuse(413, kBodyTooLarge);
    }
    // Nothing to wait for without a body.
    if (contentLength_ == 0) {
        expectLineLength_ = 0;
    }
    phase_ = Phase::Body;
    return Outcome::NeedMore;
}

RequestFramer::Outcome RequestFramer::advance(const std::string& buffer) {
    std::string line;
    bool tooLong = false;
    // Chunk framing around a small body can be many times its size: all of it is bounded.
    const std::size_t rawLimit = limits_.headBytes * 2 + limits_.bodyBytes * 2;
    for (;;) {
        // Sending one byte per chunk costs six raw bytes for each body byte (size digit, CRLF,
        // data, CRLF), which the count of body bytes alone would not show.
        if (offset_ > rawLimit) {
            return refuse(413, kBodyTooLarge);
        }
        switch (phase_) {
            case Phase::Head: {
                // The lines share one budget: with headBytes at 8192 and 8000 consumed, the next
                // line may take 192. The min() keeps the unsigned subtraction from wrapping.
                if (!nextLine(buffer, limits_.headBytes - std::min(offset_, limits_.headBytes),
                              line, tooLong)) {
                    return tooLong ? refuse(431, kHeadTooLarge) : Outcome::NeedMore;
                }
                // offset_ equals the line's size only for the first line, so a blank line at the
                // very start does not end the head.
                if (trimmed(line).empty() && offset_ > line.size()) {
                    if (headEnded() == Outcome::Refused) {
                        return Outcome::Refused;
                    }
                    // Leaves the switch, not the loop: bytes of the body already in the buffer are
                    // handled in the same call.
                    break;
                }
                // The request line is not a header line.
                if (offset_ > line.size() && ++headLines_ > limits_.headLines) {
                    return refuse(431, kHeadTooLarge);
                }
                if (offset_ > line.size() && headerLine(line) == Outcome::Refused) {
                    return Outcome::Refused;
                }
                break;
            }
            case Phase::Body: {
                // The target stays the same across calls. With a head of 80 bytes and a length of
                // 100 it is 180; after 40 body bytes it is 120 + 60, again 180.
                const std::uint64_t wanted = offset_ + (contentLength_ - bodyReceived_);
                if (buffer.size() < wanted) {
                    bodyReceived_ += buffer.size() - offset_;
                    offset_ = buffer.size();
                    return Outcome::NeedMore;
                }
                // Stops at the end of the body, not of the buffer; what follows is not part of
                // this request.
                offset_ = static_cast<std::size_t>(wanted);
                phase_ = Phase::Done;
                break;
            }
            case Phase::ChunkSize: {
                if (!nextLine(buffer, kMaxChunkSizeLine, line, tooLong)) {
                    return tooLong ? refuse(400, kMalformed) : Outcome::NeedMore;
                }
                const auto digits = trimmed(std::string_view(line).substr(0, line.find(';')));
                std::uint64_t size = 0;
                // Hexadecimal without a prefix: "1A" is 26, while "0x1A" stops at the x and is
                // refused.
                const auto [end, error] =
                    std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
                if (digits.empty() || error != std::errc() ||
                    end != digits.data() + digits.size()) {
                    return refuse(400, kMalformed);
                }
                // Written as a subtraction because adding a huge size to bodyReceived_ could wrap.
                // This check keeps bodyReceived_ within the limit, so the difference cannot.
                if (size > limits_.bodyBytes - bodyReceived_) {
                    return refuse(413, kBodyTooLarge);
                }
                bodyReceived_ += size;
                // The extra two are the CRLF that follows the chunk's data. A size of zero marks
                // the last chunk, which has no data, so the trailer comes next.
                chunkLeft_ = size + 2;
                phase_ = size == 0 ? Phase::Trailer : Phase::ChunkData;
                break;
            }
            case Phase::ChunkData: {
                // Chunk data may arrive in pieces; chunkLeft_ carries the remainder over to the
                // next call.
                const std::uint64_t available = buffer.size() - offset_;
                const std::uint64_t taken = std::min(available, chunkLeft_);
                offset_ += static_cast<std::size_t>(taken);
                chunkLeft_ -= taken;
                if (chunkLeft_ > 0) {
                    return Outcome::NeedMore;
                }
                phase_ = Phase::ChunkSize;
                break;
            }
            case Phase::Trailer: {
                // The trailer has a budget of its own, as large as the head's. Its lines are
                // counted and skipped, not read as headers.
                const std::size_t room =
                    limits_.headBytes - std::min(trailerBytes_, limits_.headBytes);
                if (!nextLine(buffer, room, line, tooLong)) {
                    return tooLong ? refuse(431, kHeadTooLarge) : Outcome::NeedMore;
                }
                trailerBytes_ += line.size();
                if (trimmed(line).empty()) {
                    phase_ = Phase::Done;
                }
                break;
            }
            case Phase::Done:
                return Outcome::Complete;
        }
    }
}

// The bytes behind the line move forward, so offset_ must go back by the same amount or framing
// would resume too late. Setting the length to zero makes a repeated call remove nothing.
void RequestFramer::dropExpectLine(std::string& buffer) {
    buffer.erase(expectLineOffset_, expectLineLength_);
    offset_ -= expectLineLength_;
    expectLineLength_ = 0;
}

}  // namespace vesk::backend
