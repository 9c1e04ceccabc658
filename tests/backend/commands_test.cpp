// The sub-commands create-admin and seed-demo.

#include <set>

#include "tests/backend/backend_test.h"

namespace vesk::testing {
namespace {

// A backend without demo data or a preset administrator password, so that the commands under test
// are what create these.
BackendProcess::Setup bareSetup() {
    BackendProcess::Setup setup;
    setup.seedDemo = false;
    setup.adminPassword.clear();
    return setup;
}

// Signs in to the given process rather than the shared backend, as these tests each run their own.
Reply login(const BackendProcess& backend, const std::string& email, const std::string& password) {
    return ApiClient(backend.host(), backend.port())
        .post("/api/login", {{"email", email}, {"password", password}});
}

TEST(CreateAdminCommand, TakesThePasswordFromStandardInput) {
    BackendProcess backend(bareSetup());
    ChildProcess::Options options;
    // The newline ends the input but is not part of the password: the sign-in below succeeds
    // without it.
    options.standardInput = "typed-password\n";
    const auto [status, output] =
        backend.command({"create-admin", "--email", "root@example.org"}, options);
    ASSERT_EQ(status, 0) << output;
    const auto reply = login(backend, "root@example.org", "typed-password");
    ASSERT_EQ(reply.status, 200) << reply.text;
    EXPECT_EQ(reply.json["user"]["is_admin"], true);
}

TEST(CreateAdminCommand, RefusesAMissingOrShortPassword) {
    BackendProcess backend(bareSetup());
    ChildProcess::Options options;
    // Empty input stands for a password that was not given at all.
    options.standardInput = "";
    EXPECT_NE(backend.command({"create-admin", "--email", "root@example.org"}, options).first, 0);
    options.standardInput = "short\n";
    EXPECT_NE(backend.command({"create-admin", "--email", "root@example.org"}, options).first, 0);
    EXPECT_NE(backend.command({"create-admin"}, options).first, 0);
    // A refusal must leave nothing behind, so the account cannot be signed in to with the refused
    // password.
    EXPECT_EQ(login(backend, "root@example.org", "short").status, 401);
}

// The account signs up as an ordinary user first. The command then makes it an administrator and
// replaces its password, which is why the first one is refused at the end.
TEST(CreateAdminCommand, PromotesAnExistingAccount) {
    BackendProcess backend(bareSetup());
    ApiClient client(backend.host(), backend.port());
    ASSERT_EQ(client
                  .post("/api/signup", {{"name", "Later Admin"},
                                        {"email", "later@example.org"},
                                        {"password", "first password"}})
                  .status,
              201);
    ChildProcess::Options options;
    // Here the password comes from the environment instead of standard input.
    options.environment = {{"VESK_ADMIN_PASSWORD", "second password"}};
    ASSERT_EQ(backend.command({"create-admin", "--email", "later@example.org"}, options).first, 0);
    const auto reply = login(backend, "later@example.org", "second password");
    EXPECT_EQ(reply.json["user"]["is_admin"], true);
    EXPECT_EQ(login(backend, "later@example.org", "first password").status, 401);
}

TEST(SeedDemoCommand, IsIdempotentAndPrintsAGeneratedPasswordOnce) {
    BackendProcess backend(bareSetup());
    ChildProcess::Options noPassword;
    const auto [status, output] = backend.command({"seed-demo"}, noPassword);
    ASSERT_EQ(status, 0) << output;
    const std::string marker = ", password ";
    const auto at = output.find(marker);
    ASSERT_NE(at, std::string::npos) << output;
    // Takes what lies between the marker and the end of its line: from ", password abc" followed
    // by a newline it gets "abc".
    const auto password =
        output.substr(at + marker.size(), output.find('\n', at) - at - marker.size());
    EXPECT_EQ(login(backend, "demo@example.com", password).status, 200);

    const auto again = backend.command({"seed-demo", "--servers", "3"}, noPassword);
    ASSERT_EQ(again.first, 0);
    EXPECT_EQ(again.second.find(marker), std::string::npos) << again.second;

    ApiClient client(backend.host(), backend.port());
    // An exact count works because this process is the test's own, and it shows that seeding twice
    // did not double the plans.
    EXPECT_EQ(client.get("/api/plans").json.size(), 3u);
    const auto servers = client.get("/api/vpn/servers").json;
    // Asking for 3 servers leaves 4, so a smaller number does not shrink the list to it.
    EXPECT_EQ(servers.size(), 4u);
    std::set<std::string> tiers;
    for (const auto& server : servers) {
        tiers.insert(server["server_Payment_type"].get<std::string>());
        EXPECT_FALSE(server["flag"].get<std::string>().empty());
        EXPECT_EQ(server["security"], "reality");
    }
    EXPECT_EQ(tiers, (std::set<std::string>{"free", "paid"}));

    ASSERT_EQ(backend.command({"seed-demo", "--servers", "30"}, noPassword).first, 0);
    // The number is a total, not an addition: 4 servers and a request for 30 give 30, not 34.
    EXPECT_EQ(client.get("/api/vpn/servers").json.size(), 30u);
}

TEST(ServeCommand, RefusesADatabaseFromANewerVersion) {
    BackendProcess backend(bareSetup());
    backend.kill();
    // The version is raised while the process is down, so that the next start is what meets it.
    // PostgreSQL keeps it in a table, SQLite in the database's own user_version.
    BackendTest::executeSql(backend.database(), BackendProcess::onPostgres()
                                                    ? "UPDATE schema_version SET version = 999"
                                                    : "PRAGMA user_version = 999");
    EXPECT_THROW(backend.restart(), std::runtime_error);
}

}  // namespace
}  // namespace vesk::testing
