// The checkout page in a real browser: open it, press Pay, and the account is active.
#include "tests/backend/backend_test.h"
#include "tests/support/cannot_run_here.h"
#include "tests/support/headless_chromium.h"

namespace vesk::testing {
namespace {

class CheckoutBrowserTest : public BackendTest {};

// Covers what the plain HTTP tests cannot: that the page's button really submits its form and that
// a browser follows the redirect to the end.
TEST_F(CheckoutBrowserTest, PressingPayInTheBrowserActivatesTheAccount) {
    // The browser is looked up before an account is made. The later use of *program relies on the
    // macro leaving the test when none was found.
    const auto program = HeadlessChromium::find();
    if (!program) {
        VESK_GTEST_CANNOT_RUN_HERE("chromium is not installed (scripts/install-deps installs it)");
    }
    const auto account = signUp();
    std::string priceId;
    for (const auto& plan : api().get("/api/plans").json) {
        if (plan["key"] == "premium_monthly") {
            priceId = plan["stripe_price_id"];
        }
    }
    const auto checkout = api().post("/api/stripe/checkout",
                                     {{"price_id", priceId},
                                      {"success_url", backend().baseUrl() + "/payment-success"},
                                      {"cancel_url", backend().baseUrl() + "/payment-cancel"}},
                                     account.accessToken);
    ASSERT_EQ(checkout.status, 200) << checkout.text;

    HeadlessChromium browser(*program);
    browser.open(checkout.json["url"]);
    // Waits for the button as well as the loaded document, and stops the test on failure, because
    // the scripts below use page elements without checking that they exist.
    ASSERT_TRUE(
        browser.waitUntil("document.readyState === 'complete' && "
                          "document.getElementById('pay-button') !== null",
                          std::chrono::seconds(30)))
        << "the checkout page did not show its pay button";
    EXPECT_EQ(browser.evaluate("document.getElementById('plan-name').textContent"),
              "Premium Monthly");
    // click() returns undefined; the comma gives the whole expression the plain value true.
    browser.evaluate("document.getElementById('pay-button').click(), true");
    EXPECT_TRUE(
        browser.waitUntil("location.pathname === '/payment-success' && "
                          "document.readyState === 'complete'",
                          std::chrono::seconds(30)))
        << "the browser did not reach the success page";

    // Reaching the success page proves little, since anyone can open it. The account's own state
    // shows that the payment took effect.
    const auto me = api().get("/api/me", account.accessToken);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.json["subscription"], "active");
    EXPECT_TRUE(me.json["plan_id"].is_number_integer());
}

}  // namespace
}  // namespace vesk::testing
