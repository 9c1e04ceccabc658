/*
 * Serves one client at a time over a Unix socket that keeps message boundaries, so one recv takes
 * one whole message. Listen comes first, then Accept, Receive and Send. Disconnect goes before the
 * next Accept, which overwrites the client descriptor.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/service_listener.h"

namespace vesk::testing {

ServiceListener::ServiceListener(std::string endpoint) : endpoint_(std::move(endpoint)) {}

ServiceListener::~ServiceListener() {
    Disconnect();
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(endpoint_.c_str());
    }
}

bool ServiceListener::Listen() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Leaves room for a closing zero byte: with Linux's 108-byte sun_path, 107 bytes fit and 108
    // are refused.
    if (endpoint_.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, endpoint_.data(), endpoint_.size());
    listener_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    ::unlink(endpoint_.c_str());
    // bind fails if the path exists, hence the unlink before it.
    return listener_ >= 0 &&
           ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
           ::listen(listener_, 8) == 0;
}

bool ServiceListener::Accept() {
    client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return client_ >= 0;
}

std::optional<std::vector<uint8_t>> ServiceListener::Receive() {
    std::vector<uint8_t> message(65536);
    ssize_t received = ::recv(client_, message.data(), message.size(), 0);
    if (received <= 0)
        return std::nullopt;
    message.resize(static_cast<size_t>(received));
    return message;
}

bool ServiceListener::Send(const std::vector<uint8_t>& message) {
    // MSG_NOSIGNAL turns a vanished client into a failed send, not a fatal SIGPIPE.
    return ::send(client_, message.data(), message.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(message.size());
}

void ServiceListener::Disconnect() {
    if (client_ >= 0)
        ::close(client_);
    client_ = -1;
}

}  // namespace vesk::testing
