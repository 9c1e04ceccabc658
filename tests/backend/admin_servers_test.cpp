// Server administration and the audit entries it leaves.
#include "tests/backend/backend_test.h"

namespace vesk::testing {
namespace {

// What the admin form sends for a new server.
Json serverBody(const std::string& name) {
    // The traffic limit is 10 × 1024³, which does not fit in 32 bits, so a round trip also shows
    // that large values survive. The timeout is sent as a string, unlike the port. The name is the
    // only part that differs between callers.
    return Json{{"name", name},
                {"host", "fr1.vpn.example"},
                {"port", 8443},
                {"type", "tcp"},
                {"cert_domain", "www.example.com"},
                {"fingerprint", "chrome"},
                {"public_key", "pk"},
                {"short_id", "ab12"},
                {"notes", "test"},
                {"country", "France"},
                {"flag", "🇫🇷"},
                {"server_Payment_type", "paid"},
                {"public", true},
                {"traffic_used", 0},
                {"traffic_limit", 10737418240LL},
                {"available", true},
                {"sni", "www.example.com"},
                {"uuid", "0b9f6a49-3a43-4c8a-9d1d-2f0c55f0f111"},
                {"ptype", "vless"},
                {"security", "reality"},
                {"flow", "xtls-rprx-vision"},
                {"encryption", "none"},
                {"ssh_bin", "/usr/bin/ssh"},
                {"ssh_user", "root"},
                {"ssh_key", "/etc/vesk/key"},
                {"ssh_config_path", ""},
                {"xray_bin_path", "/usr/local/bin/xray"},
                {"xray_stats_server", "127.0.0.1:10085"},
                {"ssh_vless_flow", "xtls-rprx-vision"},
                {"ssh_timeout", "10"}};
}

// Reads the newest entry by asking for a first page of one. Call it right after the change being
// checked, since any later audited action would take its place.
Json lastAuditEntry() {
    const auto page = BackendTest::api().get(
        "/api/admin/audit-logs/paginate-last?per_page=1&page=1", BackendTest::adminToken());
    return page.json["data"][0];
}

class AdminServersTest : public BackendTest {};

TEST_F(AdminServersTest, CreateUpdateDeleteRoundTrip) {
    const auto name = uniqueText("Paris ");
    const auto body = serverBody(name);
    const auto created = api().post("/api/admin/servers", body, adminToken());
    ASSERT_EQ(created.status, 201) << created.text;
    const auto id = created.json["id"].get<std::int64_t>();
    // Every field that was sent must come back unchanged. The key is the exception, as replies
    // leave it out.
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.key() != "ssh_key") {
            EXPECT_EQ(created.json[it.key()], it.value()) << it.key();
        }
    }

    const auto list = api().get("/api/admin/servers", adminToken());
    ASSERT_EQ(list.status, 200);
    ASSERT_TRUE(list.json.is_array());
    // Searched by id rather than by position, because the list may hold servers from other tests.
    EXPECT_TRUE(std::any_of(list.json.begin(), list.json.end(),
                            [&](const Json& server) { return server["id"] == id; }));

    // Only what the body carries changes.
    const auto path = "/api/admin/servers/" + std::to_string(id);
    const auto updated =
        api().put(path, {{"traffic_limit", 5}, {"available", false}}, adminToken());
    ASSERT_EQ(updated.status, 200) << updated.text;
    EXPECT_EQ(updated.json["traffic_limit"], 5);
    EXPECT_EQ(updated.json["available"], false);
    // The host and port were not in the update, so they must still have the values from creation.
    EXPECT_EQ(updated.json["host"], "fr1.vpn.example");
    EXPECT_EQ(updated.json["port"], 8443);

    EXPECT_EQ(api().del(path, adminToken()).status, 204);
    EXPECT_EQ(api().del(path, adminToken()).status, 404);
    // The body is complete and valid here, so the 404 can only be about the missing server.
    EXPECT_EQ(api().put(path, body, adminToken()).status, 404);
}

// Creates, updates and deletes one server and reads the newest entry after each step. The order
// matters: the delete entry must show the port set by the update.
TEST_F(AdminServersTest, ChangesAreAudited) {
    const auto created =
        api().post("/api/admin/servers", serverBody(uniqueText("Lyon ")), adminToken());
    const auto id = created.json["id"].get<std::int64_t>();
    auto entry = lastAuditEntry();
    EXPECT_EQ(entry["action"], "created");
    EXPECT_EQ(entry["auditable_type"], "VpnServer");
    EXPECT_EQ(entry["auditable_id"], id);
    EXPECT_EQ(entry["ip_address"], "127.0.0.1");
    // A creation has no earlier state, so the old side is null; a deletion mirrors this with a
    // null new side.
    EXPECT_TRUE(entry["old_values"].is_null());
    EXPECT_EQ(entry["new_values"]["host"], "fr1.vpn.example");

    // Gives the id of the account behind the admin token, to compare with the author of the entry.
    const auto me = api().get("/api/me", adminToken()).json;
    api().put("/api/admin/servers/" + std::to_string(id), {{"port", 443}}, adminToken());
    entry = lastAuditEntry();
    EXPECT_EQ(entry["action"], "updated");
    EXPECT_EQ(entry["user_id"], me["id"]);
    // An update records just the fields that changed, with the same keys on both sides.
    EXPECT_EQ(entry["old_values"], Json({{"port", 8443}}));
    EXPECT_EQ(entry["new_values"], Json({{"port", 443}}));

    api().del("/api/admin/servers/" + std::to_string(id), adminToken());
    entry = lastAuditEntry();
    EXPECT_EQ(entry["action"], "deleted");
    // 443 rather than 8443, since the old values are the state just before the deletion.
    EXPECT_EQ(entry["old_values"]["port"], 443);
    EXPECT_TRUE(entry["new_values"].is_null());
}

// The stored key as the database holds it, copied into the notes where the API shows them.
std::string storedSshKey(std::int64_t id) {
    // This overwrites the server's notes, so a test that uses it can't check them afterwards. It
    // writes to the database directly, not through the API.
    BackendTest::executeSql("UPDATE servers SET notes = ssh_key WHERE id = " + std::to_string(id));
    const auto list = BackendTest::api().get("/api/admin/servers", BackendTest::adminToken());
    for (const auto& server : list.json) {
        if (server["id"] == id) {
            return server["notes"].get<std::string>();
        }
    }
    // Text that matches no key, so the comparison in the caller fails with a readable reason.
    return "(no such server)";
}

// Follows the key through creation, a blank update, a replacement and a new server without one.
// Replies only tell whether a key is set, so the stored value is read through storedSshKey.
TEST_F(AdminServersTest, SshKeyIsNeverSentBackAndAnEmptyOneKeepsTheStoredKey) {
    const auto created =
        api().post("/api/admin/servers", serverBody(uniqueText("Oslo ")), adminToken());
    ASSERT_EQ(created.status, 201) << created.text;
    const auto id = created.json["id"].get<std::int64_t>();
    const auto path = "/api/admin/servers/" + std::to_string(id);

    const auto list = api().get("/api/admin/servers", adminToken());
    const auto listed = std::find_if(list.json.begin(), list.json.end(),
                                     [&](const Json& server) { return server["id"] == id; });
    ASSERT_NE(listed, list.json.end());
    // The same rule is checked in the three places a server is shown: the creation reply, the list
    // and the audit entry. The entry must be read before the updates below, while the creation is
    // still the newest change.
    for (const Json& answer : {created.json, *listed, lastAuditEntry()["new_values"]}) {
        EXPECT_FALSE(answer.contains("ssh_key")) << answer.dump();
        EXPECT_EQ(answer["ssh_key_set"], true) << answer.dump();
    }

    // The console sends the key empty unless a new one was typed.
    Json body = serverBody(uniqueText("Oslo "));
    // Blanks alone count as empty, so the stored key must stay.
    body["ssh_key"] = "  ";
    ASSERT_EQ(api().put(path, body, adminToken()).status, 200);
    EXPECT_EQ(storedSshKey(id), "/etc/vesk/key");

    // The outer spaces are expected to be trimmed before the key is stored.
    body["ssh_key"] = " /etc/vesk/new-key ";
    const auto replaced = api().put(path, body, adminToken());
    ASSERT_EQ(replaced.status, 200);
    EXPECT_EQ(replaced.json["ssh_key_set"], true);
    EXPECT_EQ(storedSshKey(id), "/etc/vesk/new-key");

    // A new server has no earlier key to keep, so here an empty one means none is set. The name
    // repeats that of the updated server, which is allowed.
    body["ssh_key"] = "";
    const auto without = api().post("/api/admin/servers", body, adminToken());
    ASSERT_EQ(without.status, 201);
    EXPECT_EQ(without.json["ssh_key_set"], false);
}

TEST_F(AdminServersTest, RefusesMistypedAndMissingFields) {
    // Each row breaks one field. Types are strict: "443" is not a port, and neither "yes" nor 1 is
    // a boolean. Ranges count too, as 70000 is above the highest port, 65535.
    const std::vector<std::pair<std::string, Json>> changes = {
        {"port", "443"},          {"port", 70000},  {"port", 443.5},
        {"public", "yes"},        {"available", 1}, {"server_Payment_type", "gold"},
        {"traffic_limit", -1},    {"name", ""},     {"host", 42},
        {"traffic_used", "lots"},
    };
    for (const auto& [key, value] : changes) {
        // The name can be the same for each row because none of these servers should be stored.
        Json body = serverBody("Broken");
        body[key] = value;
        const auto reply = api().post("/api/admin/servers", body, adminToken());
        EXPECT_EQ(reply.status, 422) << key << " = " << value.dump() << ": " << reply.text;
        EXPECT_FALSE(reply.message().empty());
    }
}

TEST_F(AdminServersTest, UnknownOrMalformedIdsAreNotFound) {
    // An unknown id, text, zero, a negative number and one too large for 64 bits all get the same
    // 404, so a malformed id must not surface as a validation or server error.
    for (const char* id : {"999999", "abc", "0", "-3", "99999999999999999999999"}) {
        EXPECT_EQ(api()
                      .put(std::string("/api/admin/servers/") + id, serverBody("X"), adminToken())
                      .status,
                  404)
            << id;
        EXPECT_EQ(api().del(std::string("/api/admin/servers/") + id, adminToken()).status, 404)
            << id;
    }
}

}  // namespace
}  // namespace vesk::testing
