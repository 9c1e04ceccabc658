// Account administration: paging, search, sorting, code accounts, activation, plans.
#include <httplib.h>

#include "tests/backend/backend_test.h"

namespace vesk::testing {
namespace {

// Drives the account administration endpoints of a running backend over HTTP and checks statuses
// and JSON bodies. Tests make their accounts with unique texts, through sign-up or createCodeUser,
// then list them with page or change them by id with the administrator's token. Searching for the
// unique tag keeps totals exact whatever other accounts the database holds. Free text must pass
// through encoded before it joins a query string, because page appends its argument as it is.
std::string encoded(const std::string& text) {
    return httplib::detail::encode_query_param(text);
}

class AdminUsersTest : public BackendTest {
protected:
    // A wrong status is recorded with EXPECT, since ASSERT cannot be used in a function that
    // returns a value; the caller then goes on with whatever body came back.
    static Json page(const std::string& query) {
        const auto reply = api().get("/api/admin/users?" + query, adminToken());
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.json;
    }

    // Keys in extra replace the defaults and the rest stay: {"is_admin", true} gives an active,
    // free administrator without a plan. It must be a JSON object, or update throws.
    static Json createCodeUser(const std::string& code, Json extra = Json::object()) {
        Json body{{"code", code},
                  {"active", true},
                  {"is_admin", false},
                  {"plan_id", nullptr},
                  {"subscription", "free"}};
        body.update(extra);
        const auto reply = api().post("/api/admin/users", body, adminToken());
        EXPECT_EQ(reply.status, 201) << reply.text;
        return reply.json;
    }

    static std::int64_t monthlyPlanId() {
        // Plans are found by key, so no test depends on a database id. The loop binds to a member
        // of the temporary reply, which keeps the whole reply alive until the loop ends.
        for (const auto& plan : api().get("/api/plans").json) {
            if (plan["key"] == "premium_monthly") {
                return plan["id"];
            }
        }
        throw std::runtime_error("no monthly plan");
    }
};

TEST_F(AdminUsersTest, PagedAnswerCarriesTheRecordsAndPageNumbers) {
    const auto tag = uniqueText("Pager");
    // Three matches at two per page make two pages, the second holding one record.
    for (int i = 0; i < 3; ++i) {
        signUp(tag + " member");
    }
    const auto first = page("page=1&pageSize=2&search=" + tag + "&sortBy=id&sortDir=desc");
    EXPECT_EQ(first["current_page"], 1);
    EXPECT_EQ(first["last_page"], 2);
    EXPECT_EQ(first["total"], 3);
    ASSERT_EQ(first["data"].size(), 2u);
    EXPECT_GT(first["data"][0]["id"], first["data"][1]["id"]);
    const auto& user = first["data"][0];
    for (const char* key : {"id", "traffic_used", "traffic_limit", "devices_count",
                            "download_bytes", "upload_bytes"}) {
        EXPECT_TRUE(user[key].is_number_integer()) << key;
    }
    for (const char* key : {"uuid", "name", "email"}) {
        EXPECT_TRUE(user[key].is_string()) << key;
    }
    EXPECT_TRUE(user["active"].is_boolean());

    const auto second = page("page=2&pageSize=2&search=" + tag + "&sortBy=id&sortDir=desc");
    EXPECT_EQ(second["data"].size(), 1u);
    // The lowest id comes first here and last in descending order, so it must equal the lone
    // record of page two.
    const auto ascending = page("page=1&pageSize=2&search=" + tag + "&sortBy=id&sortDir=asc");
    EXPECT_EQ(ascending["data"][0]["id"], second["data"][0]["id"]);

    // A page past the end is no error: it answers 200 with an empty array, repeats the asked
    // number 7 and still reports 2 as the last page.
    const auto past = page("page=7&pageSize=2&search=" + tag);
    EXPECT_TRUE(past["data"].is_array());
    EXPECT_TRUE(past["data"].empty());
    EXPECT_EQ(past["current_page"], 7);
    EXPECT_EQ(past["last_page"], 2);
}

TEST_F(AdminUsersTest, SearchTextWithAmpersandsAndBlanksStaysOneValue) {
    const auto tag = uniqueText("Q");
    const auto wanted = signUp("Smith & Sons " + tag);
    // A near miss: if the search were cut at the ampersand, "Smith " would match this account too
    // and the count would exceed one. It also has text before the tag, so "%_" read as wildcards
    // would find it.
    signUp("Smith " + tag);
    const auto found = page("page=1&pageSize=10&search=" + encoded("Smith & Sons " + tag) +
                            "&sortBy=id&sortDir=desc");
    ASSERT_EQ(found["data"].size(), 1u);
    EXPECT_EQ(found["data"][0]["id"], wanted.id);

    // "%" and "_" match themselves, not any text.
    EXPECT_TRUE(page("search=" + encoded("%_" + tag))["data"].empty());
    // The search covers email addresses as well as names.
    EXPECT_EQ(page("search=" + encoded(wanted.email))["data"].size(), 1u);
}

TEST_F(AdminUsersTest, RefusesUnknownSortColumnsAndBadPageNumbers) {
    // Bad values are refused rather than replaced by defaults: unlisted columns, an unknown
    // direction, text, zero, a negative size and a fraction. Both pageSize and per_page are
    // checked.
    for (const char* query :
         {"sortBy=password_hash", "sortBy=id;DROP TABLE users", "sortDir=sideways", "page=abc",
          "page=0", "pageSize=-5", "per_page=1.5"}) {
        const auto reply = api().get(std::string("/api/admin/users?") + query, adminToken());
        EXPECT_EQ(reply.status, 422) << query;
        EXPECT_FALSE(reply.message().empty());
    }
    // The direction is accepted in upper case, and a missing page number means page 1.
    EXPECT_EQ(page("sortBy=email&sortDir=ASC")["current_page"], 1);
}

TEST_F(AdminUsersTest, CodeAccountsAreCreatedAndCanSignIn) {
    const auto code = uniqueText("ABC");
    const auto user = createCodeUser(code);
    EXPECT_EQ(user["code"], code);
    EXPECT_EQ(user["active"], true);
    EXPECT_EQ(user["subscription"], "free");
    EXPECT_EQ(api().post("/api/login_by_code", {{"code", code}}).status, 200);

    // The code is already taken by the account above, so the otherwise acceptable body is refused
    // as a validation error.
    const auto again = api().post("/api/admin/users", {{"code", code}}, adminToken());
    EXPECT_EQ(again.status, 422);
    EXPECT_EQ(api().post("/api/admin/users", {{"code", "  "}}, adminToken()).status, 422);
    EXPECT_EQ(api().post("/api/admin/users", {{"code", 12}}, adminToken()).status, 422);
    // Text is not converted to a boolean; the fresh code leaves the flag as the reason for the
    // refusal.
    EXPECT_EQ(
        api()
            .post("/api/admin/users", {{"code", uniqueText("C")}, {"active", "yes"}}, adminToken())
            .status,
        422);
    // An unknown plan in the body is a 422, while an unknown account in the path is a 404 in the
    // tests below.
    EXPECT_EQ(
        api()
            .post("/api/admin/users", {{"code", uniqueText("C")}, {"plan_id", 99999}}, adminToken())
            .status,
        422);
}

TEST_F(AdminUsersTest, ACodeAccountCreatedWithAPlanHasItActive) {
    const auto user = createCodeUser(uniqueText("VIP"),
                                     {{"plan_id", monthlyPlanId()}, {"subscription", "active"}});
    EXPECT_EQ(user["plan_id"], monthlyPlanId());
    EXPECT_EQ(user["subscription"], "active");
    // The account and history endpoints answer for the token's owner, so the test signs in as the
    // new account. One history entry shows that creation itself recorded the subscription.
    const auto login = api().post("/api/login_by_code", {{"code", user["code"]}});
    const std::string token = login.json["accessToken"];
    EXPECT_TRUE(api().get("/api/me", token).json["subscription_ends_at"].is_string());
    EXPECT_EQ(api().get("/api/account/subscription-history", token).json.size(), 1u);
}

TEST_F(AdminUsersTest, ToggleActiveFlipsTheFlag) {
    const auto user = createCodeUser(uniqueText("T"));
    const auto path =
        "/api/admin/users/" + std::to_string(user["id"].get<std::int64_t>()) + "/toggle-active";
    // The request names no wanted state, so the result depends on the current one: created active,
    // then false, then true.
    EXPECT_EQ(api().post(path, Json::object(), adminToken()).json["active"], false);
    EXPECT_EQ(api().post(path, Json::object(), adminToken()).json["active"], true);
    EXPECT_EQ(
        api().post("/api/admin/users/424242/toggle-active", Json::object(), adminToken()).status,
        404);
}

TEST_F(AdminUsersTest, AnAdministratorCannotDisableTheirOwnAccount) {
    const auto self = api().get("/api/me", adminToken()).json;
    const auto ownPath =
        "/api/admin/users/" + std::to_string(self["id"].get<std::int64_t>()) + "/toggle-active";
    const auto refused = api().post(ownPath, Json::object(), adminToken());
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(refused.json["message"], "You cannot disable your own account.");
    // Still active and still an administrator.
    EXPECT_EQ(api().get("/api/admin/users?page=1&pageSize=1", adminToken()).status, 200);

    // Another administrator may switch the first one off and on again.
    const auto other = createCodeUser(uniqueText("A"), {{"is_admin", true}});
    const auto login = api().post("/api/login_by_code", {{"code", other["code"]}});
    ASSERT_EQ(login.status, 200) << login.text;
    const std::string otherToken = login.json["accessToken"];
    // The path still names the first administrator and just the caller differs, so the refusal
    // above hangs on caller and target being the same account. The second call switches the
    // account back on.
    EXPECT_EQ(api().post(ownPath, Json::object(), otherToken).json["active"], false);
    EXPECT_EQ(api().post(ownPath, Json::object(), otherToken).json["active"], true);
    const auto otherOwnPath =
        "/api/admin/users/" + std::to_string(other["id"].get<std::int64_t>()) + "/toggle-active";
    EXPECT_EQ(api().post(otherOwnPath, Json::object(), otherToken).status, 422);
}

TEST_F(AdminUsersTest, AssignPlanRecordsTheSubscription) {
    const auto account = signUp();
    const auto path = "/api/admin/users/" + std::to_string(account.id) + "/assign-plan";
    const auto reply = api().post(
        path, {{"plan_id", monthlyPlanId()}, {"status", "active"}, {"notes", "Assigned by admin"}},
        adminToken());
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_TRUE(reply.json.is_object());
    EXPECT_EQ(reply.json["user"]["plan_id"], monthlyPlanId());
    EXPECT_EQ(reply.json["subscription"]["notes"], "Assigned by admin");
    // The request sends no payment type; the server fills it in for plans assigned this way.
    EXPECT_EQ(reply.json["subscription"]["payment_type"], "admin");

    // Read with the user's own token. A single entry also shows that signing up adds nothing to
    // the history.
    const auto history = api().get("/api/account/subscription-history", account.accessToken).json;
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["subscription"], "active");

    // An unknown plan, an id sent as text and an unknown status are each refused for an account
    // that exists.
    EXPECT_EQ(api().post(path, {{"plan_id", 99999}}, adminToken()).status, 422);
    EXPECT_EQ(api().post(path, {{"plan_id", "1"}}, adminToken()).status, 422);
    EXPECT_EQ(
        api().post(path, {{"plan_id", monthlyPlanId()}, {"status", "paused"}}, adminToken()).status,
        422);
    EXPECT_EQ(api()
                  .post("/api/admin/users/99999/assign-plan", {{"plan_id", monthlyPlanId()}},
                        adminToken())
                  .status,
              404);
}

}  // namespace
}  // namespace vesk::testing
