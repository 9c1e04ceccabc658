/*
 * Answers two kinds of question about the running system: whether a program's TCP sockets can be
 * traced through /proc, and whether a TCP connection can be made with a given firewall mark. The
 * first matches socket inodes from the kernel's tables against the descriptors of each process.
 * The second ends in ConnectsMarkedTo, which both the plain endpoint and the resolved host name
 * reach. Failures come back as false or an empty address.
 */
#include "tests/support/standin_core_probes.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace vesk::testing {
namespace {

namespace fs = std::filesystem;

// The inodes of every TCP socket of this network namespace (the tenth column).
std::set<std::string> TcpSocketInodes() {
    std::set<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream lines(table);
        std::string line;
        std::getline(lines, line);  // the heading
        while (std::getline(lines, line)) {
            std::istringstream columns(line);
            std::string column;
            // Each extraction overwrites `column`, so after ten of them it holds the inode.
            for (int i = 0; i < 10 && columns >> column; ++i) {
            }
            // Sockets that no process holds any more, such as those in TIME_WAIT, are listed with
            // inode 0.
            if (column != "0")
                inodes.insert(column);
        }
    }
    return inodes;
}

// Whether one of the process's descriptors is one of the sockets; false when they cannot be
// read.
bool HoldsOneOf(const fs::path& process, const std::set<std::string>& inodes) {
    std::error_code error;
    // With `error` given, a folder that may not be opened yields an empty loop, not an exception.
    for (const fs::directory_entry& descriptor : fs::directory_iterator(process / "fd", error)) {
        std::string target = fs::read_symlink(descriptor.path(), error).string();
        // The link of a socket reads like "socket:[12345]": 14 characters, so substr(8, 5) gives
        // "12345", the form the inode has in the tables.
        if (target.rfind("socket:[", 0) == 0 &&
            inodes.count(target.substr(8, target.size() - 9)) != 0)
            return true;
    }
    return false;
}

bool Names(const std::string& program, const fs::path& executable) {
    // "/usr/bin/curl" must equal the whole path, while "curl" matches an executable of that name
    // in any folder.
    return program.find('/') != std::string::npos ? executable == program
                                                  : executable.filename() == program;
}

bool ConnectsMarkedTo(const sockaddr* target, socklen_t size, std::optional<uint32_t> mark,
                      std::chrono::milliseconds limit) {
    int fd = ::socket(target->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Setting a mark takes a privilege (CAP_NET_ADMIN). When it is refused no connection is tried,
    // since an unmarked one could take another route and give a misleading answer.
    bool marked = !mark || ::setsockopt(fd, SOL_SOCKET, SO_MARK, &*mark, sizeof *mark) == 0;
    bool connected = marked && ::connect(fd, target, size) == 0;
    // A non-blocking connect usually goes on in the background. The socket turns writable on
    // success and on failure alike, so SO_ERROR has to tell which; poll returns 0 when the limit
    // passes first.
    if (marked && !connected && errno == EINPROGRESS) {
        pollfd entry{fd, POLLOUT, 0};
        int problem = 0;
        socklen_t problemSize = sizeof problem;
        connected = ::poll(&entry, 1, static_cast<int>(limit.count())) == 1 &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &problem, &problemSize) == 0 &&
                    problem == 0;
    }
    ::close(fd);
    return connected;
}

}  // namespace

bool SeesSocketsOf(const std::string& program) {
    std::set<std::string> inodes = TcpSocketInodes();
    std::error_code error;
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
        std::string name = process.path().filename().string();
        // Only process folders have all-digit names; entries such as "self" and "net" are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (HoldsOneOf(process.path(), inodes) &&
            Names(program, fs::read_symlink(process.path() / "exe", error)))
            return true;
    }
    return false;
}

bool ConnectsMarked(const std::string& endpoint, std::optional<uint32_t> mark,
                    std::chrono::milliseconds limit) {
    size_t colon = endpoint.rfind(':');
    sockaddr_in target{};
    target.sin_family = AF_INET;
    if (colon == std::string::npos ||
        ::inet_pton(AF_INET, endpoint.substr(0, colon).c_str(), &target.sin_addr) != 1)
        return false;
    target.sin_port = htons(static_cast<uint16_t>(std::stoi(endpoint.substr(colon + 1))));
    return ConnectsMarkedTo(reinterpret_cast<sockaddr*>(&target), sizeof target, mark, limit);
}

std::pair<std::string, bool> DialsServer(const std::string& host, int port,
                                         std::optional<uint32_t> mark,
                                         std::chrono::milliseconds limit) {
    addrinfo hints{};
    // Either family may come first in the answer, which is why the address is read by ai_family
    // below.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return {"", false};
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw =
        found->ai_family == AF_INET6
            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(found->ai_addr)->sin6_addr)
            : &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::inet_ntop(found->ai_family, raw, text, sizeof text);
    bool reached = ConnectsMarkedTo(found->ai_addr, found->ai_addrlen, mark, limit);
    ::freeaddrinfo(found);
    // The address is returned even when the connection failed, so a caller can tell that from a
    // name that did not resolve.
    return {text, reached};
}

}  // namespace vesk::testing
