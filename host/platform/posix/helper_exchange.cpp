#include "host/platform/helper_exchange.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vesk::platform {
namespace {

using Clock = std::chrono::steady_clock;
using Step = HelperExchange::Step;

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

HelperExchange Failure(Step step, int error, bool timedOut = false) {
    HelperExchange result;
    result.failedStep = step;
    result.errorNumber = static_cast<uint32_t>(error);
    result.timedOut = timedOut;
    return result;
}

// Waits for `events` until `deadline`; false on time-out or error (errno set, ETIMEDOUT for
// the time-out).
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            errno = ETIMEDOUT;
            return false;
        }
        pollfd entry{fd, events, 0};
        int ready = ::poll(&entry, 1, static_cast<int>(std::min<int64_t>(left.count(), 1 << 30)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// The service runs as root. A process of this program's own user can do whatever this program
// does anyway, so it is trusted too (development runs without root); for the elevated host
// that leaves root alone.
bool TrustedUser(uid_t user) {
    return user == 0 || user == ::geteuid();
}

bool SocketOwnedBy(const std::string& path, bool (*trusted)(uid_t)) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && trusted(info.st_uid);
}

bool IsRoot(uid_t user) {
    return user == 0;
}

}  // namespace

std::string DefaultHelperEndpoint() {
    constexpr char kServiceSocket[] = "/run/vesk_vpn_service.sock";
    const char* overridden = std::getenv("VESK_VPN_SERVICE_SOCKET");
    if (!overridden || !*overridden)
        return kServiceSocket;
    // The variable comes from the user who started the program: as root it only names a
    // socket that root made.
    if (::geteuid() == 0 && !SocketOwnedBy(overridden, IsRoot))
        return kServiceSocket;
    return overridden;
}

HelperExchange ExchangeHelperMessage(const std::string& endpoint,
                                     const std::vector<uint8_t>& request,
                                     std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (endpoint.size() >= sizeof address.sun_path)
        return Failure(Step::Connect, ENAMETOOLONG);
    std::memcpy(address.sun_path, endpoint.data(), endpoint.size());

    // Only the privileged service gets the request and is believed: the socket must belong to
    // it, and so must the process listening on it (checked once connected, as the file may be
    // replaced in between). Anything but a socket fails to connect.
    struct stat file {};
    if (::lstat(endpoint.c_str(), &file) != 0)
        return Failure(Step::Connect, errno);
    if (S_ISSOCK(file.st_mode) && !TrustedUser(file.st_uid))
        return Failure(Step::Connect, EACCES);
    Socket socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.fd() < 0)
        return Failure(Step::Connect, errno);
    // A Unix socket connects at once or fails; a full backlog gives EAGAIN, like a busy pipe.
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Failure(Step::Connect, errno);
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 ||
        !TrustedUser(peer.uid))
        return Failure(Step::Connect, EACCES);

    for (;;) {
        ssize_t sent = ::send(socket.fd(), request.data(), request.size(), MSG_NOSIGNAL);
        if (sent >= 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Failure(Step::Write, errno);
        if (!WaitFor(socket.fd(), POLLOUT, deadline))
            return Failure(Step::Write, errno, errno == ETIMEDOUT);
    }

    HelperExchange result;
    result.reply.resize(kHelperReplyLimit);
    for (;;) {
        if (!WaitFor(socket.fd(), POLLIN, deadline))
            return Failure(Step::Read, errno, errno == ETIMEDOUT);
        iovec part{result.reply.data(), result.reply.size()};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        ssize_t received = ::recvmsg(socket.fd(), &message, 0);
        if (received < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (received < 0)
            return Failure(Step::Read, errno);
        if (message.msg_flags & MSG_TRUNC)
            return Failure(Step::Read, EMSGSIZE);
        // No bytes: the service closed the connection (or sent an empty message).
        if (received == 0)
            return Failure(Step::Read, EPIPE);
        result.reply.resize(static_cast<size_t>(received));
        result.replied = true;
        return result;
    }
}

}  // namespace vesk::platform
