// Device administration.
#include <httplib.h>

#include "tests/backend/backend_test.h"

namespace vesk::testing {
namespace {

// What the admin form sends.
Json deviceBody(const std::string& uid) {
    // The byte counts are not zero, so that a later traffic reset is visible. Each caller passes
    // its own uid because duplicates are refused.
    return Json{{"device_uid", uid},           {"user_id", nullptr},     {"platform", "android"},
                {"xray_client_uuid", nullptr}, {"xray_email", nullptr},  {"download_bytes", 10},
                {"upload_bytes", 20},          {"last_seen_at", nullptr}};
}

class AdminDevicesTest : public BackendTest {
protected:
    // Builds the address of a device from a reply, such as /api/admin/devices/7, or
    // /api/admin/devices/7/attach-user when an action is given. The reply must carry a numeric id,
    // otherwise the conversion throws.
    static std::string path(const Json& device, const std::string& action = "") {
        return "/api/admin/devices/" + std::to_string(device["id"].get<std::int64_t>()) +
               (action.empty() ? "" : "/" + action);
    }

    static Json create(const Json& body) {
        const auto reply = api().post("/api/admin/devices", body, adminToken());
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and works
        // only in void functions. The reply text explains the failure, and the caller goes on with
        // whatever came back.
        EXPECT_EQ(reply.status, 201) << reply.text;
        return reply.json;
    }
};

TEST_F(AdminDevicesTest, ANewDeviceGetsATunnelAccount) {
    const auto device = create(deviceBody(uniqueText("tablet-")));
    EXPECT_TRUE(device["id"].is_number_integer());
    EXPECT_EQ(device["platform"], "android");
    // The form sent null for both tunnel fields, so these strings were filled in by the server.
    EXPECT_TRUE(device["xray_client_uuid"].is_string());
    EXPECT_TRUE(device["xray_email"].is_string());
    EXPECT_EQ(device["download_bytes"], 10);
    EXPECT_TRUE(device["user_id"].is_null());
    EXPECT_TRUE(device["user"].is_null());

    // Saving the form with the tunnel fields left empty keeps them.
    const auto updated = api().put(path(device), deviceBody(device["device_uid"]), adminToken());
    ASSERT_EQ(updated.status, 200) << updated.text;
    EXPECT_EQ(updated.json["xray_client_uuid"], device["xray_client_uuid"]);
}

// Takes one device through attach, reset and detach, checking each reply, then tries the refused
// variants on the same device.
TEST_F(AdminDevicesTest, AttachDetachAndResetTraffic) {
    const auto owner = signUp("Device Owner");
    const auto device = create(deviceBody(uniqueText("phone-")));

    const auto attached =
        api().post(path(device, "attach-user"), {{"user_id", owner.id}}, adminToken());
    ASSERT_EQ(attached.status, 200) << attached.text;
    EXPECT_EQ(attached.json["user_id"], owner.id);
    EXPECT_EQ(attached.json["user"]["name"], "Device Owner");
    EXPECT_EQ(attached.json["user"]["email"], owner.email);
    // Asked with the owner's token, so the attachment is also seen from the account's side and not
    // just in the admin reply.
    EXPECT_EQ(api().get("/api/user/usage-total", owner.accessToken).json["devices_count"], 1);

    const auto reset = api().post(path(device, "reset-traffic"), Json::object(), adminToken());
    EXPECT_EQ(reset.json["download_bytes"], 0);
    EXPECT_EQ(reset.json["upload_bytes"], 0);

    const auto detached = api().post(path(device, "detach-user"), Json::object(), adminToken());
    EXPECT_TRUE(detached.json["user_id"].is_null());
    EXPECT_TRUE(detached.json["user"].is_null());

    // The device still exists after the detach, so these two refusals come from the user id alone:
    // first unknown, then absent. An unknown device in the path is a 404 instead.
    EXPECT_EQ(api().post(path(device, "attach-user"), {{"user_id", 99999}}, adminToken()).status,
              422);
    EXPECT_EQ(api().post(path(device, "attach-user"), Json::object(), adminToken()).status, 422);
    EXPECT_EQ(
        api().post("/api/admin/devices/99999/reset-traffic", Json::object(), adminToken()).status,
        404);
}

// Creates a device with an owner and a last seen time, then saves the same form with both set to
// null. Here null clears the stored value, unlike the tunnel fields, where null keeps it.
TEST_F(AdminDevicesTest, SavingTheFormWithNoUserDetaches) {
    const auto owner = signUp();
    auto body = deviceBody(uniqueText("pc-"));
    body["user_id"] = owner.id;
    body["last_seen_at"] = "2025-03-01T14:05:09Z";
    const auto device = create(body);
    EXPECT_EQ(device["user_id"], owner.id);
    EXPECT_EQ(device["last_seen_at"], "2025-03-01T14:05:09Z");

    body["user_id"] = nullptr;
    body["last_seen_at"] = nullptr;
    const auto updated = api().put(path(device), body, adminToken());
    EXPECT_TRUE(updated.json["user_id"].is_null());
    EXPECT_TRUE(updated.json["last_seen_at"].is_null());
}

TEST_F(AdminDevicesTest, RefusesDuplicatesUnknownUsersAndBadValues) {
    const auto uid = uniqueText("dup-");
    // Takes the uid first, so that the first row below is a duplicate.
    create(deviceBody(uid));
    // Each row spoils a single field of an otherwise valid form: a taken or empty uid, an unknown
    // user, a value of the wrong JSON type, a negative count, or a time that is no date, such as
    // month 13.
    const std::vector<std::pair<std::string, Json>> changes = {
        {"device_uid", uid},
        {"device_uid", ""},
        {"user_id", 99999},
        {"user_id", "1"},
        {"download_bytes", -1},
        {"upload_bytes", "0"},
        {"last_seen_at", "yesterday"},
        {"last_seen_at", "2025-13-01"},
        {"platform", 7},
    };
    for (const auto& [key, value] : changes) {
        // A fresh uid for each row leaves the changed field as the only reason for a refusal.
        auto body = deviceBody(uniqueText("fresh-"));
        body[key] = value;
        const auto reply = api().post("/api/admin/devices", body, adminToken());
        EXPECT_EQ(reply.status, 422) << key << " = " << value.dump() << ": " << reply.text;
    }
}

TEST_F(AdminDevicesTest, ListsPagesAndFindsByIdentifierOrOwner) {
    const auto owner = signUp("Owner & Co");
    const auto tag = uniqueText("shared-");
    for (int i = 0; i < 3; ++i) {
        auto body = deviceBody(tag + "-" + std::to_string(i));
        body["user_id"] = owner.id;
        create(body);
    }
    // With ids descending and two rows a page, page 1 holds devices 2 and 1, and page 2 holds
    // device 0 alone. The search text is encoded so that reserved characters in it are not read as
    // part of the query.
    const auto reply = api().get(
        "/api/admin/devices?page=2&pageSize=2&search=" + httplib::detail::encode_query_param(tag) +
            "&sortBy=id&sortDir=desc",
        adminToken());
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json["current_page"], 2);
    EXPECT_EQ(reply.json["last_page"], 2);
    ASSERT_EQ(reply.json["data"].size(), 1u);
    EXPECT_EQ(reply.json["data"][0]["device_uid"], tag + "-0");
    EXPECT_EQ(reply.json["data"][0]["user"]["name"], "Owner & Co");

    // The address is stored on the account and not on the device, so this search has to reach
    // through the owner.
    const auto byOwner =
        api().get("/api/admin/devices?search=" + httplib::detail::encode_query_param(owner.email),
                  adminToken());
    EXPECT_EQ(byOwner.json["total"], 3);
}

// Every page of a listing holds the rows the whole ordered listing has at that place, whether
// it is read from the front or, in the back half, from the end.
struct PagingCase {
    // Becomes the suffix of the test name, where GoogleTest accepts only letters, digits and
    // underscores, without repeats.
    const char* name;
    // Placed in the query as it stands, so it must be a column the endpoint can sort by.
    const char* sort;
    bool descending;
};

// Runs the same paging check for several sort orders over one shared set of devices.
class DevicePagingTest : public BackendTest, public ::testing::WithParamInterface<PagingCase> {
protected:
    // Not a multiple of the page size of 10, so the last page is partly filled: nine full pages
    // and then five rows.
    static constexpr int kDevices = 95;

    // kDevices devices found by one search text, with repeated and missing platforms so that
    // sorting by them leans on the tie-breaker.
    static const std::string& prefix() {
        // The lambda runs on first use only, so the rows are inserted once per process and each
        // sort order reads the same set. The unique prefix keeps devices of other tests out of the
        // search.
        static const std::string text = [] {
            const auto prefix = uniqueText("paging-");
            std::string sql =
                "INSERT INTO devices (device_uid, platform, download_bytes, upload_bytes, "
                "created_at, updated_at) VALUES ";
            const char* platforms[] = {"'linux'", "'android'", "NULL"};
            for (int i = 0; i < kDevices; ++i) {
                // Platforms repeat every three rows, giving 32 linux, 32 android and 31 missing.
                // Downloads repeat every seven, so each value from 0 to 6 occurs 13 or 14 times.
                // Rows go straight into the table in one statement, which avoids 95 requests.
                sql += (i ? ", ('" : "('") + prefix + std::to_string(i) + "', " + platforms[i % 3] +
                       ", " + std::to_string(i % 7) + ", 0, 1, 1)";
            }
            executeSql(sql);
            return prefix;
        }();
        return text;
    }

    // Fetches one page in the order under test and returns its device ids in reply order. The
    // total is checked on each call, so it must stay the same on every page, including one past
    // the end.
    static std::vector<std::int64_t> ids(int page, int perPage) {
        const auto& param = GetParam();
        const auto reply =
            api().get("/api/admin/devices?search=" + prefix() + "&sortBy=" + param.sort +
                          "&sortDir=" + (param.descending ? "desc" : "asc") +
                          "&page=" + std::to_string(page) + "&per_page=" + std::to_string(perPage),
                      adminToken());
        EXPECT_EQ(reply.status, 200) << reply.text;
        EXPECT_EQ(reply.json["total"], kDevices);
        std::vector<std::int64_t> found;
        for (const auto& device : reply.json["data"]) {
            found.push_back(device["id"]);
        }
        return found;
    }
};

TEST_P(DevicePagingTest, EachPageHoldsItsSliceOfTheWholeListing) {
    // One page large enough for all 95 devices is the reference that the small pages are compared
    // with.
    const auto whole = ids(1, 500);
    // Fatal, because the slices below make sense only against a complete listing.
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(kDevices));
    constexpr int kPerPage = 10;
    // Page 10 holds the last five ids, and page 11 lies past the end and must be empty.
    for (int page = 1; page <= 11; ++page) {
        // Both bounds are clamped to the size so the iterators stay valid. For page 11, from would
        // be 100 and becomes 95, which makes an empty slice.
        const auto from = std::min<std::size_t>(whole.size(), (page - 1) * kPerPage);
        const auto to = std::min<std::size_t>(whole.size(), from + kPerPage);
        EXPECT_EQ(ids(page, kPerPage),
                  std::vector<std::int64_t>(whole.begin() + from, whole.begin() + to))
            << "page " << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, DevicePagingTest,
                         ::testing::Values(PagingCase{"NewestFirst", "id", true},
                                           PagingCase{"OldestFirst", "id", false},
                                           PagingCase{"PlatformAscending", "platform", false},
                                           PagingCase{"PlatformDescending", "platform", true},
                                           PagingCase{"Download", "download_bytes", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdminDevicesTest, ASearchWithManyMatchesIsCountedOnlyToTheLimit) {
    // One more than the 10,000 rows the total is expected to stop at, which is the smallest number
    // that makes the count inexact.
    constexpr int kMatches = 10'001;
    const auto prefix = uniqueText("many-");
    std::string sql =
        "INSERT INTO devices (device_uid, download_bytes, upload_bytes, created_at, updated_at) "
        "VALUES ";
    for (int i = 0; i < kMatches; ++i) {
        sql += (i ? ", ('" : "('") + prefix + std::to_string(i) + "', 0, 0, 1, 1)";
    }
    executeSql(sql);

    // Reads one page of ten, oldest first, so the row with index i is expected on page i / 10 + 1.
    const auto page = [&](int number) {
        const auto reply =
            api().get("/api/admin/devices?search=" + prefix +
                          "&sortBy=id&sortDir=asc&per_page=10&page=" + std::to_string(number),
                      adminToken());
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.json;
    };
    const auto first = page(1);
    EXPECT_EQ(first["total"], 10'000);
    EXPECT_EQ(first["total_exact"], false);
    // Follows from the capped total: 10,000 rows at ten a page.
    EXPECT_EQ(first["last_page"], 1'000);
    EXPECT_EQ(first["data"].size(), 10u);
    // Pages past the counted ones still answer what is there.
    const auto past = page(1'001);
    // Page 1,001 starts after 10,000 rows, which leaves the single device with index 10,000.
    ASSERT_EQ(past["data"].size(), 1u);
    EXPECT_EQ(past["data"][0]["device_uid"], prefix + std::to_string(kMatches - 1));

    const auto few = api().get("/api/admin/devices?search=" + prefix + "999", adminToken()).json;
    EXPECT_EQ(few["total"], 11);  // 999 and 9990-9999
    EXPECT_EQ(few["total_exact"], true);
}

TEST_F(AdminDevicesTest, DeleteRemovesTheDevice) {
    const auto device = create(deviceBody(uniqueText("old-")));
    EXPECT_EQ(api().del(path(device), adminToken()).status, 204);
    // A second delete and a later update both answer 404, so the row is really gone and saving
    // does not create it again.
    EXPECT_EQ(api().del(path(device), adminToken()).status, 404);
    EXPECT_EQ(api().put(path(device), deviceBody("x"), adminToken()).status, 404);
}

}  // namespace
}  // namespace vesk::testing
