#pragma once

#include <string>
#include <string_view>

namespace vesk::backend {

// Argon2id password hashes in libsodium's self-describing text form. Hashing takes a lot of
// memory on purpose, so only a few run at the same time.
class PasswordHasher {
public:
    static std::string hash(std::string_view password);
    static bool verify(std::string_view storedHash, std::string_view password);
    // Spends the time of one verification; used when there is no account, so a wrong e-mail
    // and a wrong password take equally long.
    static void verifyAgainstNothing(std::string_view password);
};

}  // namespace vesk::backend
