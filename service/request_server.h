#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "service/helper_protocol.h"
#include "service/peer_access.h"

namespace vesk::service {

// Serves requests on a listening SOCK_SEQPACKET socket, one message in and one out per
// connection. Callers the peer check refuses get a refusal reply at once; a caller that sends
// nothing within `requestTimeout` is disconnected. Each caller (uid) holds a few connections
// at most, from the accept until its reply, and root is served whatever others hold. Requests
// are carried out each on a thread of its own, so that one caller's slow request does not
// hold up another's: the handler must be safe to call from several threads at once.
class RequestServer {
public:
    using Handler = std::function<HelperReply(const HelperRequest&, const PeerCredentials&)>;

    RequestServer(int listener, std::optional<gid_t> allowedGroup,
                  std::chrono::milliseconds requestTimeout, Handler handler);

    // Between requests, `onReadable` runs whenever the descriptor `descriptor` answers (asked
    // anew before every wait; -1: none) becomes readable.
    void AlsoWatch(std::function<int()> descriptor, std::function<void()> onReadable);

    // Serves until SIGTERM or SIGINT arrives (both must be blocked by the caller); false when
    // the listener fails.
    bool Run();

private:
    // Connections each caller holds, from the accept until the reply has gone.
    class CallerSlots {
    public:
        // False when `uid` holds its share already or the shared ones are taken; root always
        // gets one.
        bool Take(uid_t uid);
        void Give(uid_t uid);
        // Returns once every request being carried out has been answered.
        void WaitUntilIdle();

    private:
        std::mutex mutex_;
        std::condition_variable idle_;
        std::map<uid_t, size_t> held_;
        size_t heldByOthersThanRoot_ = 0;
        size_t heldInAll_ = 0;
    };

    // Carries out `request` on a thread of its own, replies and lets the caller's slot go.
    void Serve(int fd, HelperRequest request, PeerCredentials peer, int version);

    int listener_;
    std::optional<gid_t> allowedGroup_;
    std::chrono::milliseconds requestTimeout_;
    Handler handler_;
    std::function<int()> watchedDescriptor_;
    std::function<void()> onWatchedReadable_;
    CallerSlots slots_;
};

// The socket systemd handed over, or a new one bound at `path` (mode 0666: the peer check, not
// the file mode, decides who is served, and everyone else is told so). -1 with the reason in
// `error` on failure.
int OpenListener(const std::string& path, bool& fromSystemd, std::string& error);

}  // namespace vesk::service
