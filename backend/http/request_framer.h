#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vesk::backend {

// Finds where one HTTP/1.1 request ends in the bytes received so far, without holding more than
// the limits allow: the head (request line and header lines) and the body are bounded however
// the body is sent (Content-Length or chunked). Works on a growing buffer and resumes where it
// stopped, so bytes that trickle in are each looked at once.
class RequestFramer {
public:
    struct Limits {
        std::size_t headBytes;  // request line, header lines and their line ends
        std::size_t headLines;  // header lines, the request line not counted
        std::size_t bodyBytes;  // the body's content, without the chunk framing
    };

    enum class Outcome { NeedMore, Complete, Refused };

    explicit RequestFramer(Limits limits) : limits_(limits) {}

    // Looks at `buffer` (the bytes of this request from its start, perhaps followed by more)
    // from where the last call stopped.
    Outcome advance(const std::string& buffer);

    // Once Complete: the request's length in the buffer.
    std::size_t length() const { return offset_; }
    // Once Refused: the status and message to answer with.
    int refusalStatus() const { return refusalStatus_; }
    const std::string& refusalMessage() const { return refusalMessage_; }
    // The head is complete and asked for "100 Continue" before a body.
    bool awaitsContinue() const { return expectLineLength_ > 0 && phase_ != Phase::Head; }
    // Answers the "100 Continue" here: removes the Expect line from `buffer`, so that the
    // server behind sees a plain request.
    void dropExpectLine(std::string& buffer);

    // Starts over for the next request, whose bytes begin the buffer.
    void reset() { *this = RequestFramer(limits_); }

private:
    enum class Phase { Head, Body, ChunkSize, ChunkData, Trailer, Done };

    Outcome refuse(int status, std::string message);
    // The next whole line from offset_ (its end included); false when it is not all there.
    bool nextLine(const std::string& buffer, std::size_t maxLength, std::string& line,
                  bool& tooLong);
    Outcome headerLine(const std::string& line);
    Outcome headEnded();

    Limits limits_;
    Phase phase_ = Phase::Head;
    std::size_t offset_ = 0;
    std::size_t headLines_ = 0;
    std::size_t trailerBytes_ = 0;
    bool chunked_ = false;
    bool hasLength_ = false;
    std::uint64_t contentLength_ = 0;
    std::uint64_t bodyReceived_ = 0;
    std::uint64_t chunkLeft_ = 0;  // data bytes and the CRLF after them
    std::size_t expectLineOffset_ = 0;
    std::size_t expectLineLength_ = 0;
    int refusalStatus_ = 0;
    std::string refusalMessage_;
};

}  // namespace vesk::backend
