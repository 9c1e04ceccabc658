// The per-address throttle keeps its bound by forgetting the addresses seen longest ago.
#include <gtest/gtest.h>

#include "http/address_throttle.h"

namespace vesk::backend {
namespace {

TEST(AddressThrottle, ATakenAttemptWaitsForTheRefill) {
    AddressThrottle throttle({2, std::chrono::minutes(10)});
    EXPECT_FALSE(throttle.take("a"));
    EXPECT_FALSE(throttle.wait("a"));
    EXPECT_FALSE(throttle.take("a"));
    const auto wait = throttle.take("a");
    ASSERT_TRUE(wait);
    // One attempt comes back every five minutes.
    EXPECT_GT(*wait, std::chrono::seconds(290));
    EXPECT_LE(*wait, std::chrono::seconds(300));
    EXPECT_TRUE(throttle.wait("a"));
    EXPECT_FALSE(throttle.take("b"));
}

TEST(AddressThrottle, AFullTableForgetsTheAddressSeenLongestAgo) {
    AddressThrottle throttle({1, std::chrono::minutes(10)}, 3);
    EXPECT_FALSE(throttle.take("busy"));
    EXPECT_FALSE(throttle.take("old"));
    EXPECT_FALSE(throttle.take("other"));
    // Seen again: now the most recent, so the next newcomer pushes out "old" instead.
    EXPECT_TRUE(throttle.take("busy"));
    EXPECT_FALSE(throttle.take("new"));
    EXPECT_TRUE(throttle.take("busy"));
    EXPECT_TRUE(throttle.take("other"));
    EXPECT_FALSE(throttle.take("old"));  // forgotten, so it starts full
}

}  // namespace
}  // namespace vesk::backend
