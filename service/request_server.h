#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "service/helper_protocol.h"
#include "service/peer_access.h"

namespace vesk::service {

// Serves requests on a listening SOCK_SEQPACKET socket, one message in and one out per
// connection. Callers the peer check refuses get a refusal reply at once; a caller that sends
// nothing within `requestTimeout` is disconnected. Requests are carried out one at a time.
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
    int listener_;
    std::optional<gid_t> allowedGroup_;
    std::chrono::milliseconds requestTimeout_;
    Handler handler_;
    std::function<int()> watchedDescriptor_;
    std::function<void()> onWatchedReadable_;
};

// The socket systemd handed over, or a new one bound at `path` (mode 0666: the peer check, not
// the file mode, decides who is served, and everyone else is told so). -1 with the reason in
// `error` on failure.
int OpenListener(const std::string& path, bool& fromSystemd, std::string& error);

}  // namespace vesk::service
