#pragma once

#include <httplib.h>
#include <sys/socket.h>

namespace vesk::backend {

// cpp-httplib listens with a backlog of 5 connections. When many clients connect at once (all
// of them coming back after a restart, a load test) the kernel then drops handshakes and those
// clients wait a second or more before they are served. Listening again on the bound socket
// only widens the queue.
class WideBacklogServer : public httplib::Server {
public:
    bool widenBacklog() { return ::listen(svr_sock_.load(), SOMAXCONN) == 0; }
};

}  // namespace vesk::backend
