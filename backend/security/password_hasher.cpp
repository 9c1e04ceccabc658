/*
 * Hashes and checks passwords with libsodium's Argon2id behind one process-wide gate. hash and
 * verify each hold a slot while libsodium works, and wait for it or fail with Busy.
 * verifyAgainstNothing goes through both, so it queues and fails as a real check does.
 */
#include "security/password_hasher.h"

#include <sodium.h>

#include <condition_variable>
#include <mutex>

namespace vesk::backend {

namespace {

// Four hashings at once; more would only share the same cores and memory bandwidth.
class HashingGate {
public:
    static HashingGate& instance() {
        static HashingGate gate;
        return gate;
    }

    void setQueueLimit(std::size_t waiting) {
        std::lock_guard lock(mutex_);
        queueLimit_ = waiting;
    }

    void enter() {
        std::unique_lock lock(mutex_);
        // The queue limit counts only while all four slots are taken: with a limit of 0, four
        // callers still run and a fifth gets Busy.
        if (running_ >= kRunning && waiting_ >= queueLimit_) {
            throw PasswordHasher::Busy();
        }
        ++waiting_;
        turn_.wait(lock, [this] { return running_ < kRunning; });
        --waiting_;
        ++running_;
    }

    void leave() {
        {
            std::lock_guard lock(mutex_);
            --running_;
        }
        turn_.notify_one();
    }

private:
    static constexpr std::size_t kRunning = 4;

    std::mutex mutex_;
    std::condition_variable turn_;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;
    std::size_t queueLimit_ = 64;
};

class HashingSlot {
public:
    // If enter throws, the destructor does not run, so a refused caller never gives back a slot it
    // did not get.
    HashingSlot() { HashingGate::instance().enter(); }
    ~HashingSlot() { HashingGate::instance().leave(); }
    HashingSlot(const HashingSlot&) = delete;
    HashingSlot& operator=(const HashingSlot&) = delete;
};

}  // namespace

void PasswordHasher::setQueueLimit(std::size_t waiting) {
    HashingGate::instance().setQueueLimit(waiting);
}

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
    // libsodium reads up to a terminating zero, which a string_view does not promise.
    const std::string terminated(storedHash);
    HashingSlot slot;
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyAgainstNothing(std::string_view password) {
    // Built on the first call, and tried again on the next if hash throws. hash returns its slot
    // before verify takes one, so no thread holds two.
    static const std::string decoy = hash("no account has this password");
    verify(decoy, password);
}

}  // namespace vesk::backend
