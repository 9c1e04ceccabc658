#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk::platform {

// Data only this Windows user can open again: DPAPI bound to the user's login, in a frame of
// our own (a format mark, and a SHA-256 check sum over what is kept) so that damage is refused
// whether or not the system's DPAPI notices it.
struct UserSeal {
    std::optional<std::string> bytes;  // the sealed or the opened data; none on failure
    std::string problem;               // on failure, why, in words for the log
};

UserSeal SealForUser(std::string_view plain);
UserSeal OpenUserSeal(std::string_view sealed);

}  // namespace vesk::platform
