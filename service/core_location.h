#pragma once

#include <optional>
#include <string>

namespace vesk::service {

// Why the tunnel core at a configured path may not be run.
struct CoreLocationProblem {
    // No core is configured, or there is no file at its path: nothing to run at all, as
    // opposed to a file that others than root could have replaced.
    bool notInstalled = false;
    std::string reason;
};

// Whether `program` is a file that only root can replace: an absolute path to a regular file
// owned by root and writable by nobody else, in folders that are all owned by root and
// writable by nobody else (or, like /tmp, sticky, so nobody else can rename root's entries).
// None when it is; otherwise what is wrong.
std::optional<CoreLocationProblem> UnsafeCoreLocation(const std::string& program);

}  // namespace vesk::service
