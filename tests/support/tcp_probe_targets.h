#pragma once

#include <memory>
#include <vector>

#include <QTcpServer>

namespace vesk::testing {

// Ports on 127.0.0.1 that meet a TCP connection attempt in the three ways a latency probe tells
// apart. Nothing leaves the machine.

// Completes every handshake and closes the accepted connections at once (event loop needed).
class ListeningPort {
public:
    ListeningPort();
    int port() const;

private:
    QTcpServer server_;
};

// Bound but not listening: every attempt is refused at once.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

// Listening with its accept queue full and never accepting: the kernel drops every further
// connection request, so an attempt neither completes nor fails until the client gives up.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    // Hold the one place in the accept queue.
    std::vector<int> fillers_;
};

}  // namespace vesk::testing
