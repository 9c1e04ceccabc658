/*
 * Puts an epoll loop in front of cpp-httplib, so that a connection waiting for bytes does not tie
 * up a worker for more than a moment. An accepted socket enters incoming_, is adopted by the loop
 * into waiting_, and collects input there until the framer reports a whole request. A worker then
 * runs cpp-httplib on it, sends the answer and returns the connection through incoming_. A
 * connection belongs to the loop or to one worker, not to both, so only incoming_ needs the mutex;
 * waiting_ is the loop thread's own until stopFront() has joined it.
 */
#include "http/front_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/json.h"

namespace vesk::backend {

namespace {

using Clock = std::chrono::steady_clock;

// adopt() also reads id 0 as "not numbered yet", so no adopted connection may have it.
constexpr std::uint64_t kWakeupId = 0;
constexpr std::size_t kReadChunk = 16 * 1024;
// Bounds each epoll_wait, so time limits take effect up to about this much late.
constexpr auto kLoopTick = std::chrono::milliseconds(100);
// After a refusal the client may still be sending: reading on for a moment lets it finish and
// read the answer instead of getting a reset. A client that sends on regardless is cut off.
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr std::size_t kLingerBytes = 1024 * 1024;
// How long a worker that has just answered waits for the client's next request before it
// hands the connection back to the loop: a busy client's next request is usually on its way.
constexpr auto kNextRequestWait = std::chrono::milliseconds(2);

// Only for refusals written here; answers from cpp-httplib bring their own status line.
const char* reasonPhrase(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Error";
    }
}

// For another address family the text becomes empty and the port stays as it was.
void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}  // namespace

// Owns its socket: destroying the object closes it, so erasing it from waiting_ or dropping its
// unique_ptr is what ends a connection.
struct FrontServer::Connection {
    enum class State {
        Reading,   // waiting for (the rest of) a request
        Writing,   // sending an answer
        Draining,  // answered and closing: reading on and dropping what comes
    };

    Connection(int fd, RequestFramer::Limits limits) : fd(fd), framer(limits) {}
    ~Connection() { ::close(fd); }

    int fd;
    // Given by adopt() and kept across trips to a worker. Epoll events carry this id and not a
    // pointer, so an event for a connection closed meanwhile just finds nothing.
    std::uint64_t id = 0;
    std::string remoteIp;
    int remotePort = 0;
    std::string localIp;
    int localPort = 0;
    State state = State::Reading;
    // Since when the current state's time limit runs: idle, receiving a request, writing.
    Clock::time_point since = Clock::now();
    // Chooses the limit in expire(): requestDeadline when set, idleTimeout when not.
    bool receiving = false;  // some bytes of the next request have come
    std::string input;       // the current request's bytes onward
    RequestFramer framer;
    std::string output;
    // How much of output has been sent; back to 0 once all of it is out.
    std::size_t written = 0;
    // Bytes thrown away while Draining, bounded by kLingerBytes.
    std::size_t drained = 0;
    // Once output is sent, the connection drains and closes instead of reading on.
    bool closeAfterWrite = false;
    std::size_t served = 0;
};

namespace {

// One collected request as cpp-httplib's request handling reads it; the answer it writes is
// kept for the loop to send.
class CollectedRequest : public httplib::Stream {
public:
    CollectedRequest(FrontServer::Connection& connection, std::size_t length)
        : connection_(connection), length_(length) {}

    bool is_readable() const override { return position_ < length_; }
    bool is_writable() const override { return true; }
    // Stops at length_, not at the end of the buffer: with a request of 300 bytes and 500 in
    // input, the last 200 belong to the next request and stay untouched. At the end it answers 0,
    // as a closed stream would.
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t count = std::min(size, length_ - position_);
        std::memcpy(ptr, connection_.input.data() + position_, count);
        position_ += count;
        return static_cast<ssize_t>(count);
    }
    // Only appends, so it neither blocks nor fails on a slow client; sendPending() does the real
    // sending.
    ssize_t write(const char* ptr, size_t size) override {
        connection_.output.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = connection_.remoteIp;
        port = connection_.remotePort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = connection_.localIp;
        port = connection_.localPort;
    }
    socket_t socket() const override { return connection_.fd; }

private:
    FrontServer::Connection& connection_;
    std::size_t length_;
    std::size_t position_ = 0;
};

}  // namespace

FrontServer::FrontServer(Limits limits)
    : limits_(limits),
      epoll_(::epoll_create1(EPOLL_CLOEXEC)),
      wakeup_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      workers_(std::make_unique<httplib::ThreadPool>(static_cast<std::size_t>(limits.workers))) {
    if (epoll_ < 0 || wakeup_ < 0) {
        throw std::runtime_error("cannot set up the connection loop");
    }
    // Watching the eventfd lets another thread end the loop's epoll_wait at once through wake().
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kWakeupId;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeup_, &event);
    // Accepting only hands the socket over, which two threads do at any rate.
    new_task_queue = [] { return new httplib::ThreadPool(2); };
    // Started last, because the loop uses the descriptors and members set up above right away.
    loop_ = std::thread([this] { runLoop(); });
}

// The loop and the workers use both descriptors, so they must have ended before these are closed.
FrontServer::~FrontServer() {
    stopFront();
    ::close(wakeup_);
    ::close(epoll_);
}

// Needs a bound socket: listen() on one that listens already just sets the new backlog.
bool FrontServer::widenBacklog() {
    return ::listen(svr_sock_.load(), SOMAXCONN) == 0;
}

void FrontServer::stopFront() {
    // Makes a second call do nothing; joining the loop twice would throw.
    if (stopping_.exchange(true)) {
        return;
    }
    wake();
    // The order matters. Once the loop is joined, nothing is dispatched any more; shutting down
    // the workers lets running answers end, and those may still push to incoming_, so that queue
    // is emptied last.
    loop_.join();
    workers_->shutdown();
    waiting_.clear();
    std::lock_guard lock(incomingMutex_);
    incoming_.clear();
}

void FrontServer::wake() {
    // An eventfd takes exactly eight bytes. Several wake-ups before the loop reads add up in one
    // counter, and a write fails only when the counter is full, when a wake-up is pending anyway.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(wakeup_, &one, sizeof one);
}

// Receives accepted sockets from cpp-httplib and queues them for the loop instead of serving them
// on the accepting thread. The Connection owns the socket from the first line, so the early return
// closes it too. The socket is made non-blocking because one stalled send or recv would hold up
// every connection in the loop.
bool FrontServer::process_and_close_socket(socket_t sock) {
    auto connection = std::make_unique<Connection>(sock, limits_.request);
    if (stopping_) {
        return false;
    }
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        addressOf(address, connection->remoteIp, connection->remotePort);
    }
    // getpeername has overwritten size with the length it used.
    size = sizeof address;
    if (::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        addressOf(address, connection->localIp, connection->localPort);
    }
    {
        std::lock_guard lock(incomingMutex_);
        incoming_.push_back(std::move(connection));
    }
    wake();
    return true;
}

void FrontServer::runLoop() {
    epoll_event events[256];
    auto lastExpiry = Clock::now();
    while (!stopping_) {
        const int count = ::epoll_wait(epoll_, events, 256, static_cast<int>(kLoopTick.count()));
        for (int i = 0; i < count; ++i) {
            const std::uint64_t id = events[i].data.u64;
            if (id == kWakeupId) {
                // The counter is reset before the queue is taken: a connection pushed after the
                // swap raises it again and so is not left behind.
                std::uint64_t ignored = 0;
                [[maybe_unused]] const auto read = ::read(wakeup_, &ignored, sizeof ignored);
                std::deque<std::unique_ptr<Connection>> arrived;
                {
                    std::lock_guard lock(incomingMutex_);
                    // Taking the whole queue at once keeps the lock short; adopt() runs without
                    // it.
                    arrived.swap(incoming_);
                }
                for (auto& connection : arrived) {
                    adopt(std::move(connection));
                }
                continue;
            }
            // An earlier event of the same batch may have closed this connection, for example when
            // a new arrival needed room.
            const auto it = waiting_.find(id);
            if (it != waiting_.end()) {
                receive(*it->second);
            }
        }
        // Time limits are looked at once per tick, not after every event.
        if (Clock::now() - lastExpiry >= kLoopTick) {
            lastExpiry = Clock::now();
            expire();
        }
    }
}

// Takes both new connections and those a worker hands back. Only a new one, with id 0, can push
// another out; a returned one keeps its id. What it still holds decides how it goes on: unsent
// output, a pending close, or reading.
void FrontServer::adopt(std::unique_ptr<Connection> connection) {
    if (connection->id == 0) {
        if (waiting_.size() >= limits_.maxConnections) {
            makeRoom();
        }
        connection->id = nextId_++;
    }
    auto& adopted = *connection;
    adopted.since = Clock::now();
    epoll_event event{};
    event.data.u64 = adopted.id;
    event.events = EPOLLIN;
    if (!adopted.output.empty()) {
        adopted.state = Connection::State::Writing;
        event.events = EPOLLOUT;
    } else if (adopted.closeAfterWrite) {
        finishAnswer(adopted);
    } else {
        // A worker handing a connection back has framed what it holds already.
        adopted.state = Connection::State::Reading;
        // Bytes left over are the start of a request, so the request deadline applies and not the
        // idle limit.
        adopted.receiving = !adopted.input.empty();
    }
    // If epoll refuses the socket, the connection is not stored and closes as it goes out of
    // scope.
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, adopted.fd, &event) == 0) {
        waiting_.emplace(adopted.id, std::move(connection));
    }
}

// Called when output is fully sent. For a closing connection only the sending side is shut, so the
// client sees the end of the answer while its remaining bytes can still be read.
void FrontServer::finishAnswer(Connection& connection) {
    connection.since = Clock::now();
    if (connection.closeAfterWrite) {
        ::shutdown(connection.fd, SHUT_WR);
        connection.state = Connection::State::Draining;
        return;
    }
    connection.state = Connection::State::Reading;
    connection.receiving = !connection.input.empty();
}

// Handles one epoll event: sends more of an answer, drops input while draining, or collects
// request bytes and acts on what the framer says. close() and dispatch() take the connection out
// of waiting_, so it must not be used after them.
void FrontServer::receive(Connection& connection) {
    const std::uint64_t id = connection.id;
    if (connection.state == Connection::State::Writing) {
        if (!sendPending(connection)) {
            close(id);
            return;
        }
        // The socket's buffer is full; the next EPOLLOUT continues from written.
        if (!connection.output.empty()) {
            return;
        }
        epoll_event event{};
        event.data.u64 = id;
        event.events = EPOLLIN;
        ::epoll_ctl(epoll_, EPOLL_CTL_MOD, connection.fd, &event);
        finishAnswer(connection);
        // Bytes of a next request may have been read along with the last one. No further event
        // would announce them, so they go straight on to framing.
        if (!connection.receiving) {
            return;
        }
    } else {
        const auto received = receivePending(connection);
        if (received < 0) {
            close(id);
            return;
        }
        if (connection.state == Connection::State::Draining) {
            connection.input.clear();
            connection.drained += static_cast<std::size_t>(received);
            if (connection.drained > kLingerBytes) {
                close(id);
            }
            return;
        }
        if (received == 0) {
            return;
        }
        // The deadline runs from the first byte and later bytes do not extend it, so sending a
        // byte now and then does not keep a request open.
        if (!connection.receiving) {
            connection.receiving = true;
            connection.since = Clock::now();
        }
    }

    const auto outcome = frame(connection);
    if (outcome == RequestFramer::Outcome::Refused) {
        refuse(id, connection.framer.refusalStatus(), connection.framer.refusalMessage());
    } else if (outcome == RequestFramer::Outcome::Complete) {
        dispatch(id);
    }
}

// The connection leaves epoll and waiting_ before the worker gets it; otherwise the loop could
// read from it or expire it during the answer.
void FrontServer::dispatch(std::uint64_t id) {
    auto it = waiting_.find(id);
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second->fd, nullptr);
    // The job is a std::function, which must be copyable and so cannot capture a unique_ptr. The
    // worker wraps the raw pointer again as its first step.
    Connection* connection = it->second.release();
    waiting_.erase(it);
    workers_->enqueue(
        [this, connection] { answerOnWorker(std::unique_ptr<Connection>(connection)); });
}

// Entered with a complete request framed in the connection. Answers it and any that follow at
// once, then queues the connection for the loop, which does all longer waiting.
void FrontServer::answerOnWorker(std::unique_ptr<Connection> connection) {
    auto& answered = *connection;
    for (;;) {
        const std::size_t length = answered.framer.length();
        CollectedRequest request(answered, length);
        // The request that reaches the limit is still answered: with a limit of 10000, the 10000th
        // answer closes the connection.
        const bool closeConnection =
            ++answered.served >= limits_.maxRequestsPerConnection || stopping_;
        bool connectionClosed = false;
        const bool handled = process_request(request, closeConnection, connectionClosed, nullptr);
        // Only the answered bytes go. What follows moves to the front, so the framer has to start
        // afresh at position 0.
        answered.input.erase(0, length);
        answered.framer.reset();
        answered.receiving = false;
        answered.closeAfterWrite = !handled || closeConnection || connectionClosed;
        // Nothing to answer, or the client is gone: the connection closes with its object.
        if (answered.output.empty() || !sendPending(answered)) {
            return;
        }
        // Waiting until the socket takes more, and draining before a close, are the loop's work.
        if (!answered.output.empty() || answered.closeAfterWrite) {
            break;
        }
        // Sent in full. A client that keeps its connection busy has its next request answered
        // here without a round through the loop; one that sends none at once goes back to it.
        if (answered.input.empty()) {
            pollfd next{answered.fd, POLLIN, 0};
            ::poll(&next, 1, static_cast<int>(kNextRequestWait.count()));
        }
        // The socket does not block, so this gives 0 when the short wait brought nothing.
        if (receivePending(answered) < 0) {
            return;
        }
        const auto outcome = frame(answered);
        if (outcome == RequestFramer::Outcome::Refused) {
            // refuse() works on connections in waiting_, and this one is not there. written is 0
            // already, since the last answer went out in full.
            answered.output =
                refusal(answered.framer.refusalStatus(), answered.framer.refusalMessage());
            answered.closeAfterWrite = true;
            break;
        }
        // Nothing or only part of a request is here; the loop collects the rest.
        if (outcome != RequestFramer::Outcome::Complete) {
            break;
        }
    }
    {
        std::lock_guard lock(incomingMutex_);
        incoming_.push_back(std::move(connection));
    }
    wake();
}

// True means the connection still works, not that everything is sent: callers look at output,
// which is empty only once all is out. MSG_NOSIGNAL turns a vanished client into an error instead
// of a SIGPIPE that would end the process.
bool FrontServer::sendPending(Connection& connection) {
    while (connection.written < connection.output.size()) {
        const ssize_t sent = ::send(connection.fd, connection.output.data() + connection.written,
                                    connection.output.size() - connection.written, MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
            return true;
        }
        if (sent < 0) {
            return false;
        }
        connection.written += static_cast<std::size_t>(sent);
    }
    connection.output.clear();
    connection.written = 0;
    return true;
}

// Answers the bytes added, 0 when none are there now, and -1 on an error or when the client has
// closed, which recv itself reports as 0. It reads one chunk per call; epoll reports a socket with
// unread data again, so in the loop 40 KiB takes at least three rounds.
ssize_t FrontServer::receivePending(Connection& connection) {
    char chunk[kReadChunk];
    const ssize_t received = ::recv(connection.fd, chunk, sizeof chunk, 0);
    if (received < 0 && (errno == EAGAIN || errno == EINTR)) {
        return 0;
    }
    if (received <= 0) {
        return -1;
    }
    connection.input.append(chunk, static_cast<std::size_t>(received));
    return received;
}

RequestFramer::Outcome FrontServer::frame(Connection& connection) {
    auto& framer = connection.framer;
    const auto outcome = framer.advance(connection.input);
    // A client that sent "Expect: 100-continue" holds its body back until told to go on. The
    // interim answer goes out only while the request is incomplete; when the body is here already
    // it would be pointless.
    if (outcome != RequestFramer::Outcome::Refused && framer.awaitsContinue()) {
        framer.dropExpectLine(connection.input);
        if (outcome == RequestFramer::Outcome::NeedMore) {
            static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            ::send(connection.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
        }
    }
    return outcome;
}

// Written by hand because a request that could not be framed never gets to cpp-httplib.
// "Connection: close" fits what both callers do: they set closeAfterWrite.
std::string FrontServer::refusal(int status, const std::string& message) {
    const std::string body = Json{{"message", message}}.dump();
    return "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

// Only for a connection in waiting_, as at() throws for another id. Nothing is sent here:
// switching to EPOLLOUT makes the loop send the answer through receive().
void FrontServer::refuse(std::uint64_t id, int status, const std::string& message) {
    auto& connection = *waiting_.at(id);
    connection.output = refusal(status, message);
    connection.written = 0;
    connection.closeAfterWrite = true;
    connection.state = Connection::State::Writing;
    connection.since = Clock::now();
    epoll_event event{};
    event.data.u64 = id;
    event.events = EPOLLOUT;
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, connection.fd, &event);
}

// Erasing destroys the connection and closes its socket, so references to it end here. An id that
// is gone already is ignored.
void FrontServer::close(std::uint64_t id) {
    const auto it = waiting_.find(id);
    if (it == waiting_.end()) {
        return;
    }
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second->fd, nullptr);
    waiting_.erase(it);
}

// Ids are gathered first and acted on afterwards, because close() erases from the map being
// walked.
void FrontServer::expire() {
    const auto now = Clock::now();
    std::vector<std::uint64_t> closing;
    std::vector<std::uint64_t> tooSlow;
    for (const auto& [id, connection] : waiting_) {
        const auto waited = now - connection->since;
        switch (connection->state) {
            case Connection::State::Reading:
                if (connection->receiving && waited > limits_.requestDeadline) {
                    tooSlow.push_back(id);
                } else if (!connection->receiving && waited > limits_.idleTimeout) {
                    closing.push_back(id);
                }
                break;
            case Connection::State::Writing:
                if (waited > limits_.writeTimeout) {
                    closing.push_back(id);
                }
                break;
            case Connection::State::Draining:
                if (waited > kLingerTime) {
                    closing.push_back(id);
                }
                break;
        }
    }
    for (const auto id : tooSlow) {
        // Only a client in the middle of a request is told why; the other limits close without an
        // answer.
        refuse(id, 408, "The request took too long.");
    }
    for (const auto id : closing) {
        close(id);
    }
}

void FrontServer::makeRoom() {
    // The connection that has waited longest for a request of its own: idle, or slowest to
    // send one. Failing that, the oldest of all.
    const Connection* oldest = nullptr;
    for (const auto& [id, connection] : waiting_) {
        const bool reading = connection->state == Connection::State::Reading;
        const bool oldestReading = oldest && oldest->state == Connection::State::Reading;
        // Reading beats any other state, and then the earlier time wins: a connection reading for
        // 5 s is chosen over one writing for 60 s, but not over one reading for 8 s.
        if (!oldest || (reading && !oldestReading) ||
            (reading == oldestReading && connection->since < oldest->since)) {
            oldest = connection.get();
        }
    }
    if (oldest) {
        close(oldest->id);
    }
}

}  // namespace vesk::backend
