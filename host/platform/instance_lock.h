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

    // Null when another process holds the lock of `folder` (or it cannot be taken).
    static std::unique_ptr<InstanceLock> Acquire(const std::string& folder);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(void* handle) : handle_(handle) {}

    void* handle_;  // the lock file's descriptor (POSIX) or the mutex handle (Windows)
};

}  // namespace vesk::platform
