/*
 * Keeps a token bucket per address and refills it lazily from the time passed since the last look,
 * so no timer runs. wait() and take() both lock the mutex, fetch the bucket through bucketFor()
 * and ask waitFor() for the delay; take() then subtracts one attempt. The map and the list change
 * together: each bucket holds its place in the list, whose back is evicted next.
 */
#include "http/address_throttle.h"

#include <algorithm>
#include <cmath>

namespace vesk::backend {

AddressThrottle::Bucket& AddressThrottle::bucketFor(const std::string& address,
                                                    Clock::time_point now) {
    const auto perSecond = rule_.attempts / std::chrono::duration<double>(rule_.period).count();
    if (const auto found = buckets_.find(address); found != buckets_.end()) {
        Bucket& bucket = found->second;
        const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        bucket.attempts = std::min<double>(rule_.attempts, bucket.attempts + elapsed * perSecond);
        bucket.updated = now;
        // splice moves the node without invalidating iterators, so bucket.age still points at it.
        recent_.splice(recent_.begin(), recent_, bucket.age);
        return bucket;
    }
    if (buckets_.size() >= maxAddresses_) {
        // The key is read from the list's back, so the map entry goes first.
        buckets_.erase(recent_.back());
        recent_.pop_back();
    }
    recent_.push_front(address);
    return buckets_.emplace(address, Bucket{double(rule_.attempts), now, recent_.begin()})
        .first->second;
}

std::optional<std::chrono::seconds> AddressThrottle::waitFor(const Bucket& bucket) const {
    if (bucket.attempts >= 1) {
        return std::nullopt;
    }
    const auto perSecond = rule_.attempts / std::chrono::duration<double>(rule_.period).count();
    // Rounded up, so the wait is not told too short: at 20 attempts per 600 s with 0.49 left, 0.51
    // * 30 = 15.3 becomes 16 s.
    return std::chrono::seconds(
        static_cast<std::int64_t>(std::ceil((1 - bucket.attempts) / perSecond)));
}

std::optional<std::chrono::seconds> AddressThrottle::wait(const std::string& address) {
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    return waitFor(bucketFor(address, now));
}

std::optional<std::chrono::seconds> AddressThrottle::take(const std::string& address) {
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    Bucket& bucket = bucketFor(address, now);
    auto wait = waitFor(bucket);
    if (!wait) {
        bucket.attempts -= 1;
    }
    return wait;
}

}  // namespace vesk::backend
