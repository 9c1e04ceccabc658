/*
 * Keeps token buckets in one map shared by client addresses and accounts, and take() runs the
 * whole decision under the mutex. It fetches the buckets, which brings their attempts up to the
 * present, works out the longest wait, and charges them only when there is none. The private
 * methods take no lock themselves, so they must be called with it held.
 */
#include "http/sign_in_throttle.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vesk::backend {

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

double perSecond(const SignInThrottle::Rule& rule) {
    // Ten attempts per ten minutes give 10 / 600, one attempt every 60 seconds.
    return rule.attempts / std::chrono::duration<double>(rule.period).count();
}

}  // namespace

double SignInThrottle::refill(Bucket& bucket, const Rule& rule, Clock::time_point now) {
    const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
    // The cap stops an idle key from saving up more than one full bucket.
    bucket.attempts = std::min<double>(rule.attempts, bucket.attempts + elapsed * perSecond(rule));
    bucket.updated = now;
    return bucket.attempts;
}

SignInThrottle::Bucket& SignInThrottle::bucketFor(const std::string& key, const Rule& rule,
                                                  Clock::time_point now) {
    // Only a new key makes the map grow, so known keys skip the sweep over all buckets.
    if (buckets_.size() >= kMaxKeys && !buckets_.count(key)) {
        forgetFullBuckets(now);
    }
    const auto [it, added] = buckets_.try_emplace(key, Bucket{double(rule.attempts), now});
    if (!added) {
        refill(it->second, rule, now);
    }
    return it->second;
}

void SignInThrottle::forgetFullBuckets(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        // The key's first letter, set in take(), tells which rule the bucket follows.
        const Rule& rule = it->first.front() == 'a' ? perAddress_ : perAccount_;
        it = refill(it->second, rule, now) >= rule.attempts ? buckets_.erase(it) : std::next(it);
    }
    // Still full of live buckets: a flood of addresses. Starting afresh forgets some
    // attempts, which is better than turning everybody away.
    if (buckets_.size() >= kMaxKeys) {
        buckets_.clear();
    }
}

std::optional<std::chrono::seconds> SignInThrottle::take(
    const std::string& address, const std::optional<std::string>& account) {
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    Bucket* addressBucket = &bucketFor("a " + address, perAddress_, now);
    Bucket* accountBucket = nullptr;
    if (account) {
        accountBucket = &bucketFor("e " + lowerCase(*account), perAccount_, now);
        // Adding the account's key may have forgotten the address's bucket.
        addressBucket = &bucketFor("a " + address, perAddress_, now);
    }
    double wait = 0;
    const auto waitFor = [&wait](const Bucket& bucket, const Rule& rule) {
        if (bucket.attempts < 1) {
            // With 0.25 attempts left at one per 60 seconds, the wait is 0.75 * 60 = 45 seconds.
            // The larger wait wins because both buckets must hold an attempt.
            wait = std::max(wait, (1 - bucket.attempts) / perSecond(rule));
        }
    };
    waitFor(*addressBucket, perAddress_);
    if (accountBucket) {
        waitFor(*accountBucket, perAccount_);
    }
    if (wait > 0) {
        // Rounded up, since a wait cut down to whole seconds would end before the attempt is
        // there.
        return std::chrono::seconds(static_cast<std::int64_t>(std::ceil(wait)));
    }
    addressBucket->attempts -= 1;
    if (accountBucket) {
        accountBucket->attempts -= 1;
    }
    return std::nullopt;
}

}  // namespace vesk::backend
