#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/device_repository.h"

namespace vesk::backend {

// Who may use a device's tunnel identity. A device no account owns is anyone's who names it
// (a guest installation), and the first account that registers it or signs in with it becomes
// its owner. A device an account owns is that account's alone: nobody else is told its tunnel
// identifier, and another account's registration or sign-in does not move it. Only an
// administrator moves a device to another account, at its owner's request.
class DeviceClaim {
public:
    explicit DeviceClaim(DbConnection& db) : devices_(db) {}

    // Registers or refreshes the device for `caller` (none for a guest); none when another
    // account owns it, which is then left as it is. Runs inside the caller's transaction.
    std::optional<DeviceRecord> claim(const std::string& deviceUid,
                                      const std::optional<std::string>& platform,
                                      std::optional<std::int64_t> caller, bool* created = nullptr);

private:
    DeviceRepository devices_;
};

}  // namespace vesk::backend
