#include "host/platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "host/platform/paths.h"

namespace vesk::platform {

std::unique_ptr<InstanceLock> InstanceLock::Acquire(const std::string& folder, Refusal* refusal) {
    Refusal ignored;
    Refusal& why = refusal ? *refusal : ignored;
    const std::string path = JoinPath(folder, kLockFileName);
    // Without blocking: a pipe in its place would otherwise hold the start.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        if (fd >= 0)
            ::close(fd);
        why = Refusal::fileInTheWay;
        return nullptr;
    }
    // flock belongs to the open file: it ends with the process and is not shared by a second
    // open of the same file in this process, so it also tells two hosts apart inside tests.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        why = Refusal::heldByAnother;
        return nullptr;
    }
    return std::unique_ptr<InstanceLock>(
        new InstanceLock(reinterpret_cast<void*>(static_cast<intptr_t>(fd))));
}

InstanceLock::~InstanceLock() {
    // Closing releases the lock; the file stays for the next host.
    ::close(static_cast<int>(reinterpret_cast<intptr_t>(handle_)));
}

}  // namespace vesk::platform
