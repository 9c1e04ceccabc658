#include "service/peer_access.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace vesk::service {

std::optional<PeerCredentials> ReadPeerCredentials(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    PeerCredentials peer{credentials.pid, credentials.uid, credentials.gid, {}};

    std::vector<gid_t> groups(64);
    for (;;) {
        socklen_t size = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
        if (::getsockopt(socket, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &size) == 0) {
            groups.resize(size / sizeof(gid_t));
            break;
        }
        // ERANGE tells the size needed; anything else leaves the caller without groups.
        if (errno != ERANGE || size / sizeof(gid_t) <= groups.size()) {
            groups.clear();
            break;
        }
        groups.resize(size / sizeof(gid_t));
    }
    peer.groups = std::move(groups);
    return peer;
}

bool PeerMayAsk(const PeerCredentials& peer, std::optional<gid_t> allowedGroup) {
    if (peer.uid == 0)
        return true;
    if (!allowedGroup)
        return false;
    return peer.gid == *allowedGroup ||
           std::find(peer.groups.begin(), peer.groups.end(), *allowedGroup) != peer.groups.end();
}

std::string DescribePeer(const PeerCredentials& peer) {
    return "pid " + std::to_string(peer.pid) + " uid " + std::to_string(peer.uid) + " gid " +
           std::to_string(peer.gid);
}

}  // namespace vesk::service
