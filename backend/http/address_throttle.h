#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vesk::backend {

// Bounds how often one client address may do something costly or guessable (sign in, sign
// up, ask for a password reset). Each address has a bucket of `attempts` that refills at that
// many per `period`. The buckets live in this process and are bounded: past `maxAddresses` the
// address that was seen longest ago is forgotten first, so a flood of new addresses can only
// push out other addresses, never the buckets of a busy one.
class AddressThrottle {
public:
    using Clock = std::chrono::steady_clock;

    struct Rule {
        int attempts;
        Clock::duration period;
    };

    explicit AddressThrottle(Rule rule, std::size_t maxAddresses = 100'000)
        : rule_(rule), maxAddresses_(maxAddresses) {}

    // How long until `address` has an attempt again; none when it has one now. Takes nothing.
    std::optional<std::chrono::seconds> wait(const std::string& address);
    // Takes one attempt when there is one; else nothing is taken and the answer is the wait.
    std::optional<std::chrono::seconds> take(const std::string& address);

private:
    struct Bucket {
        double attempts = 0;
        Clock::time_point updated;
        std::list<std::string>::iterator age;  // place in `recent_`
    };

    Bucket& bucketFor(const std::string& address, Clock::time_point now);
    std::optional<std::chrono::seconds> waitFor(const Bucket& bucket) const;

    const Rule rule_;
    const std::size_t maxAddresses_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::list<std::string> recent_;  // most recently seen first
};

}  // namespace vesk::backend
