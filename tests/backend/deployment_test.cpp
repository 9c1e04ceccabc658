// Two backend processes on one database with nginx in front, configured from deploy/nginx/:
// what one process does the other sees, the client's own address reaches the backends, and
// nginx holds clients to its limits before a backend sees them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/backend/api_client.h"
#include "tests/backend/raw_connection.h"
#include "tests/support/backend_process.h"
#include "tests/support/nginx_process.h"

namespace vesk::testing {
namespace {

using namespace std::chrono_literals;

// Both backends trust nginx (on 127.0.0.1) to name the client, and log every request.
BackendProcess::Setup instanceSetup(const std::string& logFile,
                                    const std::string& sharedDatabase = {}) {
    BackendProcess::Setup setup;
    // The access log is more than a diagnostic: tests search it to learn which backend a request
    // reached, or that it reached none.
    setup.extraArguments = {"--trusted-proxy", "127.0.0.1", "--access-log"};
    setup.standardErrorFile = logFile;
    // A second instance on an existing database must not seed it or set up an administrator again,
    // since the first has done both.
    if (!sharedDatabase.empty()) {
        setup.database = sharedDatabase;
        setup.seedDemo = false;
        setup.adminPassword.clear();
    }
    return setup;
}

// The order of the members matters. The log folder must exist before the backends write to it, the
// second backend needs the first one's database, and nginx needs both ports. Destruction runs the
// other way, so nginx stops before the backends and the folder goes last.
struct Deployment {
    TempFolder logs{"vesk-deployment"};
    BackendProcess first{instanceSetup(logs.Path("first.log"))};
    BackendProcess second{instanceSetup(logs.Path("second.log"), first.database())};
    NginxProcess nginx{{first.port(), second.port()}};
};

// A file that cannot be opened reads as empty text, so a caller may ask for a log before it has
// been created.
std::string readFile(const std::string& path) {
    std::ifstream in(PathFromUtf8(path));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DeploymentTest : public ::testing::Test {
protected:
    // Started at the first use and shared by the tests after it, so the accounts and servers they
    // add stay visible to one another.
    static Deployment& deployment() {
        static const auto shared = std::make_unique<Deployment>();
        return *shared;
    }
    // This client and the next go straight to one backend, past nginx and its limits, so a test
    // can tell the instances apart.
    static ApiClient first() { return ApiClient("127.0.0.1", deployment().first.port()); }
    static ApiClient second() { return ApiClient("127.0.0.1", deployment().second.port()); }
    static ApiClient nginx() { return ApiClient("127.0.0.1", nginxPort()); }

public:
    // Public because signInThroughNginx, which is not a member, needs the port.
    static int nginxPort() { return deployment().nginx.port(); }

protected:
    static std::string uniqueEmail() {
        static int counter = 0;
        return "deployed" + std::to_string(++counter) + "@example.org";
    }

    // A new account; its tokens come from `instance`.
    static Json signUp(const ApiClient& instance) {
        const auto email = uniqueEmail();
        const auto reply = instance.post(
            "/api/signup", {{"name", "Deployed"}, {"email", email}, {"password", "pw-" + email}});
        // Googletest's ASSERT macros return without a value and so cannot be used in a function
        // that returns one; a failure is recorded here and the caller goes on.
        EXPECT_EQ(reply.status, 201) << reply.text;
        return reply.json;
    }

    // Issued by the first instance, but tests send it to the second as well, which works because
    // the two share a database.
    static std::string adminToken() {
        static const std::string token = [] {
            const auto& setup = deployment().first.setup();
            const auto reply = first().post(
                "/api/login", {{"email", setup.adminEmail}, {"password", setup.adminPassword}});
            EXPECT_EQ(reply.status, 200) << reply.text;
            // An answer without the field gives an empty token instead of an exception.
            return reply.json.value("accessToken", "");
        }();
        return token;
    }

    // The names of the servers the client's list shows, as `instance` answers it.
    static std::vector<std::string> listedNames(const ApiClient& instance) {
        const auto reply = instance.get("/api/vpn/servers");
        EXPECT_EQ(reply.status, 200) << reply.text;
        std::vector<std::string> names;
        for (const auto& server : reply.json) {
            names.push_back(server.value("name", ""));
        }
        return names;
    }

    static bool lists(const ApiClient& instance, const std::string& name) {
        const auto names = listedNames(instance);
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Waits (generously) until a backend's log holds `text`.
    static bool logged(const std::string& logFile, const std::string& text) {
        // The log is written by another process and may lag behind the answer the test already
        // has, hence the polling. The steady clock keeps the deadline right if the system time is
        // changed.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (readFile(logFile).find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }
};

TEST_F(DeploymentTest, TokenIssuedByOneInstanceIsAcceptedByTheOther) {
    const auto account = signUp(first());
    const auto me = second().get("/api/me", account["accessToken"]);
    ASSERT_EQ(me.status, 200) << me.text;
    EXPECT_EQ(me.json["id"], account["user"]["id"]);
}

// A refresh token works once, whichever instance is asked.
TEST_F(DeploymentTest, RefreshRotatedOnOneInstanceIsRefusedOnTheOther) {
    const auto account = signUp(first());
    const auto rotated = first().post("/api/refresh", {{"refresh_token", account["refreshToken"]}});
    ASSERT_EQ(rotated.status, 200) << rotated.text;

    // The old token is replayed before the new one is used, so the success that follows also shows
    // that a refused replay does not revoke its successor.
    const auto replayed =
        second().post("/api/refresh", {{"refresh_token", account["refreshToken"]}});
    EXPECT_EQ(replayed.status, 401) << replayed.text;
    const auto next =
        second().post("/api/refresh", {{"refresh_token", rotated.json["refreshToken"]}});
    ASSERT_EQ(next.status, 200) << next.text;
    EXPECT_EQ(second().get("/api/me", next.json["accessToken"]).status, 200);
}

TEST_F(DeploymentTest, ServerChangedThroughOneInstanceIsListedChangedByTheOther) {
    // Both instances have rendered their list before the change.
    const auto before = listedNames(first());
    // Equal lists at the start mean that a later difference comes from the changes below.
    ASSERT_EQ(listedNames(second()), before);

    Json body{{"name", "Deployed Added"},
              {"host", "nl1.vpn.example"},
              {"port", 443},
              {"server_Payment_type", "free"},
              {"public", true},
              {"available", true},
              {"uuid", "8d3f8a1e-5b0c-4f7e-9a51-0c1d2e3f4a5b"}};
    const auto created = first().post("/api/admin/servers", body, adminToken());
    ASSERT_EQ(created.status, 201) << created.text;
    EXPECT_TRUE(lists(second(), "Deployed Added"));

    // The rename goes through the second instance, so changes are tested in both directions. The
    // body is sent whole again, with just the name altered.
    body["name"] = "Deployed Renamed";
    const auto path = "/api/admin/servers/" + std::to_string(created.json["id"].get<int>());
    const auto updated = second().put(path, body, adminToken());
    ASSERT_EQ(updated.status, 200) << updated.text;
    // Checking both instances catches a list gone stale on either side, and the absence of the old
    // name shows a rename rather than a second server.
    for (const auto& instance : {first(), second()}) {
        EXPECT_TRUE(lists(instance, "Deployed Renamed"));
        EXPECT_FALSE(lists(instance, "Deployed Added"));
    }
}

TEST_F(DeploymentTest, RequestsThroughNginxReachBothInstances) {
    const auto account = signUp(nginx());
    // Several requests, so that nginx has the occasion to hand some to each backend. Every one
    // must succeed, whichever instance answers.
    for (int i = 0; i < 8; ++i) {
        const auto me = nginx().get("/api/me", account["accessToken"]);
        ASSERT_EQ(me.status, 200) << me.text;
    }
    EXPECT_TRUE(logged(deployment().logs.Path("first.log"), "GET /api/me 200"));
    EXPECT_TRUE(logged(deployment().logs.Path("second.log"), "GET /api/me 200"));
}

// A wrong password sent to nginx from `from`; answers the whole reply.
std::string signInThroughNginx(const std::string& from) {
    const std::string body = R"({"email":"nobody@example.org","password":"wrong-password"})";
    // The connection is made from the given loopback address, because nginx counts sign-ins by the
    // address it sees.
    RawConnection connection(DeploymentTest::nginxPort(), from);
    connection.send(
        "POST /api/login HTTP/1.1\r\nHost: vpn.example.com\r\n"
        "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body);
    return connection.receive(20s);
}

TEST_F(DeploymentTest, NginxHoldsSignInsFromOneAddressToOneProcesssAllowance) {
    if (BackendProcess::onPostgres()) {
        GTEST_SKIP() << "nginx's own limits; the run on SQLite covers them";
    }
    // The backends here take any number of sign-ins; nginx takes a burst of 20 per address.
    int refused = 0;
    for (int attempt = 0; attempt < 30; ++attempt) {
        const auto answer = signInThroughNginx("127.0.0.5");
        if (answer.rfind("HTTP/1.1 429", 0) == 0) {
            ++refused;
            // The refusal must carry the service's own message, not nginx's stock error page.
            EXPECT_NE(answer.find("Too many sign-in attempts."), std::string::npos) << answer;
        } else {
            // A 401 means that the request got past nginx and a backend checked the password.
            EXPECT_EQ(answer.rfind("HTTP/1.1 401", 0), 0u) << answer;
        }
    }
    // Of 30 attempts a burst of 20 leaves about 10 over. Some allowance may come back while the
    // loop runs, so 5 is enough to show the limit without depending on speed.
    EXPECT_GE(refused, 5);
    // Another address is not held back.
    EXPECT_EQ(signInThroughNginx("127.0.0.6").rfind("HTTP/1.1 401", 0), 0u);
}

// Where an administrator's request comes from, and the address its audit entry records.
struct AddressCase {
    // Becomes part of the test's name, for which googletest accepts only letters, digits and
    // underscores.
    const char* name;
    bool throughNginx;
    // The loopback address the client's socket connects from.
    const char* from;
    const char* realIpHeader;  // sent by the client; empty: none
    const char* recorded;
};

// Googletest finds this function by the argument's type and prints the name in place of the raw
// bytes of the row.
void PrintTo(const AddressCase& row, std::ostream* out) {
    *out << row.name;
}

class ClientAddressTest : public DeploymentTest,
                          public ::testing::WithParamInterface<AddressCase> {};

// Switches a new account's active state as the administrator, then reads the audit log for the
// address noted with that action. Each case makes its own account, which sets its entry apart from
// those of the other cases.
TEST_P(ClientAddressTest, AuditEntryRecordsTheClientsOwnAddress) {
    const auto& row = GetParam();
    const auto account = signUp(first());
    const auto id = account["user"]["id"].get<std::int64_t>();
    // The route is the point of the test: through nginx the backend's direct peer is nginx,
    // otherwise it is the client itself.
    const int port = row.throughNginx ? deployment().nginx.port() : deployment().first.port();
    RawConnection connection(port, row.from);
    ASSERT_TRUE(connection.connected());
    std::string request = "POST /api/admin/users/" + std::to_string(id) +
                          "/toggle-active HTTP/1.1\r\nHost: vpn.example.com\r\n"
                          "Authorization: Bearer " +
                          adminToken() +
                          "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n";
    // Tests the first character: an empty string begins with its terminator, so the header is left
    // out.
    if (*row.realIpHeader) {
        request += std::string("X-Real-IP: ") + row.realIpHeader + "\r\n";
    }
    // The closing blank line ends the head, and "{}" is the body of 2 bytes announced above.
    ASSERT_TRUE(connection.send(request + "Connection: close\r\n\r\n{}"));
    ASSERT_EQ(connection.status(20s), 200);

    const auto audit =
        first().get("/api/admin/audit-logs/paginate-last?per_page=50&page=1", adminToken());
    ASSERT_EQ(audit.status, 200) << audit.text;
    const auto entry = std::find_if(audit.json["data"].begin(), audit.json["data"].end(),
                                    [id](const Json& e) { return e["auditable_id"] == id; });
    ASSERT_NE(entry, audit.json["data"].end());
    EXPECT_EQ((*entry)["ip_address"], row.recorded);
}

INSTANTIATE_TEST_SUITE_P(Deployment, ClientAddressTest,
                         ::testing::Values(AddressCase{"NginxNamesTheClient", true, "127.0.0.2", "",
                                                       "127.0.0.2"},
                                           AddressCase{"NginxReplacesAForgedHeader", true,
                                                       "127.0.0.3", "10.1.2.3", "127.0.0.3"},
                                           AddressCase{"HeaderFromAnUntrustedPeerIsIgnored", false,
                                                       "127.0.0.4", "10.1.2.3", "127.0.0.4"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An oversized body, however it is framed, is refused by nginx without reaching a backend.
struct BodyCase {
    // Serves as the test's name and as the end of the request path.
    const char* name;
    bool chunked;
};

void PrintTo(const BodyCase& row, std::ostream* out) {
    *out << row.name;
}

class OversizedBodyTest : public DeploymentTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(OversizedBodyTest, NginxRefusesItWith413) {
    if (BackendProcess::onPostgres()) {
        GTEST_SKIP() << "nginx's own limits; the run on SQLite covers them";
    }
    // The path differs for each case, so searching the logs for it cannot hit another test's
    // request.
    const std::string path = std::string("/api/oversized-") + GetParam().name;
    const std::string body(70 * 1024, 'x');
    std::string request = "POST " + path + " HTTP/1.1\r\nHost: vpn.example.com\r\n" +
                          "Content-Type: application/json\r\nConnection: close\r\n";
    if (GetParam().chunked) {
        std::ostringstream chunks;
        // The 71680 bytes make 17 chunks of 4096, announced as "1000" in hexadecimal, and a last
        // one of 2048, announced as "800". Near the end substr stops at the end of the body by
        // itself.
        for (std::size_t at = 0; at < body.size(); at += 4096) {
            chunks << std::hex << std::min<std::size_t>(4096, body.size() - at) << "\r\n"
                   << body.substr(at, 4096) << "\r\n";
        }
        // The chunk of size 0 ends the body; without it the request would be incomplete, and a
        // refusal might be put down to that.
        request += "Transfer-Encoding: chunked\r\n\r\n" + chunks.str() + "0\r\n\r\n";
    } else {
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    RawConnection connection(deployment().nginx.port());
    connection.send(request);  // nginx may answer and close before it has all of it
    const auto answer = connection.receive(20s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
    EXPECT_NE(answer.find(R"({"message":"The request body is too large."})"), std::string::npos);
    for (const char* log : {"first.log", "second.log"}) {
        // The backends log every request, so a path absent from both logs means that nginx did not
        // pass the request on.
        EXPECT_EQ(readFile(deployment().logs.Path(log)).find(path), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Deployment, OversizedBodyTest,
                         ::testing::Values(BodyCase{"ContentLength", false},
                                           BodyCase{"Chunked", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeploymentTest, NginxCutsOffAClientThatSendsItsHeadTooSlowly) {
    if (BackendProcess::onPostgres()) {
        GTEST_SKIP() << "nginx's own limits; the run on SQLite covers them";
    }
    RawConnection slow(deployment().nginx.port());
    // The text stops before the blank line that would end the head, so nginx goes on waiting for
    // more.
    ASSERT_TRUE(slow.send("GET /api/plans HTTP/1.1\r\nHost: vpn.example.com\r\n"));
    // A header line every half second never ends the head; nginx gives the whole head 10 s.
    const auto giveUp = std::chrono::steady_clock::now() + 90s;
    bool cutOff = false;
    // The 90 s merely keep the test from running forever if the connection is not cut. At 10 s for
    // the head, the loop should end after some 20 lines.
    for (int line = 0; !cutOff && std::chrono::steady_clock::now() < giveUp; ++line) {
        std::this_thread::sleep_for(500ms);
        // A send can still succeed just after the other side has closed, since the failure shows
        // on a later one; repeated lines are therefore needed to notice the cut.
        cutOff = !slow.send("X-Slow-" + std::to_string(line) + ": 1\r\n");
    }
    EXPECT_TRUE(cutOff);
    // Meanwhile everyone else was served.
    EXPECT_EQ(nginx().get("/api/plans").status, 200);
}

// Needs no running deployment: nginx is asked to check the site's configuration and does not serve
// it.
TEST(DeploymentConfiguration, ShippedSiteWithTlsPassesNginxCheck) {
    if (BackendProcess::onPostgres()) {
        GTEST_SKIP() << "nginx's own limits; the run on SQLite covers them";
    }
    TempFolder folder("vesk-nginx-check");
    const auto certificate = folder.Path("fullchain.pem");
    const auto key = folder.Path("privkey.pem");
    ChildProcess::Options openssl;
    // The check loads the certificate and key, so a self-signed pair is made for it. With -nodes
    // the key is not encrypted, and nginx can read it without a passphrase.
    openssl.arguments = {"/usr/bin/openssl", "req",   "-x509", "-newkey",  "rsa:2048",
                         "-nodes",           "-days", "1",     "-subj",    "/CN=vpn.example.com",
                         "-keyout",          key,     "-out",  certificate};
    openssl.quietStandardError = true;
    ASSERT_EQ(ChildProcess::run(openssl, 60s).first, 0);

    // The shipped files as they are, apart from where the certificate lies.
    auto site = readFile(NginxProcess::siteFolder() + "/vesk_backend.conf");
    for (const auto& [shipped, local] :
         {std::pair{std::string("/etc/letsencrypt/live/vpn.example.com/fullchain.pem"),
                    certificate},
          std::pair{std::string("/etc/letsencrypt/live/vpn.example.com/privkey.pem"), key}}) {
        const auto at = site.find(shipped);
        // Stops here if the shipped site no longer names this path; replacing at npos would throw
        // instead of saying what is absent.
        ASSERT_NE(at, std::string::npos) << shipped;
        site.replace(at, shipped.size(), local);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before nginx reads it.
    std::ofstream(PathFromUtf8(folder.Path("vesk_backend.conf"))) << site;
    // nginx resolves relative includes against the folder of its main configuration file, so the
    // site's files are placed next to nginx.conf.
    std::filesystem::copy_file(NginxProcess::siteFolder() + "/vesk_backend_proxy.conf",
                               PathFromUtf8(folder.Path("vesk_backend_proxy.conf")));
    // The site file is meant to stand inside an http block, so a minimal main configuration is
    // wrapped around it.
    std::ofstream(PathFromUtf8(folder.Path("nginx.conf")))
        << "pid " << folder.Path("nginx.pid")
        << ";\nevents {}\nhttp { include vesk_backend.conf; }\n";

    ChildProcess::Options check;
    // The prefix, configuration, pid file and error log all lie in the temporary folder, apart
    // from an nginx installed on the machine. On failure the error log is printed, as it holds
    // nginx's reason.
    check.arguments = {"/usr/sbin/nginx",
                       "-t",
                       "-q",
                       "-p",
                       folder.Path() + "/",
                       "-c",
                       folder.Path("nginx.conf"),
                       "-e",
                       folder.Path("error.log")};
    EXPECT_EQ(ChildProcess::run(check, 60s).first, 0) << readFile(folder.Path("error.log"));
}

}  // namespace
}  // namespace vesk::testing
