#include "tests/support/tcp_probe_targets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

#include <QTcpSocket>

namespace vesk::testing {
namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + " failed");
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A TCP socket bound to a free loopback port; answers the socket and the port.
std::pair<int, int> boundSocket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        fail("socket");
    sockaddr_in address = loopback(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        fail("bind");
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        fail("getsockname");
    return {fd, ntohs(address.sin_port)};
}

// How many connections wait in the accept queue of a listening socket (Linux reports it as
// "unacked" for listeners).
unsigned acceptQueueLength(int listener) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        fail("getsockopt(TCP_INFO)");
    return info.tcpi_unacked;
}

}  // namespace

ListeningPort::ListeningPort() {
    if (!server_.listen(QHostAddress::LocalHost))
        fail("listen");
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* connection = server_.nextPendingConnection()) {
            connection->abort();
            connection->deleteLater();
        }
    });
}

int ListeningPort::port() const {
    return server_.serverPort();
}

RefusingPort::RefusingPort() {
    std::tie(socket_, port_) = boundSocket();
}

RefusingPort::~RefusingPort() {
    ::close(socket_);
}

SilentPort::SilentPort() {
    std::tie(listener_, port_) = boundSocket();
    // A backlog of 0 leaves room for one waiting connection; the filler takes it.
    if (::listen(listener_, 0) != 0)
        fail("listen");
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    fillers_.push_back(filler);
    const sockaddr_in address = loopback(port_);
    if (::connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        fail("connect");
    // The server side of the handshake may finish a moment after the client side.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (acceptQueueLength(listener_) < 1) {
        if (std::chrono::steady_clock::now() > deadline)
            fail("filling the accept queue");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

SilentPort::~SilentPort() {
    for (const int filler : fillers_)
        ::close(filler);
    ::close(listener_);
}

}  // namespace vesk::testing
