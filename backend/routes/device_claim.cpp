/*
 * Hands the claim to the device repository, with the caller as the prospective owner, and returns
 * the repository's answer unchanged.
 */
#include "routes/device_claim.h"

namespace vesk::backend {

std::optional<DeviceRecord> DeviceClaim::claim(const std::string& deviceUid,
                                               const std::optional<std::string>& platform,
                                               std::optional<std::int64_t> caller, bool* created) {
    return devices_.registerSeen(deviceUid, platform, caller, created);
}

}  // namespace vesk::backend
