#include "security/password_hasher.h"

#include <sodium.h>

#include <semaphore>
#include <stdexcept>

namespace vesk::backend {

namespace {

std::counting_semaphore<>& hashingSlots() {
    static std::counting_semaphore<> slots(4);
    return slots;
}

class HashingSlot {
public:
    HashingSlot() { hashingSlots().acquire(); }
    ~HashingSlot() { hashingSlots().release(); }
    HashingSlot(const HashingSlot&) = delete;
    HashingSlot& operator=(const HashingSlot&) = delete;
};

}  // namespace

std::string PasswordHasher::hash(std::string_view password) {
    HashingSlot slot;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(
            out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

bool PasswordHasher::verify(std::string_view storedHash, std::string_view password) {
    const std::string terminated(storedHash);
    HashingSlot slot;
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyAgainstNothing(std::string_view password) {
    static const std::string decoy = hash("no account has this password");
    verify(decoy, password);
}

}  // namespace vesk::backend
