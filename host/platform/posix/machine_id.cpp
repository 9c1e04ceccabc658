/*
 * Reads the machine's id from the system and derives from it an id for one application with
 * HMAC-SHA256. ReadDeviceId chains the two steps: what ReadMachineId finds goes to AppSpecificId,
 * which parses it strictly, so a missing or malformed machine id gives no value.
 */
#include "host/platform/machine_id.h"

#include <sodium.h>

#include "host/platform/file_access.h"

namespace vesk::platform {
namespace {

// Only 32 hex digits without separators pass; a text of the right length with another character in
// it gives none.
std::optional<std::array<std::uint8_t, 16>> ParseHexId(const std::string& text) {
    std::array<std::uint8_t, 16> bytes{};
    size_t length = 0;
    if (text.size() != 32 ||
        sodium_hex2bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                       nullptr) != 0 ||
        length != bytes.size())
        return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::string> ReadMachineId() {
    // systemd's file first; older systems only have the D-Bus copy.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::optional<std::string> content = ReadWholeFile(path);
        if (!content)
            continue;
        // Without a blank or line end `end` is npos and the whole text is taken; a file starting
        // with one gives an empty id, so the next path is tried.
        size_t end = content->find_first_of(" \t\r\n");
        std::string id = content->substr(0, end);
        if (!id.empty())
            return id;
    }
    return std::nullopt;
}

std::optional<std::string> AppSpecificId(const std::string& machineId, const AppKey& appKey) {
    const auto key = ParseHexId(machineId);
    if (!key)
        return std::nullopt;
    std::array<std::uint8_t, crypto_auth_hmacsha256_BYTES> mac{};
    crypto_auth_hmacsha256_state state;
    // The machine id is the key and the application's key the message, so the result does not
    // reveal the machine id.
    crypto_auth_hmacsha256_init(&state, key->data(), key->size());
    crypto_auth_hmacsha256_update(&state, appKey.data(), appKey.size());
    crypto_auth_hmacsha256_final(&state, mac.data());
    // Version 4 and the RFC 4122 variant, as systemd marks its derived ids.
    mac[6] = (mac[6] & 0x0f) | 0x40;
    mac[8] = (mac[8] & 0x3f) | 0x80;
    char hex[2 * 16 + 1];
    // Only the first 16 of the 32 MAC bytes are written: 32 digits and the terminator fill `hex`
    // exactly.
    sodium_bin2hex(hex, sizeof hex, mac.data(), 16);
    return std::string(hex);
}

std::optional<std::string> ReadDeviceId() {
    const std::optional<std::string> machineId = ReadMachineId();
    return machineId ? AppSpecificId(*machineId, kDeviceIdAppKey) : std::nullopt;
}

}  // namespace vesk::platform
