#include "service/request_server.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include "service/peer_access.h"
#include "service/service_log.h"

namespace vesk::service {
namespace {

using Clock = std::chrono::steady_clock;

// Connections held at one time, from the accept until the reply; more are closed at once. One
// caller holds a few at most, so that a member of the group cannot crowd out the others, and
// root is never turned away. Callers who will be refused have a smaller share of their own.
constexpr size_t kHeldLimit = 32;
constexpr size_t kHeldPerCaller = 4;
constexpr size_t kPendingRefusedLimit = 8;

struct Pending {
    int fd;
    PeerCredentials peer;
    bool permitted;
    Clock::time_point deadline;
};

void SendReply(int fd, const HelperReply& reply, int version) {
    std::vector<uint8_t> bytes = EncodeHelperReply(reply, version);
    // The connection is non-blocking and the reply small; a caller that is gone loses it.
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Reads the one request message; none when nothing could be read (`closed`: the caller has
// gone). A message over the limit comes back one byte too long, so the parser refuses it.
std::optional<std::vector<uint8_t>> ReceiveRequest(int fd, bool& closed) {
    std::vector<uint8_t> buffer(kVersionedRequestLimit + 1);
    iovec part{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    ssize_t received = ::recvmsg(fd, &message, MSG_DONTWAIT);
    closed = received == 0;
    if (received < 0)
        return std::nullopt;
    if (!(message.msg_flags & MSG_TRUNC))
        buffer.resize(static_cast<size_t>(received));
    return buffer;
}

}  // namespace

bool RequestServer::CallerSlots::Take(uid_t uid) {
    std::lock_guard lock(mutex_);
    if (uid != 0 && (held_[uid] >= kHeldPerCaller || heldByOthersThanRoot_ >= kHeldLimit))
        return false;
    ++held_[uid];
    ++heldInAll_;
    if (uid != 0)
        ++heldByOthersThanRoot_;
    return true;
}

void RequestServer::CallerSlots::Give(uid_t uid) {
    std::lock_guard lock(mutex_);
    if (--held_[uid] == 0)
        held_.erase(uid);
    if (uid != 0)
        --heldByOthersThanRoot_;
    if (--heldInAll_ == 0)
        idle_.notify_all();
}

void RequestServer::CallerSlots::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return heldInAll_ == 0; });
}

void RequestServer::Serve(int fd, HelperRequest request, PeerCredentials peer, int version) {
    std::thread([this, fd, request = std::move(request), peer = std::move(peer), version] {
        SendReply(fd, handler_(request, peer), version);
        ::close(fd);
        slots_.Give(peer.uid);
    }).detach();
}

RequestServer::RequestServer(int listener, std::optional<gid_t> allowedGroup,
                             std::chrono::milliseconds requestTimeout, Handler handler)
    : listener_(listener),
      allowedGroup_(allowedGroup),
      requestTimeout_(requestTimeout),
      handler_(std::move(handler)) {}

void RequestServer::AlsoWatch(std::function<int()> descriptor, std::function<void()> onReadable) {
    watchedDescriptor_ = std::move(descriptor);
    onWatchedReadable_ = std::move(onReadable);
}

bool RequestServer::Run() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    int signals = ::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals < 0) {
        LogLine(std::string("signalfd: ") + std::strerror(errno));
        return false;
    }

    // A connection lets its caller's slot go when it closes.
    auto closeHeld = [this](const Pending& connection) {
        ::close(connection.fd);
        slots_.Give(connection.peer.uid);
    };
    std::vector<Pending> pending;
    bool listening = true;
    for (;;) {
        // The stop signals, the listener and the extra descriptor (poll skips -1) come first.
        const int extra = watchedDescriptor_ ? watchedDescriptor_() : -1;
        std::vector<pollfd> watched{
            {signals, POLLIN, 0}, {listener_, POLLIN, 0}, {extra, POLLIN, 0}};
        constexpr size_t kFirstPending = 3;
        auto now = Clock::now();
        int waitMs = -1;
        for (const Pending& connection : pending) {
            watched.push_back({connection.fd, POLLIN, 0});
            auto left = std::chrono::ceil<std::chrono::milliseconds>(connection.deadline - now);
            int leftMs = static_cast<int>(std::max<int64_t>(0, left.count()));
            waitMs = waitMs < 0 ? leftMs : std::min(waitMs, leftMs);
        }
        if (::poll(watched.data(), watched.size(), waitMs) < 0 && errno != EINTR) {
            LogLine(std::string("poll: ") + std::strerror(errno));
            listening = false;
            break;
        }
        if (watched[0].revents & POLLIN)
            break;
        if (watched[2].revents & POLLIN)
            onWatchedReadable_();

        // Requests that arrived, callers that left, callers that said nothing in time.
        now = Clock::now();
        std::vector<Pending> waiting;
        for (size_t i = 0; i < pending.size(); ++i) {
            Pending& connection = pending[i];
            short events = watched[i + kFirstPending].revents;
            if (events & (POLLIN | POLLHUP | POLLERR)) {
                bool closed = false;
                std::optional<std::vector<uint8_t>> message = ReceiveRequest(connection.fd, closed);
                if (message) {
                    // A refused caller is answered only now that its request is in: a reply
                    // sent before would meet a closed connection on the caller's side.
                    int version = 1;
                    auto parsed = ParseHelperRequest(*message, version);
                    auto* request = std::get_if<HelperRequest>(&parsed);
                    if (connection.permitted && request) {
                        LogLine(request->action + (request->host.empty() ? "" : " ") +
                                request->host + " from " + DescribePeer(connection.peer));
                        Serve(connection.fd, std::move(*request), connection.peer, version);
                        continue;
                    }
                    HelperReply reply;
                    if (!connection.permitted) {
                        reply = {kNotPermitted, "refused: the caller may not ask this service"};
                    } else {
                        reply = {kBadRequest, "refused: " + std::get<std::string>(parsed)};
                        LogLine("refused a request from " + DescribePeer(connection.peer) + ": " +
                                std::get<std::string>(parsed));
                    }
                    SendReply(connection.fd, reply, version);
                    closeHeld(connection);
                    continue;
                }
                if (closed || (errno != EAGAIN && errno != EINTR)) {
                    closeHeld(connection);
                    continue;
                }
            }
            if (now >= connection.deadline) {
                LogLine("no request within " + std::to_string(requestTimeout_.count()) +
                        " ms from " + DescribePeer(connection.peer) + "; disconnected");
                closeHeld(connection);
                continue;
            }
            waiting.push_back(connection);
        }
        pending = std::move(waiting);

        if (!(watched[1].revents & POLLIN))
            continue;
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::optional<PeerCredentials> peer = ReadPeerCredentials(fd);
        if (!peer) {
            LogLine("closed a connection without peer credentials");
            ::close(fd);
            continue;
        }
        bool permitted = PeerMayAsk(*peer, allowedGroup_);
        if (!permitted)
            LogLine("refused a caller without the right to ask: " + DescribePeer(*peer));
        size_t refusedWaiting = std::count_if(
            pending.begin(), pending.end(), [](const Pending& other) { return !other.permitted; });
        if ((!permitted && refusedWaiting >= kPendingRefusedLimit) || !slots_.Take(peer->uid)) {
            LogLine("too many connections held; closed one from " + DescribePeer(*peer));
            ::close(fd);
            continue;
        }
        pending.push_back({fd, *peer, permitted, Clock::now() + requestTimeout_});
    }
    for (const Pending& connection : pending)
        closeHeld(connection);
    // Requests being carried out finish, so that nothing changes the routing after this.
    slots_.WaitUntilIdle();
    ::close(signals);
    return listening;
}

int OpenListener(const std::string& path, bool& fromSystemd, std::string& error) {
    fromSystemd = false;
    int handed = sd_listen_fds(1);
    if (handed > 1) {
        error = "systemd handed over more than one socket";
        return -1;
    }
    if (handed == 1) {
        if (sd_is_socket_unix(SD_LISTEN_FDS_START, SOCK_SEQPACKET, 1, nullptr, 0) <= 0) {
            error = "the socket systemd handed over is no listening SOCK_SEQPACKET Unix socket";
            return -1;
        }
        fromSystemd = true;
        return SD_LISTEN_FDS_START;
    }

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = "socket path empty or too long: " + path;
        return -1;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    // A socket an earlier run left is replaced; anything else at the path is not touched.
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            error = path + " exists and is no socket";
            return -1;
        }
        ::unlink(path.c_str());
    }
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0666) != 0 || ::listen(fd, 16) != 0) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace vesk::service
