// The plan list and the client's server list.
#include "tests/backend/backend_test.h"

namespace vesk::testing {
namespace {

class CatalogApiTest : public BackendTest {
protected:
    // Answers null when no server has the name, which is how a test can check that one is not
    // listed. If several share it, the first is taken.
    static Json serverNamed(const Json& list, const std::string& name) {
        for (const auto& server : list) {
            if (server["name"] == name) {
                return server;
            }
        }
        return nullptr;
    }

    // Signs up one account and has the administrator give it the monthly plan. The token is issued
    // before the plan is assigned, so a test using it also relies on the backend looking up the
    // plan when the request comes in.
    static std::string subscriberToken() {
        static const std::string token = [] {
            const auto account = signUp();
            const auto plans = api().get("/api/plans").json;
            const auto monthly = std::find_if(plans.begin(), plans.end(), [](const Json& plan) {
                return plan["key"] == "premium_monthly";
            });
            api().post("/api/admin/users/" + std::to_string(account.id) + "/assign-plan",
                       {{"plan_id", (*monthly)["id"]}, {"status", "active"}, {"notes", "test"}},
                       adminToken());
            return account.accessToken;
        }();
        return token;
    }
};

TEST_F(CatalogApiTest, PlansAreOpenToEveryoneWithTheirFields) {
    const auto reply = api().get("/api/plans");
    ASSERT_EQ(reply.status, 200);
    ASSERT_TRUE(reply.json.is_array());
    // A lower bound rather than an exact count, because tests that share this backend may add
    // plans of their own.
    ASSERT_GE(reply.json.size(), 3u);
    bool sawFree = false;
    for (const auto& plan : reply.json) {
        EXPECT_TRUE(plan["id"].is_number_integer());
        EXPECT_TRUE(plan["key"].is_string());
        EXPECT_TRUE(plan["name"].is_string());
        EXPECT_TRUE(plan["price_cents"].is_number_integer());
        EXPECT_TRUE(plan["currency"].is_string());
        EXPECT_TRUE(plan["interval"].is_string());
        EXPECT_TRUE(plan["stripe_price_id"].is_string());
        EXPECT_TRUE(plan["traffic_limit"].is_number_integer());
        sawFree = sawFree || plan["price_cents"] == 0;
    }
    EXPECT_TRUE(sawFree);
}

TEST_F(CatalogApiTest, ServerObjectsCarryEveryClientFieldWithItsType) {
    const auto reply = api().get("/api/vpn/servers");
    ASSERT_EQ(reply.status, 200);
    ASSERT_TRUE(reply.json.is_array());
    ASSERT_FALSE(reply.json.empty());
    const std::vector<const char*> texts = {
        "name",     "host",     "type", "cert_domain",         "fingerprint", "public_key",
        "short_id", "country",  "flag", "server_Payment_type", "sni",         "uuid",
        "ptype",    "security", "flow", "encryption"};
    for (const auto& server : reply.json) {
        // The 16 texts, 5 whole numbers and 1 boolean checked below make 22, so a field added to
        // the answer fails here until it is listed too.
        EXPECT_EQ(server.size(), 22u);
        for (const char* key : {"id", "port", "latency", "traffic_used", "traffic_limit"}) {
            EXPECT_TRUE(server[key].is_number_integer()) << key;
        }
        for (const char* key : texts) {
            EXPECT_TRUE(server[key].is_string()) << key;
        }
        EXPECT_TRUE(server["available"].is_boolean());
    }
}

// A paid server stays in a guest's list, but with "available" false and an empty "uuid"; a free
// one keeps its identifier. Tokyo is the demo server that is down.
TEST_F(CatalogApiTest, GuestsSeePaidServersLockedWithoutTheirTunnelIdentifier) {
    const auto list = api().get("/api/vpn/servers").json;
    const auto free = serverNamed(list, "Frankfurt");
    const auto paid = serverNamed(list, "Amsterdam");
    const auto down = serverNamed(list, "Tokyo");
    EXPECT_EQ(free["available"], true);
    EXPECT_NE(free["uuid"], "");
    EXPECT_EQ(paid["server_Payment_type"], "paid");
    EXPECT_EQ(paid["available"], false);
    EXPECT_EQ(paid["uuid"], "");
    EXPECT_EQ(down["available"], false);
}

TEST_F(CatalogApiTest, SubscribersSeePaidServersOpen) {
    const auto list = api().get("/api/vpn/servers", subscriberToken()).json;
    const auto paid = serverNamed(list, "Amsterdam");
    EXPECT_EQ(paid["available"], true);
    EXPECT_NE(paid["uuid"], "");
    // A plan opens paid servers but does not bring up one that is down, so Tokyo reads the same as
    // it does for guests.
    EXPECT_EQ(serverNamed(list, "Tokyo")["available"], false);
}

TEST_F(CatalogApiTest, ServersHiddenFromThePublicAreNotListed) {
    const auto name = uniqueText("Hidden ");
    const auto created = api().post(
        "/api/admin/servers", {{"name", name}, {"host", "hidden.vpn.example"}, {"public", false}},
        adminToken());
    // Without this check a failed creation would also leave the name out of the list, and the test
    // would pass for the wrong reason.
    ASSERT_EQ(created.status, 201) << created.text;
    EXPECT_TRUE(serverNamed(api().get("/api/vpn/servers").json, name).is_null());
}

// A bad token is not treated as no token: the same address answers 200 to a guest.
TEST_F(CatalogApiTest, AnInvalidTokenOnTheServerListIsRefused) {
    EXPECT_EQ(api().get("/api/vpn/servers", "bogus-token").status, 401);
}

}  // namespace
}  // namespace vesk::testing
