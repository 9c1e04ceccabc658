// Plan administration.
#include "tests/backend/backend_test.h"

namespace vesk::testing {
namespace {

// A valid plan form. The name and the Stripe price id are derived from the key, so a unique key
// also makes the price id unique, which matters because duplicates of either are refused.
Json planBody(const std::string& key) {
    return Json{{"key", key},        {"name", "Plan " + key}, {"price_cents", 499},
                {"currency", "usd"}, {"interval", "month"},   {"stripe_price_id", "price_" + key},
                {"traffic_limit", 0}};
}

class AdminPlansTest : public BackendTest {
protected:
    // Uses a non-fatal check because it returns a value; on failure the caller continues with the
    // error reply.
    static Json create(const Json& body) {
        const auto reply = api().post("/api/admin/plans", body, adminToken());
        EXPECT_EQ(reply.status, 201) << reply.text;
        return reply.json;
    }
    static std::string path(const Json& plan) {
        return "/api/admin/plans/" + std::to_string(plan["id"].get<std::int64_t>());
    }
};

TEST_F(AdminPlansTest, CreateUpdateAndDelete) {
    const auto key = uniqueText("basic");
    const auto plan = create(planBody(key));
    EXPECT_EQ(plan["key"], key);
    EXPECT_EQ(plan["price_cents"], 499);
    EXPECT_EQ(plan["interval"], "month");

    // The whole form is sent again with a new price. It keeps its own key and price id, which must
    // not count as duplicates of the plan being updated.
    auto body = planBody(key);
    body["price_cents"] = 599;
    const auto updated = api().put(path(plan), body, adminToken());
    ASSERT_EQ(updated.status, 200) << updated.text;
    EXPECT_EQ(updated.json["price_cents"], 599);
    EXPECT_EQ(updated.json["id"], plan["id"]);

    EXPECT_EQ(api().del(path(plan), adminToken()).status, 204);
    // The second delete finds nothing, which shows that the first one removed the plan.
    EXPECT_EQ(api().del(path(plan), adminToken()).status, 404);
}

TEST_F(AdminPlansTest, APlanHeldByAnAccountCannotBeDeleted) {
    const auto plan = create(planBody(uniqueText("held")));
    const auto account = signUp();
    // The reply is not checked here. If assigning failed, the plan would have no holder and the
    // delete below would not answer 409.
    api().post("/api/admin/users/" + std::to_string(account.id) + "/assign-plan",
               {{"plan_id", plan["id"]}}, adminToken());
    const auto reply = api().del(path(plan), adminToken());
    EXPECT_EQ(reply.status, 409);
    EXPECT_FALSE(reply.message().empty());
}

TEST_F(AdminPlansTest, RefusesDuplicatesAndBadValues) {
    const auto existing = create(planBody(uniqueText("taken")));
    // The first two rows reuse a value of an existing plan, one field at a time, so both must be
    // unique on their own. The others are empty, null, of the wrong type, negative, fractional or
    // not a known interval.
    const std::vector<std::pair<std::string, Json>> changes = {
        {"key", existing["key"]},
        {"stripe_price_id", existing["stripe_price_id"]},
        {"key", ""},
        {"name", nullptr},
        {"price_cents", "999"},
        {"price_cents", -1},
        {"interval", "fortnight"},
        {"traffic_limit", 1.5},
        {"currency", true},
    };
    for (const auto& [key, value] : changes) {
        // A new key also gives a new price id, so only the field set next can cause the refusal.
        auto body = planBody(uniqueText("new"));
        body[key] = value;
        const auto reply = api().post("/api/admin/plans", body, adminToken());
        EXPECT_EQ(reply.status, 422) << key << " = " << value.dump() << ": " << reply.text;
    }
}

TEST_F(AdminPlansTest, PagesWithSearch) {
    const auto tag = uniqueText("family");
    for (int i = 0; i < 3; ++i) {
        // The keys end in x0, x1 and x2, so the order of the results can be told from the key.
        create(planBody(tag + "x" + std::to_string(i)));
    }
    const auto reply =
        api().get("/api/admin/plans?page=1&pageSize=2&search=" + tag + "&sortBy=id&sortDir=desc",
                  adminToken());
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json["last_page"], 2);
    // Two of the three plans, highest id first, so the page starts with x2 and the remaining plan
    // is on page 2.
    ASSERT_EQ(reply.json["data"].size(), 2u);
    EXPECT_EQ(reply.json["data"][0]["key"], tag + "x2");
    const auto& plan = reply.json["data"][0];
    // Checks the JSON types clients rely on: numbers must not arrive as strings, and text fields
    // must not be null.
    for (const char* key : {"id", "price_cents", "traffic_limit"}) {
        EXPECT_TRUE(plan[key].is_number_integer()) << key;
    }
    for (const char* key : {"key", "name", "currency", "interval", "stripe_price_id"}) {
        EXPECT_TRUE(plan[key].is_string()) << key;
    }
}

}  // namespace
}  // namespace vesk::testing
