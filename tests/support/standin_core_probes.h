#pragma once

// What the stand-in core does on Linux where the real core's behaviour depends on the account
// it runs under and on the routing around it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vesk::testing {

// Whether a TCP socket of a process running `program` (an executable's full path, or its file
// name) can be found the way the real core finds the program behind a connection: the
// socket's inode from /proc/net/tcp and tcp6, then the process whose /proc/<pid>/fd holds it
// and that process's executable. A process of another user stays hidden (its descriptors need
// ptrace access), so this is false for every program of theirs.
bool SeesSocketsOf(const std::string& program);

// Connects over TCP to `endpoint` ("a.b.c.d:port") from a socket carrying the firewall mark
// `mark` (none when empty), as the core's outbounds do; whether the connection was made within
// `limit`.
bool ConnectsMarked(const std::string& endpoint, std::optional<uint32_t> mark,
                    std::chrono::milliseconds limit);

// Connects to the server `host` (a name or an address) on TCP `port` as the real core's proxy
// outbound does: the name is resolved with the system's resolver, whose queries carry no mark
// (the core cannot put its mark on them), then the first address is dialed from a socket
// carrying `mark`. The address dialed ("" when the name did not resolve) and whether the
// connection was made within `limit`.
std::pair<std::string, bool> DialsServer(const std::string& host, int port,
                                         std::optional<uint32_t> mark,
                                         std::chrono::milliseconds limit);

}  // namespace vesk::testing
