/*
 * Sleeps for a random, growing but capped time between two tries of a write transaction.
 */
#include "storage/write_transaction.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

namespace vesk::backend {

namespace {

constexpr std::chrono::microseconds kFirstBackOff{500};
constexpr std::chrono::microseconds kLongestBackOff{50'000};

}  // namespace

void backOffAfterConflict(int attempt) {
    thread_local std::minstd_rand random{std::random_device{}()};
    // In microseconds: attempt 1 gives 500, attempt 3 gives 2000, and from attempt 8 (64000) the
    // cap of 50000 holds. `attempt` must be at least 1, as a negative shift is undefined.
    const std::int64_t bound = std::min<std::int64_t>(
        kLongestBackOff.count(), kFirstBackOff.count() << std::min(attempt - 1, 16));
    std::uniform_int_distribution<std::int64_t> pick(bound / 2, bound);
    std::this_thread::sleep_for(std::chrono::microseconds(pick(random)));
}

}  // namespace vesk::backend
