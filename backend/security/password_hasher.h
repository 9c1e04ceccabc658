#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vesk::backend {

// Argon2id password hashes in libsodium's self-describing text form. Hashing takes a lot of
// memory and time on purpose, so only a few run at the same time and only a bounded number
// wait for their turn: a flood of sign-ups or sign-ins cannot tie up every thread of the
// server.
class PasswordHasher {
public:
    // Raised instead of waiting when the queue is full.
    class Busy : public std::runtime_error {
    public:
        Busy() : std::runtime_error("password hashing is busy") {}
    };

    // How many hashings may wait for a turn (the server sets it from its worker count).
    static void setQueueLimit(std::size_t waiting);

    static std::string hash(std::string_view password);
    static bool verify(std::string_view storedHash, std::string_view password);
    // Spends the time of one verification; used when there is no account, so a wrong e-mail
    // and a wrong password take equally long.
    static void verifyAgainstNothing(std::string_view password);
};

}  // namespace vesk::backend
