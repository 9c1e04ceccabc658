#include "http/front_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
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

constexpr std::uint64_t kWakeupId = 0;
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr auto kLoopTick = std::chrono::milliseconds(100);
// After a refusal the client may still be sending: reading on for a moment lets it finish and
// read the answer instead of getting a reset.
constexpr auto kLingerTime = std::chrono::seconds(2);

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

struct FrontServer::Connection {
    enum class State {
        Reading,   // waiting for (the rest of) a request
        Writing,   // sending an answer
        Draining,  // answered and closing: reading on and dropping what comes
    };

    Connection(int fd, RequestFramer::Limits limits) : fd(fd), framer(limits) {}
    ~Connection() { ::close(fd); }

    int fd;
    std::uint64_t id = 0;
    std::string remoteIp;
    int remotePort = 0;
    std::string localIp;
    int localPort = 0;
    State state = State::Reading;
    // Since when the current state's time limit runs: idle, receiving a request, writing.
    Clock::time_point since = Clock::now();
    bool receiving = false;  // some bytes of the next request have come
    std::string input;       // the current request's bytes onward
    RequestFramer framer;
    std::string output;
    std::size_t written = 0;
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
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t count = std::min(size, length_ - position_);
        std::memcpy(ptr, connection_.input.data() + position_, count);
        position_ += count;
        return static_cast<ssize_t>(count);
    }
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
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kWakeupId;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeup_, &event);
    // Accepting only hands the socket over, which two threads do at any rate.
    new_task_queue = [] { return new httplib::ThreadPool(2); };
    loop_ = std::thread([this] { runLoop(); });
}

FrontServer::~FrontServer() {
    stopFront();
    ::close(wakeup_);
    ::close(epoll_);
}

bool FrontServer::widenBacklog() {
    return ::listen(svr_sock_.load(), SOMAXCONN) == 0;
}

void FrontServer::stopFront() {
    if (stopping_.exchange(true)) {
        return;
    }
    wake();
    loop_.join();
    workers_->shutdown();
    waiting_.clear();
    std::lock_guard lock(incomingMutex_);
    incoming_.clear();
}

void FrontServer::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(wakeup_, &one, sizeof one);
}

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
    while (!stopping_) {
        const int count = ::epoll_wait(epoll_, events, 256, static_cast<int>(kLoopTick.count()));
        for (int i = 0; i < count; ++i) {
            const std::uint64_t id = events[i].data.u64;
            if (id == kWakeupId) {
                std::uint64_t ignored = 0;
                [[maybe_unused]] const auto read = ::read(wakeup_, &ignored, sizeof ignored);
                std::deque<std::unique_ptr<Connection>> arrived;
                {
                    std::lock_guard lock(incomingMutex_);
                    arrived.swap(incoming_);
                }
                for (auto& connection : arrived) {
                    adopt(std::move(connection));
                }
                continue;
            }
            const auto it = waiting_.find(id);
            if (it != waiting_.end()) {
                receive(*it->second);
            }
        }
        expire();
    }
}

void FrontServer::adopt(std::unique_ptr<Connection> connection) {
    const bool fresh = connection->id == 0;
    if (fresh) {
        if (waiting_.size() >= limits_.maxConnections) {
            makeRoom();
        }
        connection->id = nextId_++;
    }
    connection->since = Clock::now();
    epoll_event event{};
    event.data.u64 = connection->id;
    event.events = connection->output.empty() ? EPOLLIN : EPOLLOUT;
    if (!connection->output.empty()) {
        connection->state = Connection::State::Writing;
    }
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, connection->fd, &event) != 0) {
        return;  // the connection closes with its object
    }
    auto& adopted = *connection;
    waiting_.emplace(adopted.id, std::move(connection));
    // A pipelined request may be here already.
    if (!fresh) {
        receive(adopted);
    }
}

void FrontServer::receive(Connection& connection) {
    const std::uint64_t id = connection.id;
    if (connection.state == Connection::State::Writing) {
        while (connection.written < connection.output.size()) {
            const ssize_t sent =
                ::send(connection.fd, connection.output.data() + connection.written,
                       connection.output.size() - connection.written, MSG_NOSIGNAL);
            if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
                return;
            }
            if (sent < 0) {
                close(id);
                return;
            }
            connection.written += static_cast<std::size_t>(sent);
        }
        connection.output.clear();
        connection.written = 0;
        connection.since = Clock::now();
        epoll_event event{};
        event.data.u64 = id;
        event.events = EPOLLIN;
        ::epoll_ctl(epoll_, EPOLL_CTL_MOD, connection.fd, &event);
        if (connection.closeAfterWrite) {
            ::shutdown(connection.fd, SHUT_WR);
            connection.state = Connection::State::Draining;
            return;
        }
        connection.state = Connection::State::Reading;
        connection.receiving = !connection.input.empty();
        if (!connection.receiving) {
            return;
        }
    } else {
        char chunk[kReadChunk];
        const ssize_t received = ::recv(connection.fd, chunk, sizeof chunk, 0);
        if (received < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        if (received <= 0) {
            close(id);
            return;
        }
        if (connection.state == Connection::State::Draining) {
            return;
        }
        if (!connection.receiving) {
            connection.receiving = true;
            connection.since = Clock::now();
        }
        connection.input.append(chunk, static_cast<std::size_t>(received));
    }

    auto& framer = connection.framer;
    const auto outcome = framer.advance(connection.input);
    if (outcome == RequestFramer::Outcome::Refused) {
        refuse(id, framer.refusalStatus(), framer.refusalMessage());
        return;
    }
    if (framer.awaitsContinue()) {
        framer.dropExpectLine(connection.input);
        if (outcome == RequestFramer::Outcome::NeedMore) {
            static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            ::send(connection.fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
        }
    }
    if (outcome == RequestFramer::Outcome::Complete) {
        dispatch(id);
    }
}

void FrontServer::dispatch(std::uint64_t id) {
    auto it = waiting_.find(id);
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second->fd, nullptr);
    Connection* connection = it->second.release();
    waiting_.erase(it);
    workers_->enqueue(
        [this, connection] { answerOnWorker(std::unique_ptr<Connection>(connection)); });
}

void FrontServer::answerOnWorker(std::unique_ptr<Connection> connection) {
    const std::size_t length = connection->framer.length();
    CollectedRequest request(*connection, length);
    const bool closeConnection =
        ++connection->served >= limits_.maxRequestsPerConnection || stopping_;
    bool connectionClosed = false;
    const bool handled = process_request(request, closeConnection, connectionClosed, nullptr);
    connection->input.erase(0, length);
    connection->framer.reset();
    connection->receiving = false;
    connection->closeAfterWrite = !handled || closeConnection || connectionClosed;
    if (connection->output.empty()) {
        return;  // nothing to answer: the connection closes with its object
    }
    {
        std::lock_guard lock(incomingMutex_);
        incoming_.push_back(std::move(connection));
    }
    wake();
}

void FrontServer::refuse(std::uint64_t id, int status, const std::string& message) {
    auto& connection = *waiting_.at(id);
    const std::string body = Json{{"message", message}}.dump();
    connection.output =
        "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
    connection.written = 0;
    connection.closeAfterWrite = true;
    connection.state = Connection::State::Writing;
    connection.since = Clock::now();
    epoll_event event{};
    event.data.u64 = id;
    event.events = EPOLLOUT;
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, connection.fd, &event);
}

void FrontServer::close(std::uint64_t id) {
    const auto it = waiting_.find(id);
    if (it == waiting_.end()) {
        return;
    }
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second->fd, nullptr);
    waiting_.erase(it);
}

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
