// Device registration, device and account traffic, and the connect decision.
#include <future>
#include <latch>
#include <limits>
#include <map>
#include <regex>
#include <set>

#include "tests/backend/backend_test.h"

namespace vesk::testing {
namespace {

// Used with regex_match, so the whole string must fit: lower-case hex only, a 4 opening the third
// group, and 8, 9, a or b opening the fourth.
const std::regex kUuidV4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
// The LL suffix makes the product 64-bit, so that multiples such as 10 * kGiB (10,737,418,240) do
// not overflow a 32-bit int.
constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;

// The helpers take ids and tokens rather than keep state, so a test's data is tied together only
// by the device uid and the access token it passes on.
class DeviceApiTest : public BackendTest {
protected:
    // Looks the id up by display name, so that tests do not depend on how the rows are numbered. A
    // missing name throws, which GoogleTest reports as a failure of the calling test.
    static std::int64_t serverId(const std::string& name) {
        for (const auto& server : api().get("/api/admin/servers", adminToken()).json) {
            if (server["name"] == name) {
                return server["id"];
            }
        }
        throw std::runtime_error("no server " + name);
    }

    static std::int64_t planId(const std::string& key) {
        for (const auto& plan : api().get("/api/plans").json) {
            if (plan["key"] == key) {
                return plan["id"];
            }
        }
        throw std::runtime_error("no plan " + key);
    }

    // Registers the device and gives it traffic through the admin form.
    static void setTraffic(const std::string& deviceUid, std::int64_t download, std::int64_t upload,
                           const std::string& token = "") {
        // The status is not checked, because the device may be new (201) or already registered
        // (200). The token decides the owner; the empty default registers a guest device.
        api().post("/api/device/register", {{"device_uid", deviceUid}, {"platform", "Windows"}},
                   token);
        const auto page =
            api().get("/api/admin/devices?search=" + deviceUid, adminToken()).json["data"];
        // The search must single out one row, so the uid may not be part of another device's uid.
        // ASSERT returns from this helper only; the calling test carries on.
        ASSERT_EQ(page.size(), 1u);
        // The form is sent back as it was read, with just the two counters replaced. The values
        // are therefore set, not added to what the device had before.
        auto body = page[0];
        body["download_bytes"] = download;
        body["upload_bytes"] = upload;
        const auto reply =
            api().put("/api/admin/devices/" + std::to_string(body["id"].get<std::int64_t>()), body,
                      adminToken());
        ASSERT_EQ(reply.status, 200) << reply.text;
    }

    // A refusal to connect is also an answer with status 200: the decision is in can_start and
    // reason. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    static Json access(const std::string& deviceUid, std::int64_t server,
                       const std::string& token = "") {
        const auto reply = api().post("/api/device/access-status",
                                      {{"device_uid", deviceUid}, {"server_id", server}}, token);
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.json;
    }
};

// Status 201 marks the registration that creates the device and 200 a repeat. Clients can thus
// register at each start and keep the same tunnel account.
TEST_F(DeviceApiTest, RegistrationAssignsATunnelAccountOncePerDevice) {
    const auto uid = uniqueText("machine-guid-");
    const auto first =
        api().post("/api/device/register", {{"device_uid", uid}, {"platform", "Windows"}});
    ASSERT_EQ(first.status, 201) << first.text;
    EXPECT_EQ(first.json["success"], true);
    EXPECT_TRUE(std::regex_match(first.json["xray_client_uuid"].get<std::string>(), kUuidV4));
    EXPECT_NE(first.json["xray_email"].get<std::string>().find('@'), std::string::npos);

    const auto again =
        api().post("/api/device/register", {{"device_uid", uid}, {"platform", "Windows"}});
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.json["xray_client_uuid"], first.json["xray_client_uuid"]);
    EXPECT_EQ(again.json["xray_email"], first.json["xray_email"]);

    // The second uid begins with the whole of the first, so a lookup that matched by prefix would
    // hand out the first device's identity and fail here.
    const auto other = api().post("/api/device/register", {{"device_uid", uid + "-other"}});
    EXPECT_NE(other.json["xray_client_uuid"], first.json["xray_client_uuid"]);
    EXPECT_NE(other.json["xray_email"], first.json["xray_email"]);
}

// Clients that register one new uid at the same moment: who they are, in turn.
struct RaceCase {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    int accounts;  // 0: guests; else the clients take turns among this many accounts
};

// WithParamInterface adds GetParam() to a fixture that already has a base class of its own.
class RegistrationRaceTest : public BackendTest, public ::testing::WithParamInterface<RaceCase> {};

// However the requests interleave, one client must create the device and the others must find it.
// A lookup followed by a separate insert would show up here as a second 201, a second tunnel id or
// an error status.
TEST_P(RegistrationRaceTest, SameUidFromManyClientsMakesOneDevice) {
    constexpr int kClients = 32;
    std::vector<Account> accounts;
    // Accounts are made before the threads start, so that only the registrations race.
    for (int i = 0; i < GetParam().accounts; ++i) {
        accounts.push_back(signUp());
    }
    const auto uid = uniqueText("race-");
    // Opens once kClients threads have arrived. The count must equal the number of threads started
    // below, or they would wait for ever.
    std::latch start(kClients);
    std::vector<std::future<Reply>> replies;
    for (int i = 0; i < kClients; ++i) {
        // With two accounts, even clients use the first and odd ones the second, 16 each. The test
        // for empty also keeps the remainder from dividing by zero.
        const auto token = accounts.empty() ? "" : accounts[i % accounts.size()].accessToken;
        // launch::async is needed: a deferred task would run only inside get() and block alone at
        // the latch. The token is captured by value because it ends with this loop pass. The latch
        // and uid may be captured by reference, as they are declared before the futures, whose
        // destructors wait for the threads.
        replies.push_back(std::async(std::launch::async, [&start, &uid, token] {
            start.arrive_and_wait();
            return api().post("/api/device/register", {{"device_uid", uid}, {"platform", "Linux"}},
                              token);
        }));
    }
    std::map<int, int> statuses;
    std::set<std::string> tunnelIds;
    for (auto& reply : replies) {
        const auto answer = reply.get();
        ++statuses[answer.status];
        if (answer.status == 200 || answer.status == 201) {
            tunnelIds.insert(answer.json["xray_client_uuid"].get<std::string>());
        } else {
            // Only a second account may be turned away, as for any device another one owns.
            EXPECT_EQ(answer.status, 409) << answer.text;
            // Guests alone, or one account alone, must see nothing but 200 and 201.
            EXPECT_GT(accounts.size(), 1u);
        }
    }
    EXPECT_EQ(statuses[201], 1);
    EXPECT_EQ(tunnelIds.size(), 1u);
    // Agreeing answers are not enough: the administrator's list must also hold a single row, with
    // the tunnel id the clients were given.
    const auto listed = api().get("/api/admin/devices?search=" + uid, adminToken()).json;
    ASSERT_EQ(listed["data"].size(), 1u) << listed.dump();
    EXPECT_EQ(listed["data"][0]["xray_client_uuid"], *tunnelIds.begin());
    // With two accounts either may win the race, so the owner can be foretold only when there is
    // one.
    if (accounts.size() == 1) {
        EXPECT_EQ(listed["data"][0]["user_id"], accounts[0].id);
    }
}

// The last argument names the cases, giving for example
// Clients/RegistrationRaceTest.SameUidFromManyClientsMakesOneDevice/Guests.
INSTANTIATE_TEST_SUITE_P(Clients, RegistrationRaceTest,
                         ::testing::Values(RaceCase{"Guests", 0}, RaceCase{"OneAccount", 1},
                                           RaceCase{"TwoAccounts", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// In turn: no uid, a uid of blanks only, a number as uid, and a valid uid with a boolean platform.
// The last shows that an optional field is still checked for its type when present.
TEST_F(DeviceApiTest, RegistrationRefusesMissingOrMistypedIdentifiers) {
    EXPECT_EQ(api().post("/api/device/register", {{"platform", "Windows"}}).status, 422);
    EXPECT_EQ(api().post("/api/device/register", {{"device_uid", "   "}}).status, 422);
    EXPECT_EQ(api().post("/api/device/register", {{"device_uid", 17}}).status, 422);
    EXPECT_EQ(api().post("/api/device/register", {{"device_uid", "d"}, {"platform", false}}).status,
              422);
}

// The figures differ in their digits so that a sum shows what went into it: 1000 + 30 = 1030 down,
// 200 + 4 = 204 up, and 1234 for both directions together.
TEST_F(DeviceApiTest, DevicesOfAnAccountAddUpToItsTotals) {
    const auto account = signUp();
    const auto laptop = uniqueText("laptop-");
    const auto desktop = uniqueText("desktop-");
    setTraffic(laptop, 1000, 200, account.accessToken);
    setTraffic(desktop, 30, 4, account.accessToken);

    // Asked without a token: the usage of a single device is found by its uid, while the totals
    // below need the account.
    const auto device = api().post("/api/device/usage", {{"device_uid", laptop}});
    ASSERT_EQ(device.status, 200);
    EXPECT_EQ(device.json["download_bytes"], 1000);
    EXPECT_EQ(device.json["upload_bytes"], 200);

    const auto totals = api().get("/api/user/usage-total", account.accessToken);
    ASSERT_EQ(totals.status, 200);
    EXPECT_EQ(totals.json["download_bytes"], 1030);
    EXPECT_EQ(totals.json["upload_bytes"], 204);
    EXPECT_EQ(totals.json["devices_count"], 2);

    const auto stats = api().get("/api/user/stats", account.accessToken);
    EXPECT_EQ(stats.json["traffic_used"], 1234);
    // Only the type is checked, so the test does not depend on the size of the default plan's
    // allowance.
    EXPECT_TRUE(stats.json["traffic_limit"].is_number_integer());
    EXPECT_EQ(api().get("/api/me", account.accessToken).json["traffic_used"], 1234);
}

// An unknown uid is not an error, so a client may ask before it has registered. Leaving the uid
// out is still refused.
TEST_F(DeviceApiTest, UsageOfAnUnknownDeviceIsZero) {
    const auto reply = api().post("/api/device/usage", {{"device_uid", "never-registered"}});
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json["download_bytes"], 0);
    EXPECT_EQ(reply.json["upload_bytes"], 0);
    EXPECT_EQ(api().post("/api/device/usage", Json::object()).status, 422);
}

// Relies on the seeded servers: Frankfurt is free and available, Amsterdam needs a plan, and Tokyo
// is not available. The uid is not registered first, so the decision must also work for a device
// the server has not seen.
TEST_F(DeviceApiTest, GuestsMayUseAvailableFreeServersOnly) {
    const auto uid = uniqueText("guest-");
    const auto free = access(uid, serverId("Frankfurt"));
    EXPECT_EQ(free["can_start"], true);

    const auto paid = access(uid, serverId("Amsterdam"));
    EXPECT_EQ(paid["can_start"], false);
    EXPECT_EQ(paid["reason"], "subscription_required");
    EXPECT_FALSE(paid["message"].get<std::string>().empty());

    const auto down = access(uid, serverId("Tokyo"));
    EXPECT_EQ(down["can_start"], false);
    EXPECT_EQ(down["reason"], "server_unavailable");
    EXPECT_FALSE(down["message"].get<std::string>().empty());

    // An id that no server is expected to have. The answer is a decision with a reason, not a 404,
    // so clients handle it like the other refusals.
    const auto missing = access(uid, 987654321);
    EXPECT_EQ(missing["can_start"], false);
    EXPECT_EQ(missing["reason"], "server_not_found");
}

TEST_F(DeviceApiTest, UsedUpFreeTrafficLeadsToThePlans) {
    const auto account = signUp();
    const auto uid = uniqueText("heavy-");
    setTraffic(uid, 10 * kGiB, 1, account.accessToken);
    const auto decision = access(uid, serverId("Frankfurt"), account.accessToken);
    EXPECT_EQ(decision["can_start"], false);
    EXPECT_EQ(decision["reason"], "free_limit_reached");

    // A guest device is counted on its own.
    const auto guestUid = uniqueText("heavy-guest-");
    // Exactly 10 GiB and not a byte more, so reaching the allowance already counts as using it up.
    setTraffic(guestUid, 10 * kGiB, 0);
    EXPECT_EQ(access(guestUid, serverId("Frankfurt"))["reason"], "free_limit_reached");
}

TEST_F(DeviceApiTest, AnActivePaidPlanOpensPaidServers) {
    const auto account = signUp();
    const auto uid = uniqueText("paying-");
    ASSERT_EQ(
        api()
            .post("/api/admin/users/" + std::to_string(account.id) + "/assign-plan",
                  {{"plan_id", planId("premium_monthly")}, {"status", "active"}}, adminToken())
            .status,
        200);
    EXPECT_EQ(access(uid, serverId("Amsterdam"), account.accessToken)["can_start"], true);
    // The plan's unlimited traffic also lifts the free allowance.
    setTraffic(uid, 20 * kGiB, 0, account.accessToken);
    // 20 GiB is twice the amount that is refused without a plan in
    // UsedUpFreeTrafficLeadsToThePlans.
    EXPECT_EQ(access(uid, serverId("Frankfurt"), account.accessToken)["can_start"], true);
}

TEST_F(DeviceApiTest, APlanThatHasEndedReportsPlanExpired) {
    const auto account = signUp();
    api().post("/api/admin/users/" + std::to_string(account.id) + "/assign-plan",
               {{"plan_id", planId("premium_monthly")}, {"status", "active"}}, adminToken());
    // The end date is moved into the distant past directly in the database, while the plan was
    // assigned as active. The requests below must therefore judge expiry by the date, not by the
    // assigned status alone.
    executeSql("UPDATE users SET subscription_ends_at = 1000 WHERE id = " +
               std::to_string(account.id));
    const auto decision = access(uniqueText("late-"), serverId("Amsterdam"), account.accessToken);
    EXPECT_EQ(decision["can_start"], false);
    EXPECT_EQ(decision["reason"], "plan_expired");
    EXPECT_EQ(api().get("/api/me", account.accessToken).json["subscription"], "expired");

    // An administrator can also mark a plan expired.
    const auto other = signUp();
    api().post("/api/admin/users/" + std::to_string(other.id) + "/assign-plan",
               {{"plan_id", planId("premium_monthly")}, {"status", "expired"}}, adminToken());
    EXPECT_EQ(access(uniqueText("late-"), serverId("Amsterdam"), other.accessToken)["reason"],
              "plan_expired");
}

// Traffic sums used to wrap round to negative numbers, which passed every limit check.
TEST_F(DeviceApiTest, HugeTrafficSumsStayAtTheLargestValue) {
    // 2^62 - 1 is the largest count the admin form takes;
    // AdministratorsCannotEnterNegativeOrHugeCounts shows that 2^62 is refused.
    constexpr std::int64_t kLargest = (std::int64_t{1} << 62) - 1;
    constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
    const auto account = signUp();
    std::string uid;
    // Three devices are needed to overflow one direction: two add up to 2^63 - 2, one below the
    // 64-bit maximum, and the third goes past it.
    for (int i = 0; i < 3; ++i) {
        uid = uniqueText("huge-");
        setTraffic(uid, kLargest, kLargest, account.accessToken);
    }
    const auto usage = api().get("/api/user/usage-total", account.accessToken);
    EXPECT_EQ(usage.json["download_bytes"], kInt64Max) << usage.text;
    EXPECT_EQ(usage.json["upload_bytes"], kInt64Max);
    EXPECT_EQ(api().get("/api/me", account.accessToken).json["traffic_used"], kInt64Max);
    const auto listed = api().get("/api/admin/users?search=" + account.email, adminToken());
    ASSERT_EQ(listed.json["data"].size(), 1u) << listed.text;
    EXPECT_EQ(listed.json["data"][0]["traffic_used"], kInt64Max);
    // The uid is that of the last device made in the loop; the limit applies to the account's sum.
    EXPECT_EQ(access(uid, serverId("Frankfurt"), account.accessToken)["reason"],
              "free_limit_reached");

    const auto guestUid = uniqueText("huge-guest-");
    // One device's two directions add up to 2^63 - 2, which still fits, so this covers the largest
    // sum without clamping.
    setTraffic(guestUid, kLargest, kLargest);
    EXPECT_EQ(access(guestUid, serverId("Frankfurt"))["reason"], "free_limit_reached");
}

TEST_F(DeviceApiTest, AdministratorsCannotEnterNegativeOrHugeCounts) {
    const auto devices = api().get("/api/admin/devices", adminToken()).json["data"];
    ASSERT_FALSE(devices.empty());
    const auto devicePath = "/api/admin/devices/" + std::to_string(devices[0]["id"].get<int>());
    const auto serverPath = "/api/admin/servers/" + std::to_string(serverId("Frankfurt"));
    const auto planPath = "/api/admin/plans/" + std::to_string(planId("premium_monthly"));
    // Each entry pairs an admin form with one counter or amount in it, so a new numeric field can
    // be covered by adding a line.
    const struct {
        std::string path;
        const char* field;
    } fields[] = {{devicePath, "download_bytes"}, {devicePath, "upload_bytes"},
                  {serverPath, "traffic_used"},   {serverPath, "traffic_limit"},
                  {planPath, "traffic_limit"},    {planPath, "price_cents"}};
    for (const auto& f : fields) {
        // One step outside each end of the accepted range: 0 is the least and 2^62 - 1 the
        // greatest. Both values are spelled as int64_t because the braced list must have a single
        // element type.
        for (const std::int64_t value : {std::int64_t{-1}, std::int64_t{1} << 62}) {
            const auto reply = api().put(f.path, {{f.field, value}}, adminToken());
            EXPECT_EQ(reply.status, 422) << f.path << " " << f.field << " " << value;
            // The message must name the field, which shows that the value itself was refused and
            // not something else about this one-field body.
            EXPECT_NE(reply.message().find(f.field), std::string::npos) << reply.text;
        }
    }
}

TEST_F(DeviceApiTest, AccessStatusRefusesMistypedFields) {
    const auto id = serverId("Frankfurt");
    // The server id is a real one, so only the form of the body can be at fault: an id sent as
    // text, a fractional id, no id, no uid, and a numeric uid. Each entry is written as Json
    // because the loop could not deduce a type from bare braces.
    for (const Json& body :
         {Json{{"device_uid", "d"}, {"server_id", std::to_string(id)}},
          Json{{"device_uid", "d"}, {"server_id", 1.5}}, Json{{"device_uid", "d"}},
          Json{{"server_id", id}}, Json{{"device_uid", 3}, {"server_id", id}}}) {
        const auto reply = api().post("/api/device/access-status", body);
        EXPECT_EQ(reply.status, 422) << body.dump();
        EXPECT_FALSE(reply.message().empty());
    }
}

}  // namespace
}  // namespace vesk::testing
