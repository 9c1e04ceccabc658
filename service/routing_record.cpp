/*
 * Keeps one TunnelRouting as JSON in a file that outlives the process. Save writes a sibling file
 * and renames it over the record, Load reads it back and tells an absent record from one it cannot
 * use, and Clear deletes it. Failures are worded from errno, so the text has to be made before
 * another system call changes errno.
 */
#include "service/routing_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vesk::service {
namespace {

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so each round goes on from the bytes already done.
        ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

std::optional<TunnelRouting> RoutingRecord::Load(bool& unreadable) const {
    unreadable = false;
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        unreadable = errno != ENOENT;
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        // The size is checked before the append: at exactly 1048576 bytes one more buffer of up to
        // 4096 is still taken, and the next read that brings data is refused.
        if (got < 0 || text.size() > (1 << 20)) {
            ::close(fd);
            unreadable = true;
            return std::nullopt;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    // With exceptions off, broken JSON comes back as a discarded value instead of a throw.
    auto routing = TunnelRoutingFromJson(nlohmann::json::parse(text, nullptr, false));
    unreadable = !routing;
    return routing;
}

std::optional<std::string> RoutingRecord::Save(const TunnelRouting& routing) const {
    std::string temporary = path_ + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return SystemError(temporary);
    // The data has to reach the disk before the rename, or a power loss could leave the record's
    // name on an empty file.
    bool written = WriteAll(fd, ToJson(routing).dump() + "\n") && ::fsync(fd) == 0;
    // close and unlink may overwrite errno, so the cause is kept for the message.
    int writeError = errno;
    ::close(fd);
    if (!written) {
        errno = writeError;
        ::unlink(temporary.c_str());
        return SystemError(temporary);
    }
    if (::rename(temporary.c_str(), path_.c_str()) != 0)
        return SystemError(path_);
    // Syncing the folder makes the rename itself durable. A bare file name has an empty parent,
    // hence ".".
    std::string folder = std::filesystem::path(path_).parent_path().string();
    if (int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

std::optional<std::string> RoutingRecord::Clear() const {
    // A record that is already gone counts as cleared, so Clear can be repeated.
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
        return SystemError(path_);
    return std::nullopt;
}

}  // namespace vesk::service
