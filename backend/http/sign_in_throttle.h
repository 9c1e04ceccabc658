#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vesk::backend {

// Bounds how fast sign-in attempts may come, so that passwords and sign-in codes cannot be
// guessed at the speed of the server. Each key (a client address, an account) has a bucket of
// `attempts` that refills at that many per `period`; an attempt takes one from every bucket it
// concerns.
class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;

    struct Rule {
        int attempts;
        Clock::duration period;
    };

    SignInThrottle(Rule perAddress, Rule perAccount)
        : perAddress_(perAddress), perAccount_(perAccount) {}

    // Takes one attempt for the client address and, when known, the account (its e-mail
    // address, compared without regard to case). When either bucket is empty nothing is taken
    // and the answer is how long until it has an attempt again.
    std::optional<std::chrono::seconds> take(const std::string& address,
                                             const std::optional<std::string>& account);

private:
    struct Bucket {
        double attempts = 0;
        Clock::time_point updated;
    };

    // The bucket's attempts now; a new key starts full.
    double refill(Bucket& bucket, const Rule& rule, Clock::time_point now);
    Bucket& bucketFor(const std::string& key, const Rule& rule, Clock::time_point now);
    void forgetFullBuckets(Clock::time_point now);

    // Keys kept at most; past it the buckets that are full again are forgotten.
    static constexpr std::size_t kMaxKeys = 100'000;

    const Rule perAddress_;
    const Rule perAccount_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace vesk::backend
