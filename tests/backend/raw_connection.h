#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vesk::testing {

// A plain TCP connection to a loopback port, for requests no HTTP client would send: bodies
// and headers that never end, requests that trickle in. It may come from another loopback
// address (127.0.0.2 and so on) to stand for another client.
class RawConnection {
public:
    explicit RawConnection(int port, const std::string& fromAddress = "127.0.0.1");
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    ~RawConnection();

    bool connected() const { return fd_ >= 0; }
    // False once the server has closed or reset the connection.
    bool send(std::string_view bytes);
    // What has come, waiting up to `limit` for the server to answer and close.
    std::string receive(std::chrono::milliseconds limit);
    // The status of the answer that has come (waiting up to `limit`); none without one.
    std::optional<int> status(std::chrono::milliseconds limit);

private:
    int fd_ = -1;
    std::string received_;
};

}  // namespace vesk::testing
