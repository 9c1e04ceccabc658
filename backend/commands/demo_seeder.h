#pragma once

#include <filesystem>

namespace vesk::backend {

// `vesk_backend seed-demo`: sample plans (a free one and two paid ones), sample servers
// (free, paid, one under maintenance; REALITY settings), a demo account with one device.
// Running it again adds only what is missing. The demo password comes from
// VESK_DEMO_PASSWORD (also when the account is there already); without it a random one is made
// and printed once, when the account is created. The sign-in code is printed every time.
class DemoSeeder {
public:
    static constexpr const char* kPasswordVariable = "VESK_DEMO_PASSWORD";
    static constexpr const char* kDemoEmail = "demo@example.com";

    // `serverCount` fills the list up with generated servers to at least that many.
    static int run(const std::filesystem::path& database, int serverCount);
};

}  // namespace vesk::backend
