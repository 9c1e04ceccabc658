// Throttles as shipped: sign-ups and reset requests per address, the per-account sign-in
// throttle shared by every backend on one database, and password hashing that cannot tie up
// the server.
#include <atomic>
#include <functional>
#include <thread>

#include "tests/backend/backend_test.h"

namespace vesk::testing {
namespace {

using namespace std::chrono_literals;

// Only the sign-in throttle has to be switched on here; the rest of the setup keeps its defaults.
BackendProcess::Setup shippedThrottles() {
    BackendProcess::Setup setup;
    setup.throttleSignIns = true;
    return setup;
}

class ShippedThrottleTest : public BackendTest {
protected:
    // Started at the first call and shared by the tests of this fixture in one process, so the
    // counts of one test are still there in the next. Tests must therefore use source addresses of
    // their own.
    static BackendProcess& shipped() {
        static BackendProcess process(shippedThrottles());
        return process;
    }
};

struct AddressLimitCase {
    const char* label;
    const char* path;
    // A function, not a fixed body, because it runs once per request and so puts a new e-mail
    // address into each; repeated addresses would bring other rules into play.
    std::function<Json()> body;
    int allowedStatus;
    const char* refusal;
};

class AddressLimitTest : public ShippedThrottleTest,
                         public ::testing::WithParamInterface<AddressLimitCase> {};

TEST_P(AddressLimitTest, FiveFromOneAddressThenWait) {
    const auto& c = GetParam();
    const std::string from = std::string("127.0.5.") + (c.allowedStatus == 201 ? "1" : "2");
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(postFrom(shipped(), from, c.path, c.body()).status, c.allowedStatus)
            << "request " << i;
    }
    const auto refused = postFrom(shipped(), from, c.path, c.body());
    EXPECT_EQ(refused.status, 429) << refused.text;
    EXPECT_NE(refused.message().find(c.refusal), std::string::npos) << refused.text;
    EXPECT_GE(std::stoi(refused.header("Retry-After")), 1);
    // A request from another address still passes, which shows that the limit counts per address
    // and not for the whole route.
    EXPECT_EQ(postFrom(shipped(), "127.0.5.3", c.path, c.body()).status, c.allowedStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, AddressLimitTest,
    ::testing::Values(AddressLimitCase{"SignUp", "/api/signup",
                                       [] {
                                           return Json{{"name", "Flood"},
                                                       {"email", BackendTest::uniqueEmail()},
                                                       {"password", "long enough"}};
                                       },
                                       201, "Too many sign-up attempts"},
                      AddressLimitCase{"PasswordReset", "/api/password/email",
                                       [] {
                                           return Json{{"email", BackendTest::uniqueEmail()}};
                                       },
                                       200, "Too many password reset requests"}),
    [](const auto& info) { return info.param.label; });

TEST(SharedAccountThrottle, TwoBackendsOnOneDatabaseAllowNoMoreGuessesThanOne) {
    BackendProcess first(shippedThrottles());
    // The second backend joins the database the first one has set up, so it must not seed the demo
    // account or set an administrator again.
    BackendProcess::Setup second = shippedThrottles();
    second.database = first.database();
    second.seedDemo = false;
    second.adminPassword.clear();
    BackendProcess other(second);

    const Json wrong = {{"email", "demo@example.com"}, {"password", "wrong-password"}};
    for (int i = 0; i < 10; ++i) {
        const auto& target = i % 2 == 0 ? first : other;
        ASSERT_EQ(
            BackendTest::postFrom(target, "127.0.6." + std::to_string(i + 1), "/api/login", wrong)
                .status,
            401)
            << "guess " << i;
    }
    // Even the right password is refused now, and the changed capitals show that both spellings
    // count as one account.
    const Json right = {{"email", "Demo@Example.com"}, {"password", "demo-password-1"}};
    for (const BackendProcess* target : {&first, &other}) {
        const auto refused = BackendTest::postFrom(*target, "127.0.6.100", "/api/login", right);
        EXPECT_EQ(refused.status, 429) << refused.text;
        EXPECT_GE(std::stoi(refused.header("Retry-After")), 1);
    }
}

// Few workers, so that password hashing waiting for its turn would soon hold all of them.
TEST(HashingQueue, ASignUpFloodLeavesOtherRoutesAnswered) {
    BackendProcess::Setup setup = shippedThrottles();
    setup.extraArguments = {"--threads", "16"};
    BackendProcess backend(setup);

    std::atomic<bool> stop{false};
    std::atomic<int> refused{0};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> flood;
    for (int t = 0; t < 24; ++t) {
        // The flags and counters are captured by reference, so the threads must be joined before
        // this test returns; t is copied because the loop goes on changing it.
        flood.emplace_back([&, t] {
            // Half come from one address each, half from ever new ones.
            for (int k = 0; !stop; ++k) {
                const std::string from = "127.0." + std::to_string(10 + t) + "." +
                                         std::to_string(t % 2 == 0 ? 1 : k % 250 + 1);
                const auto reply = BackendTest::postFrom(backend, from, "/api/signup",
                                                         {{"name", "Flood"},
                                                          {"email", BackendTest::uniqueEmail()},
                                                          {"password", "long enough"}});
                if (reply.status == 429 || reply.status == 503) {
                    ++refused;
                    // A refusal must tell the client why and how long to wait, so one without a
                    // message or Retry-After counts as unexpected.
                    if (reply.message().empty() || reply.header("Retry-After").empty()) {
                        ++unexpected;
                    }
                } else if (reply.status != 201) {
                    ++unexpected;
                }
            }
        });
    }
    std::this_thread::sleep_for(500ms);
    httplib::Client client("127.0.0.1", backend.port());
    // Bounds the wait, so a request stuck behind the flood comes back as an empty result.
    client.set_read_timeout(5, 0);
    for (int i = 0; i < 20; ++i) {
        const auto reply = client.Get("/api/plans");
        if (!reply) {
            // Leaves the loop without leaving the test: a return here would destroy threads that
            // are still joinable, and that ends the program.
            ADD_FAILURE() << "no answer to request " << i;
            break;
        }
        EXPECT_EQ(reply->status, 200);
        std::this_thread::sleep_for(100ms);
    }
    stop = true;
    for (auto& thread : flood) {
        thread.join();
    }
    // Without a single refusal the flood was too weak to show anything.
    EXPECT_GT(refused, 0);
    EXPECT_EQ(unexpected, 0);
}

}  // namespace
}  // namespace vesk::testing
