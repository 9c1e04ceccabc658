#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "http/request_framer.h"

namespace vesk::backend {

// cpp-httplib with a front that receives every request whole before a worker thread sees it.
//
// cpp-httplib alone gives each open connection a worker thread for as long as it stays open,
// limits a body only when it comes with a Content-Length (a chunked body grows without bound),
// reads every header line before it counts them, and times out each read rather than the
// request. Here one thread waits on all connections at once (epoll) and collects each request
// under the framer's limits and a deadline for the whole request; only a complete request is
// handed to a worker, which runs cpp-httplib's own request handling on the collected bytes and
// writes the answer. A slow or idle client therefore costs a socket and a bounded buffer, not
// a thread, and the number of connections held is capped: when it is reached, the one that has
// waited longest without a complete request makes room.
class FrontServer : public httplib::Server {
public:
    struct Limits {
        RequestFramer::Limits request;
        std::chrono::milliseconds requestDeadline;  // first byte to the last of one request
        std::chrono::milliseconds idleTimeout;      // kept alive between requests
        std::chrono::milliseconds writeTimeout;     // for the whole answer
        std::size_t maxConnections;
        int workers;
        std::size_t maxRequestsPerConnection;
    };

    explicit FrontServer(Limits limits);
    ~FrontServer() override;

    // cpp-httplib listens with a backlog of 5: with many clients connecting at once the kernel
    // drops handshakes and they wait a second or more. Listening again only widens the queue.
    bool widenBacklog();

    struct Connection;

private:
    // Ends the front: connections waiting for a request are closed, answers under way finish.
    void stopFront();
    bool process_and_close_socket(socket_t sock) override;

    void runLoop();
    void adopt(std::unique_ptr<Connection> connection);
    void receive(Connection& connection);
    // Hands the complete request to a worker; the connection leaves the loop until answered.
    void dispatch(std::uint64_t id);
    // Answers the request, and the next ones while they come at once; then hands the
    // connection back to the loop.
    void answerOnWorker(std::unique_ptr<Connection> connection);
    // After an answer: closing (draining first) or waiting for the next request.
    void finishAnswer(Connection& connection);
    // Sends what the socket takes now; false when the connection has failed.
    static bool sendPending(Connection& connection);
    // Reads what has come (0 when nothing); -1 when the client has closed or failed.
    static ssize_t receivePending(Connection& connection);
    // Runs the framer over what has come; answers "100 Continue" where it is asked for.
    static RequestFramer::Outcome frame(Connection& connection);
    static std::string refusal(int status, const std::string& message);
    void refuse(std::uint64_t id, int status, const std::string& message);
    void close(std::uint64_t id);
    void expire();
    void makeRoom();
    void wake();

    const Limits limits_;
    int epoll_ = -1;
    int wakeup_ = -1;
    std::atomic<bool> stopping_{false};
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> waiting_;
    std::mutex incomingMutex_;
    std::deque<std::unique_ptr<Connection>> incoming_;  // new and answered connections
    std::unique_ptr<httplib::ThreadPool> workers_;
    std::thread loop_;
};

}  // namespace vesk::backend
