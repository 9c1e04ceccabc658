#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vesk::platform {

// The identifier of this installation of the operating system: the machine GUID on Windows,
// the systemd/D-Bus machine id elsewhere. None when it cannot be read.
std::optional<std::string> ReadMachineId();

// The identifier this program gives the backend for its device. Windows: the machine GUID,
// which stored records and peers know. Elsewhere the machine id stays on the machine, as
// systemd asks: the id is derived from it for this application alone
// (AppSpecificId(ReadMachineId(), kDeviceIdAppKey)).
std::optional<std::string> ReadDeviceId();

using AppKey = std::array<std::uint8_t, 16>;

// This application's fixed key for deriving its device id; never change it, or every device
// gets a new identity.
inline constexpr AppKey kDeviceIdAppKey{0x7a, 0x61, 0x7c, 0x02, 0x42, 0x24, 0x48, 0x34,
                                        0x90, 0x2e, 0x0b, 0x51, 0x45, 0xf2, 0xb3, 0xbc};

#ifndef _WIN32
// What sd_id128_get_machine_app_specific gives: HMAC-SHA-256 keyed with the 16 bytes of
// `machineId` (32 hex digits) over `appKey`, cut to 16 bytes and marked as a random UUID, as
// 32 lowercase hex digits. None when `machineId` is not 32 hex digits.
std::optional<std::string> AppSpecificId(const std::string& machineId, const AppKey& appKey);
#endif

}  // namespace vesk::platform
