// The audit log listing.
#include "tests/backend/backend_test.h"

namespace vesk::testing {
namespace {

class AdminAuditTest : public BackendTest {};

// Toggles one account twice. A new account is active, so the first call changes true to false and
// the second false to true. With the newest entry first, data[0] is the second call and data[1]
// the first.
TEST_F(AdminAuditTest, ListsNewestFirstWithTheChangedValues) {
    const auto account = signUp();
    const auto path = "/api/admin/users/" + std::to_string(account.id) + "/toggle-active";
    api().post(path, Json::object(), adminToken());
    api().post(path, Json::object(), adminToken());

    const auto reply =
        api().get("/api/admin/audit-logs/paginate-last?per_page=20&page=1", adminToken());
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json["current_page"], 1);
    EXPECT_TRUE(reply.json["last_page"].is_number_integer());
    const auto& data = reply.json["data"];
    // At least two rather than exactly two, because the log may also hold entries left by other
    // tests.
    ASSERT_GE(data.size(), 2u);
    EXPECT_GT(data[0]["id"], data[1]["id"]);
    EXPECT_EQ(data[0]["action"], "toggle_active");
    EXPECT_EQ(data[0]["auditable_type"], "User");
    EXPECT_EQ(data[0]["auditable_id"], account.id);
    EXPECT_EQ(data[0]["old_values"], Json({{"active", false}}));
    EXPECT_EQ(data[0]["new_values"], Json({{"active", true}}));
    EXPECT_EQ(data[1]["new_values"], Json({{"active", false}}));
    EXPECT_TRUE(data[0]["created_at"].is_string());
    EXPECT_TRUE(data[0]["ip_address"].is_string());
    EXPECT_TRUE(data[0]["user_id"].is_number_integer());
}

TEST_F(AdminAuditTest, PagesOfTwentyAndPagesPastTheEnd) {
    // No per_page is sent here, so this checks the default page size.
    const auto first = api().get("/api/admin/audit-logs/paginate-last?page=1", adminToken());
    EXPECT_EQ(first.json["per_page"], 20);
    const auto past =
        api().get("/api/admin/audit-logs/paginate-last?per_page=20&page=5000", adminToken());
    ASSERT_EQ(past.status, 200);
    // Page 5000 would start after 99,980 entries. A page past the end is an empty success that
    // repeats the requested number, not an error and not the last page.
    EXPECT_TRUE(past.json["data"].empty());
    EXPECT_EQ(past.json["current_page"], 5000);
}

}  // namespace
}  // namespace vesk::testing
