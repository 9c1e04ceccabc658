#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vesk::service {

// The account the tunnel core runs under: the system account of its own, or the user who
// asked for it.
struct CoreAccount {
    uid_t uid = 0;
    gid_t gid = 0;  // its primary group, the only group the core keeps

    // The account named `name`; none when there is none, or when it is root's.
    static std::optional<CoreAccount> Find(const std::string& name);
    // The account of user id `uid`; none when there is none, or when it is root's.
    static std::optional<CoreAccount> OfUser(uid_t uid);
};

// Starts `program` with `arguments` (after the program name) under `account`, with the one
// capability CAP_NET_ADMIN as its only capability (permitted, effective and ambient, so the
// program needs no file capabilities; the bounding set holds nothing else), no new privileges
// to gain, in a session of its own, with standard input from /dev/null and this process's
// standard output and error. It is killed when this process dies. Needs root (CAP_SETUID,
// CAP_SETGID, CAP_SETPCAP). Answers the process id, or -1 with the reason in `error`.
pid_t LaunchConfinedCore(const CoreAccount& account, const std::string& program,
                         const std::vector<std::string>& arguments,
                         const std::string& workingFolder, std::string& error);

}  // namespace vesk::service
