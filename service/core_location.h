#pragma once

#include <optional>
#include <string>

namespace vesk::service {

// Whether `program` is a file that only root can replace: an absolute path to a regular file
// owned by root and writable by nobody else, in folders that are all owned by root and
// writable by nobody else (or, like /tmp, sticky, so nobody else can rename root's entries).
// None when it is; otherwise the reason.
std::optional<std::string> UnsafeCoreLocation(const std::string& program);

}  // namespace vesk::service
