// The purchase flow over plain HTTP: checkout creation, the stand-in page, pay and cancel.
#include "tests/backend/backend_test.h"

namespace vesk::testing {
namespace {

// The helpers follow one purchase: plan looks up what is for sale, startCheckout creates the
// checkout and returns the path of its page, and press submits one of the page's two buttons.
class CheckoutApiTest : public BackendTest {
protected:
    // Throws on an unknown key, so a test does not go on with a null plan.
    static Json plan(const std::string& key) {
        for (const auto& plan : api().get("/api/plans").json) {
            if (plan["key"] == key) {
                return plan;
            }
        }
        throw std::runtime_error("no plan " + key);
    }

    // Both return addresses lie on the backend's own origin, since a checkout with a foreign one
    // is refused with 422.
    static std::string successUrl() { return backend().baseUrl() + "/payment-success"; }
    static std::string cancelUrl() { return backend().baseUrl() + "/payment-cancel"; }

    // The page's path (the address without the origin).
    static std::string startCheckout(const Account& account, const std::string& planKey) {
        // The checkout is asked for by the plan's "stripe_price_id", not by its "id".
        const auto reply = api().post("/api/stripe/checkout",
                                      {{"price_id", plan(planKey)["stripe_price_id"]},
                                       {"success_url", successUrl()},
                                       {"cancel_url", cancelUrl()}},
                                      account.accessToken);
        EXPECT_EQ(reply.status, 200) << reply.text;
        const std::string url = reply.json["url"];
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The origin is then cut off because the client takes paths: an address ending in
        // "/checkout/abc" becomes just that.
        EXPECT_EQ(url.rfind(backend().baseUrl() + "/checkout/", 0), 0u) << url;
        return url.substr(backend().baseUrl().size());
    }

    // Sends an empty form, as the button in the page would. The redirect is not followed, so
    // callers can check the 303 and its Location themselves.
    static Reply press(const std::string& page, const std::string& button) {
        return api().send("POST", page + "/" + button, "",
                          {{"Content-Type", "application/x-www-form-urlencoded"}});
    }
};

// Follows a purchase from the page to the account and its history, then repeats the press to show
// that one checkout is paid at most once.
TEST_F(CheckoutApiTest, PayingActivatesThePlanOnTheAccount) {
    const auto account = signUp();
    const auto monthly = plan("premium_monthly");
    const auto page = startCheckout(account, "premium_monthly");

    const auto shown = api().get(page);
    ASSERT_EQ(shown.status, 200);
    EXPECT_NE(shown.header("Content-Type").find("text/html"), std::string::npos);
    EXPECT_NE(shown.text.find(monthly["name"].get<std::string>()), std::string::npos);
    EXPECT_NE(shown.text.find("id=\"pay-button\""), std::string::npos);
    EXPECT_NE(shown.text.find("id=\"cancel-button\""), std::string::npos);

    const auto paid = press(page, "pay");
    EXPECT_EQ(paid.status, 303);
    EXPECT_EQ(paid.header("Location"), successUrl());

    const auto me = api().get("/api/me", account.accessToken).json;
    EXPECT_EQ(me["plan_id"], monthly["id"]);
    EXPECT_EQ(me["subscription"], "active");
    EXPECT_TRUE(me["subscription_started_at"].is_string());
    // The times are compared as text, so this needs a format whose alphabetical order is its time
    // order, such as a fixed-width one with the year first.
    EXPECT_GT(me["subscription_ends_at"].get<std::string>(),
              me["subscription_started_at"].get<std::string>());
    EXPECT_TRUE(me["traffic_limit"].is_null());  // the paid plan is unlimited

    const auto history = api().get("/api/account/subscription-history", account.accessToken);
    ASSERT_EQ(history.status, 200);
    // The account is new, so its history holds this purchase and nothing else.
    ASSERT_EQ(history.json.size(), 1u);
    const auto& entry = history.json[0];
    EXPECT_TRUE(entry["id"].is_number_integer());
    EXPECT_EQ(entry["user_id"], account.id);
    EXPECT_EQ(entry["plan_id"], monthly["id"]);
    EXPECT_EQ(entry["plan_name"], monthly["name"]);
    EXPECT_EQ(entry["subscription"], "active");
    EXPECT_EQ(entry["payment_type"], "stripe");
    EXPECT_EQ(entry["price_cents"], monthly["price_cents"]);
    // The history entry and the account must name the same end, or the two views of one purchase
    // would disagree.
    EXPECT_EQ(entry["ends_at"], me["subscription_ends_at"]);
    EXPECT_TRUE(entry["stripe_subscription_id"].is_string());

    // A second press (a reload, a double click) changes nothing more.
    EXPECT_EQ(press(page, "pay").header("Location"), successUrl());
    // Once paid, the page itself is gone as well: a plain GET is redirected instead of showing the
    // buttons again.
    EXPECT_EQ(api().get(page).status, 303);
    EXPECT_EQ(api().get("/api/account/subscription-history", account.accessToken).json.size(), 1u);
}

// Two separate checkouts are paid here, unlike a second press on the same page, which adds
// nothing. The second moves the end further out and leaves its own history entry, so the count is
// 2.
TEST_F(CheckoutApiTest, BuyingTheRunningPlanAgainExtendsIt) {
    const auto account = signUp();
    press(startCheckout(account, "premium_monthly"), "pay");
    const auto firstEnd = api().get("/api/me", account.accessToken).json["subscription_ends_at"];
    press(startCheckout(account, "premium_monthly"), "pay");
    const auto me = api().get("/api/me", account.accessToken).json;
    EXPECT_GT(me["subscription_ends_at"].get<std::string>(), firstEnd.get<std::string>());
    EXPECT_TRUE(me["subscription_renewed_at"].is_string());
    EXPECT_EQ(api().get("/api/account/subscription-history", account.accessToken).json.size(), 2u);
}

// Cancelling settles a checkout just as paying does: a later press on "pay" leads to the cancel
// page, and the account keeps no plan and no history.
TEST_F(CheckoutApiTest, CancellingLeavesTheAccountAsItWas) {
    const auto account = signUp();
    const auto page = startCheckout(account, "premium_yearly");
    const auto canceled = press(page, "cancel");
    EXPECT_EQ(canceled.status, 303);
    EXPECT_EQ(canceled.header("Location"), cancelUrl());
    // Paying a cancelled checkout is no longer possible.
    EXPECT_EQ(press(page, "pay").header("Location"), cancelUrl());

    const auto me = api().get("/api/me", account.accessToken).json;
    EXPECT_EQ(me["subscription"], "free");
    EXPECT_TRUE(me["plan_id"].is_null());
    EXPECT_TRUE(api().get("/api/account/subscription-history", account.accessToken).json.empty());
}

TEST_F(CheckoutApiTest, UnknownCheckoutAddressesShowNotFound) {
    const auto page = api().get("/checkout/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    EXPECT_EQ(page.status, 404);
    EXPECT_NE(page.header("Content-Type").find("text/html"), std::string::npos);
    // The button's address must answer 404 as well, since a form can be posted without the page
    // having been opened first.
    EXPECT_EQ(press("/checkout/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "pay").status, 404);
}

// The body is one that succeeds for a signed-in caller, so the 401 can come only from the absent
// token.
TEST_F(CheckoutApiTest, CheckoutNeedsASignedInCaller) {
    const auto reply = api().post("/api/stripe/checkout",
                                  {{"price_id", plan("premium_monthly")["stripe_price_id"]},
                                   {"success_url", successUrl()},
                                   {"cancel_url", cancelUrl()}});
    EXPECT_EQ(reply.status, 401);
}

TEST_F(CheckoutApiTest, CheckoutRefusesUnusableRequests) {
    const auto account = signUp();
    const std::string price = plan("premium_monthly")["stripe_price_id"];
    const Json good{
        {"price_id", price}, {"success_url", successUrl()}, {"cancel_url", cancelUrl()}};
    // One field of a valid request is replaced at a time, so the 422 is down to that field. A
    // nullptr here is sent as a JSON null: the key is present but has no value. The numbers 999
    // and 5 try the wrong type.
    const std::vector<std::pair<std::string, Json>> changes = {
        {"price_id", nullptr},    {"price_id", "price_that_does_not_exist"},
        {"price_id", ""},  // the free plan has no price
        {"price_id", 999},        {"success_url", "javascript:alert(1)"},
        {"success_url", nullptr}, {"cancel_url", "ftp://example.org/"},
        {"cancel_url", 5},
    };
    for (const auto& [key, value] : changes) {
        // A fresh copy for each case, as otherwise the earlier bad values would pile up and hide
        // which one was refused.
        Json body = good;
        body[key] = value;
        const auto reply = api().post("/api/stripe/checkout", body, account.accessToken);
        EXPECT_EQ(reply.status, 422) << key << " = " << value.dump();
        EXPECT_FALSE(reply.message().empty());
    }
}

// The backend would otherwise send the browser on to any page its caller names.
TEST_F(CheckoutApiTest, ReturnAddressesMustLeadBackToThisService) {
    const auto account = signUp();
    const std::string price = plan("premium_monthly")["stripe_price_id"];
    const auto origin = backend().baseUrl();
    const auto otherPort = "http://127.0.0.1:" + std::to_string(backend().port() + 1);
    // These look like the service's origin without being it. An "@" after the origin turns what
    // precedes it into user information and makes evil.example the host; the backslash variant is
    // there because browsers read "\" as "/". With ".evil.example" appended, a plain prefix
    // comparison would still match, and the query variant would pass a search for the origin
    // anywhere in the text. The last ones differ in port or scheme alone.
    for (const std::string& foreign :
         {std::string("https://evil.example/payment-success"), origin + "@evil.example/",
          origin + "\\@evil.example/", origin + ".evil.example/", otherPort + "/payment-success",
          "http://evil.example/?" + origin,
          "https://127.0.0.1:" + std::to_string(backend().port())}) {
        // Each address is tried in both fields while the other stays valid, and the message must
        // name the field at fault.
        for (const char* key : {"success_url", "cancel_url"}) {
            Json body{
                {"price_id", price}, {"success_url", successUrl()}, {"cancel_url", cancelUrl()}};
            body[key] = foreign;
            const auto reply = api().post("/api/stripe/checkout", body, account.accessToken);
            EXPECT_EQ(reply.status, 422) << key << " = " << foreign;
            EXPECT_NE(reply.message().find(key), std::string::npos) << reply.text;
        }
    }
    // The same origin spelled otherwise is the same origin.
    const auto spelled =
        api().post("/api/stripe/checkout",
                   {{"price_id", price},
                    {"success_url", "HTTP://127.0.0.1:" + std::to_string(backend().port()) +
                                        "/payment-success?x=1"},
                    {"cancel_url", cancelUrl()}},
                   account.accessToken);
    // The scheme is compared without regard to case, and the path and query are not part of an
    // origin, so the "?x=1" does no harm.
    EXPECT_EQ(spelled.status, 200) << spelled.text;
}

// The further origin is given when the process starts, so this test runs a backend of its own
// instead of the shared one.
TEST(CheckoutReturnOrigin, AnOperatorMayNameFurtherOrigins) {
    BackendProcess::Setup setup;
    setup.extraArguments = {"--return-origin", "https://shop.example"};
    BackendProcess backend(setup);
    ApiClient client(backend.host(), backend.port());
    const auto account = client.post(
        "/api/signup",
        {{"name", "Shopper"}, {"email", "shopper@example.org"}, {"password", "long enough"}});
    ASSERT_EQ(account.status, 201) << account.text;
    const std::string token = account.json["accessToken"];
    // The cancel address spells out 443, the default port of https, so a 200 also shows that it
    // counts as the same origin as the one named without a port.
    const auto checkout = [&](const std::string& success) {
        return client
            .post("/api/stripe/checkout",
                  {{"price_id", "price_demo_premium_monthly"},
                   {"success_url", success},
                   {"cancel_url", "https://shop.example:443/back"}},
                  token)
            .status;
    };
    EXPECT_EQ(checkout("https://shop.example/thanks"), 200);
    // Naming an origin admits that port alone: 8443 on the same host is another origin.
    EXPECT_EQ(checkout("https://shop.example:8443/thanks"), 422);
}

// The plan's name holds markup, and the page must show it as characters. The key and price id are
// made unique because the plan stays in the shared backend afterwards.
TEST_F(CheckoutApiTest, ThePageShowsPlanNamesAsText) {
    const auto created = api().post("/api/admin/plans",
                                    {{"key", uniqueText("tricky")},
                                     {"name", "<b>Pro & Co</b>"},
                                     {"price_cents", 500},
                                     {"currency", "eur"},
                                     {"interval", "week"},
                                     {"stripe_price_id", uniqueText("price_tricky_")},
                                     {"traffic_limit", 0}},
                                    adminToken());
    ASSERT_EQ(created.status, 201) << created.text;
    const auto account = signUp();
    const auto reply = api().post("/api/stripe/checkout",
                                  {{"price_id", created.json["stripe_price_id"]},
                                   {"success_url", successUrl()},
                                   {"cancel_url", cancelUrl()}},
                                  account.accessToken);
    const std::string url = reply.json["url"];
    const auto page = api().get(url.substr(backend().baseUrl().size()));
    EXPECT_NE(page.text.find("&lt;b&gt;Pro &amp; Co&lt;/b&gt;"), std::string::npos);
    // Finding the escaped form is not enough, since the raw name could still appear elsewhere on
    // the page.
    EXPECT_EQ(page.text.find("<b>Pro"), std::string::npos);
    // 500 cents are shown as 5.00, with the currency "eur" in capitals and the interval after the
    // slash.
    EXPECT_NE(page.text.find("5.00 EUR / week"), std::string::npos);
}

// These pages are requested without a token, as a browser coming back from a checkout has none to
// send.
TEST_F(CheckoutApiTest, ReturnPagesArePlainPages) {
    for (const char* path : {"/payment-success", "/payment-cancel"}) {
        const auto page = api().get(path);
        EXPECT_EQ(page.status, 200) << path;
        EXPECT_NE(page.header("Content-Type").find("text/html"), std::string::npos);
        EXPECT_NE(page.text.find("Vesk VPN"), std::string::npos);
    }
}

}  // namespace
}  // namespace vesk::testing
