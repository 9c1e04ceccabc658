/*
 * Talks to a server over a bare IPv4 socket, sending the caller's bytes as they are. The
 * constructor binds and connects; a failure leaves fd_ at -1, so connected() is to be asked before
 * anything is sent. What receive() and status() read gathers in received_, so either can follow
 * the other without losing bytes, and both stop at a deadline.
 */
#include "tests/backend/raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vesk::testing {

RawConnection::RawConnection(int port, const std::string& fromAddress) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    // The port stays zero, so the system picks a free one when bind fixes the source address.
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, fromAddress.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool RawConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end the
        // test process. A call may take only part of the bytes, hence the loop.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string RawConnection::receive(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char chunk[4096];
    for (;;) {
        // Worked out anew each round, so a server that trickles bytes cannot stretch the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{fd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        const ssize_t count = ::recv(fd_, chunk, sizeof chunk, 0);
        if (count <= 0) {
            break;
        }
        received_.append(chunk, static_cast<std::size_t>(count));
    }
    return received_;
}

std::optional<int> RawConnection::status(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (received_.find("\r\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        char chunk[4096];
        pollfd entry{fd_, POLLIN, 0};
        // Short waits, so a passed deadline is noticed within about 50 ms.
        if (::poll(&entry, 1, 50) > 0) {
            const ssize_t count = ::recv(fd_, chunk, sizeof chunk, 0);
            if (count <= 0) {
                break;
            }
            received_.append(chunk, static_cast<std::size_t>(count));
        }
    }
    constexpr std::string_view kPrefix = "HTTP/1.1 ";
    // Nine characters of prefix and three digits: "HTTP/1.1 413" is the shortest text that yields
    // a status, here 413.
    if (received_.size() < kPrefix.size() + 3 || received_.rfind(kPrefix, 0) != 0) {
        return std::nullopt;
    }
    return std::stoi(received_.substr(kPrefix.size(), 3));
}

}  // namespace vesk::testing
