#include "host/platform/instance_lock.h"

#include <windows.h>

#include <algorithm>

#include "host/platform/windows/wide_text.h"

namespace vesk::platform {

std::unique_ptr<InstanceLock> InstanceLock::Acquire(const std::string& folder, Refusal* refusal) {
    // A named mutex has no file that could be in the way.
    if (refusal)
        *refusal = Refusal::heldByAnother;
    // A backslash after the namespace prefix is not allowed in an object name.
    std::wstring name = L"Local\\vesk_vpn_host:" + Widen(folder);
    std::replace(name.begin() + 6, name.end(), L'\\', L'/');
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex)
        return nullptr;
    // An abandoned mutex is one whose holder ended without letting go: it is ours now.
    const DWORD waited = ::WaitForSingleObject(mutex, 0);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        return nullptr;
    }
    return std::unique_ptr<InstanceLock>(new InstanceLock(mutex));
}

InstanceLock::~InstanceLock() {
    ::ReleaseMutex(handle_);
    ::CloseHandle(handle_);
}

}  // namespace vesk::platform
