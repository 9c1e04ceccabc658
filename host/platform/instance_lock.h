#pragma once

#include <memory>
#include <string>

namespace vesk::platform {

// Held by the one host that runs on a folder: the tunnel core, its configuration and the
// record of the running core live there, and two hosts on them would start two cores and stop
// each other's. POSIX: an exclusive lock on the file kLockFileName in the folder (opened
// without following a link). Windows: the named mutex "Local\vesk_vpn_host:" followed by the
// folder, one per folder in the user's session. The system lets go of it when the process
// ends, however it ends.
class InstanceLock {
public:
    static constexpr char kLockFileName[] = "vesk_vpn.lock";

    // Why no lock was had: another process holds it, or (POSIX) the lock file is not a plain
    // file of this user's (a link, a folder, another user's file) or cannot be opened.
    enum class Refusal { heldByAnother, fileInTheWay };

    // Null when the lock of `folder` cannot be taken; `refusal`, when given, says why.
    static std::unique_ptr<InstanceLock> Acquire(const std::string& folder,
                                                 Refusal* refusal = nullptr);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(void* handle) : handle_(handle) {}

    void* handle_;  // the lock file's descriptor (POSIX) or the mutex handle (Windows)
};

}  // namespace vesk::platform
