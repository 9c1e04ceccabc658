#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vesk::service {

// Who is on the other end of a connected Unix socket, as the kernel recorded it when the
// caller connected.
struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;  // the caller's supplementary groups
};

std::optional<PeerCredentials> ReadPeerCredentials(int socket);

// Root may always ask; anyone else only as a member of `allowedGroup` (primary or
// supplementary), when one is configured.
bool PeerMayAsk(const PeerCredentials& peer, std::optional<gid_t> allowedGroup);

// "pid 123 uid 1000 gid 1000", for the log.
std::string DescribePeer(const PeerCredentials& peer);

}  // namespace vesk::service
