// Clients that try to wear the server down or get around its rules: endless bodies and
// headers, requests that trickle in, many slow connections, forged log lines, guessed
// passwords and codes, someone else's device.
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "tests/backend/backend_test.h"
#include "tests/backend/raw_connection.h"
#include "tests/support/standins.h"

namespace vesk::testing {
namespace {

using namespace std::chrono_literals;

// Framing is a run of complete header lines, each with its own CRLF. The function adds only the
// blank line that ends the head; the caller sends the body.
std::string postHead(const std::string& path, const std::string& framing) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           framing + "\r\n";
}

class HostileClientTest : public BackendTest {};

// A chunked request announces no length, so the server has to count what arrives and answer before
// the end of the body.
TEST_F(HostileClientTest, AChunkedBodyIsCutOffAtTheBodyLimit) {
    RawConnection client(backend().port());
    ASSERT_TRUE(client.send(postHead("/api/login", "Transfer-Encoding: chunked\r\n")));
    // Chunk sizes are in hex: 2000 is 8192 bytes. With the size line and the closing CRLF one
    // chunk takes 8200 bytes on the wire.
    const std::string chunk = "2000\r\n" + std::string(0x2000, ' ') + "\r\n";
    std::size_t sent = 0;
    // Stops when the server closes the connection and sending fails, or after about 8 MiB. The
    // closing zero-length chunk is not sent, so the answer cannot come from a completed request.
    while (sent < 8 * 1024 * 1024 && client.send(chunk)) {
        sent += chunk.size();
    }
    EXPECT_EQ(client.status(10s), 413);
    EXPECT_NE(client.receive(5s).find("\"message\""), std::string::npos);
    // A fresh request shows that the server goes on serving after the cut-off.
    EXPECT_EQ(api().get("/api/plans").status, 200);
}

TEST_F(HostileClientTest, AHeaderBlockThatNeverEndsIsCutOff) {
    RawConnection client(backend().port());
    ASSERT_TRUE(client.send("GET /api/plans HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    // Each line is 102 bytes and valid by itself, so only the size of the whole header block can
    // be the ground for refusal.
    const std::string line = "X-Filler: " + std::string(90, 'x') + "\r\n";
    std::size_t sent = 0;
    while (sent < 8 * 1024 * 1024 && client.send(line)) {
        sent += line.size();
    }
    // The head never ended, yet the refusal came.
    EXPECT_EQ(client.status(10s), 431);
}

TEST_F(HostileClientTest, OversizedBodiesAreRefusedButTheClientReadsTheAnswer) {
    // Sent whole before the answer is read, as simple clients do.
    const std::string body = "{\"email\":\"" + std::string(200 * 1024, 'a') + "\"}";
    // If a server closes a connection with unread data waiting, TCP may reset it and the client
    // loses the answer. Reading a 413 with its message here shows that the 200 KiB body does not
    // lead to that.
    const auto reply = api().send("POST", "/api/login", body, {{"Expect", "100-continue"}});
    EXPECT_EQ(reply.status, 413);
    EXPECT_FALSE(reply.message().empty());
}

// The client holds the body back until the interim 100 arrives. A server that waited for the body
// first would leave both sides waiting.
TEST_F(HostileClientTest, ABodyAnnouncedWithContinueIsServed) {
    RawConnection client(backend().port());
    const std::string body = R"({"code":"no-such-code"})";
    ASSERT_TRUE(client.send(postHead(
        "/api/login_by_code",
        "Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) + "\r\n")));
    EXPECT_EQ(client.status(10s), 100);
    ASSERT_TRUE(client.send(body));
    const std::string answer = client.receive(3s);
    EXPECT_NE(answer.find("HTTP/1.1 401"), std::string::npos) << answer;
    // In an answer that starts with the interim status line, "100 Continue" stands at offset 9.
    // Searching from 10 passes over that one and finds a second one further on.
    EXPECT_EQ(answer.find("100 Continue", 10), std::string::npos) << answer;
}

TEST_F(HostileClientTest, RequestsAreServedWholeWhateverTheirFraming) {
    const std::string body = R"({"code":"no-such-code"})";
    // Chunked in pieces, then two requests in one write (pipelined).
    RawConnection client(backend().port());
    // The first chunk's size line carries an extension, ";ext=1", which the server must skip. The
    // two GET requests follow in the same write, so bytes read beyond the first body must be kept
    // for the next request. The last one asks for the connection to be closed, which ends the
    // stream of answers.
    ASSERT_TRUE(client.send(postHead("/api/login_by_code", "Transfer-Encoding: chunked\r\n") +
                            "5;ext=1\r\n" + body.substr(0, 5) + "\r\n" +
                            [&] {
                                // The body has 23 bytes; less the 5 already sent, 18 remain,
                                // written in hex as 12.
                                std::ostringstream size;
                                size << std::hex << body.size() - 5;
                                return size.str();
                            }() +
                            "\r\n" + body.substr(5) + "\r\n0\r\n\r\n" +
                            "GET /api/plans HTTP/1.1\r\nHost: x\r\n\r\n" +
                            "GET /api/plans HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const std::string answers = client.receive(10s);
    // rfind with position 0 tests for a prefix: the answer to the POST must come first, as
    // pipelined answers keep the order of the requests.
    EXPECT_EQ(answers.rfind("HTTP/1.1 401", 0), 0u) << answers;
    std::size_t ok = 0;
    for (auto at = answers.find("HTTP/1.1 200"); at != std::string::npos;
         at = answers.find("HTTP/1.1 200", at + 1)) {
        ++ok;
    }
    EXPECT_EQ(ok, 2u) << answers;
}

// A backend of its own: a short request deadline and few workers.
class SlowClientTest : public ::testing::Test {
protected:
    // Started at the first call and shared by the tests of this fixture, then destroyed when the
    // program exits.
    static BackendProcess& backend() {
        static BackendProcess process([] {
            BackendProcess::Setup setup;
            setup.seedDemo = false;
            setup.adminPassword.clear();
            // The tests' own numbers lean on these two: the waiting times on the time-out of 2,
            // the number of slow connections on the 4 threads.
            setup.extraArguments = {"--request-timeout", "2", "--threads", "4"};
            return setup;
        }());
        return process;
    }
};

TEST_F(SlowClientTest, AWholeRequestHasOneDeadline) {
    RawConnection client(backend().port());
    ASSERT_TRUE(client.send("GET /api/plans HTTP/1.1\r\n"));
    const auto start = std::chrono::steady_clock::now();
    // One header line every 200 ms would keep a per-read time-out from ever firing.
    for (int i = 0; i < 100 && client.send("X-Slow: 1\r\n"); ++i) {
        // Waits up to 200 ms for an answer, which also paces the header lines. A hundred rounds
        // last about 20 s, far past the deadline, so a server without one fails the check below.
        if (client.status(200ms)) {
            break;
        }
    }
    EXPECT_EQ(client.status(5s), 408);
    // Also guards against a refusal that comes too early. The bound is below 2 s because the clock
    // here starts only after the first line was sent.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1500ms);
}

TEST_F(SlowClientTest, SlowAndIdleClientsDoNotHoldUpOthers) {
    // Far more unfinished requests and idle connections than there are workers.
    std::vector<std::unique_ptr<RawConnection>> slow;
    // Twenty connections hold half a request and twenty send nothing, against 4 workers. The
    // vector keeps them open until the test ends.
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<RawConnection>(backend().port()));
        if (i % 2 == 0) {
            ASSERT_TRUE(slow.back()->send("GET /api/plans HTTP/1.1\r\nX-Slow: 1\r\n"));
        }
    }
    httplib::Client legit("127.0.0.1", backend().port());
    // 1.5 s is shorter than the 2 s request deadline, so these requests cannot succeed merely by
    // waiting until the slow ones are timed out.
    legit.set_read_timeout(1, 500'000);
    for (int i = 0; i < 10; ++i) {
        const auto reply = legit.Get("/api/plans");
        ASSERT_TRUE(reply) << "request " << i;
        EXPECT_EQ(reply->status, 200);
    }
}

TEST(AccessLog, APathCannotForgeALogLine) {
    TempFolder folder("vesk-access-log");
    const std::string log = folder.Path("backend.log");
    BackendProcess::Setup setup;
    setup.seedDemo = false;
    setup.adminPassword.clear();
    setup.extraArguments = {"--access-log"};
    setup.standardErrorFile = log;
    // Declared after the folder, so it is destroyed first, while the folder with its log still
    // exists.
    BackendProcess backend(setup);

    RawConnection client(backend.port());
    // Once decoded, the path holds a line break, text shaped like a log entry of another address,
    // and ESC [2J, which clears a terminal's screen.
    ASSERT_TRUE(
        client.send("GET /api/plans%0D%0A10.0.0.1%20GET%20/api/admin/users%20200%1B[2J "
                    "HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    ASSERT_TRUE(client.status(10s));
    std::vector<std::string> lines;
    // The entry may reach the file later than the answer reaches the client, so the file is read
    // afresh until it has a line.
    ASSERT_TRUE(WaitUntil([&] {
        std::ifstream file(log);
        lines.clear();
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return !lines.empty();
    }));
    ASSERT_EQ(lines.size(), 1u);
    // Control characters appear as \x and two hex digits, while decoded spaces stay as they are.
    // The forged 200 remains inside the path, and the real status, 404, ends the line.
    EXPECT_EQ(lines[0],
              "127.0.0.1 GET /api/plans\\x0d\\x0a10.0.0.1 GET /api/admin/users 200\\x1b[2J 404");
}

// A backend with sign-in throttling as shipped.
class SignInThrottleTest : public ::testing::Test {
protected:
    // Both tests use this one process and so share its attempt counts. They keep apart by their
    // addresses: 127.0.0.x in one, 127.0.1.x in the other.
    static BackendProcess& backend() {
        static BackendProcess process([] {
            BackendProcess::Setup setup;
            setup.throttleSignIns = true;
            return setup;
        }());
        return process;
    }

    static Reply post(const std::string& from, const std::string& path, const Json& body) {
        return BackendTest::postFrom(backend(), from, path, body);
    }
};

TEST_F(SignInThrottleTest, GuessingCodesFromOneAddressIsSlowedDown) {
    const std::string from = "127.0.0.2";
    // Twenty failures are let through and the next attempt is refused. The guesses all differ, so
    // the count must go by address and not by code.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(post(from, "/api/login_by_code", {{"code", "guess" + std::to_string(i)}}).status,
                  401)
            << "guess " << i;
    }
    const auto refused = post(from, "/api/login_by_code", {{"code", "guess-more"}});
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.message().find("Too many sign-in attempts"), std::string::npos);
    // The header must be a whole number of at least 1; stoi throws if it is missing or not a
    // number, which fails the test too.
    EXPECT_GE(std::stoi(refused.header("Retry-After")), 1);
    // Password sign-ins from there wait as well; another address is not held up.
    EXPECT_EQ(post(from, "/api/login", {{"email", "demo@example.com"}, {"password", "x"}}).status,
              429);
    EXPECT_EQ(post("127.0.0.3", "/api/login_by_code", {{"code", "guess"}}).status, 401);
}

TEST_F(SignInThrottleTest, GuessingOnePasswordFromManyAddressesIsSlowedDown) {
    const Json wrong = {{"email", "demo@example.com"}, {"password", "wrong-password"}};
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(post("127.0.1." + std::to_string(i + 1), "/api/login", wrong).status, 401)
            << "guess " << i;
    }
    // Even the right password waits now; another account does not.
    const auto refused = post("127.0.1.200", "/api/login",
                              {{"email", "DEMO@example.com"}, {"password", "demo-password-1"}});
    // The address is new, so the refusal comes from the account's count. The capitals in DEMO@
    // show that another spelling of the email does not start a new count.
    EXPECT_EQ(refused.status, 429);
    EXPECT_FALSE(refused.message().empty());
    EXPECT_EQ(post("127.0.1.201", "/api/login",
                   {{"email", "admin@example.com"}, {"password", "admin-password-1"}})
                  .status,
              200);
}

class DeviceIdentityTest : public BackendTest {};

TEST_F(DeviceIdentityTest, AnOwnedDeviceStaysWithItsAccount) {
    const auto uid = uniqueText("owned-device-");
    const auto owner = signUp("Owner", uid);
    const auto own = api().post("/api/device/register", {{"device_uid", uid}}, owner.accessToken);
    // The status is 200, not 201, because signing up with the uid has already created the device
    // for this account.
    ASSERT_EQ(own.status, 200) << own.text;
    ASSERT_TRUE(own.json["xray_client_uuid"].is_string());

    // Knowing the identifier gives neither a guest nor another account its tunnel identity.
    const auto guest = api().post("/api/device/register", {{"device_uid", uid}});
    EXPECT_EQ(guest.status, 409);
    EXPECT_FALSE(guest.message().empty());
    // Searches the whole reply text, so the owner's tunnel id may not turn up in any field or
    // message.
    EXPECT_EQ(guest.text.find(own.json["xray_client_uuid"].get<std::string>()), std::string::npos);
    const auto other = signUp("Other");
    EXPECT_EQ(api().post("/api/device/register", {{"device_uid", uid}}, other.accessToken).status,
              409);

    // Signing in with it works for the other account but does not move the device.
    const auto login = api().post(
        "/api/login", {{"email", other.email}, {"password", other.password}, {"device_uid", uid}});
    ASSERT_EQ(login.status, 200) << login.text;
    // The counts show where the device belongs: none for the account that just signed in with the
    // uid, still one for the owner.
    EXPECT_EQ(api().get("/api/user/usage-total", other.accessToken).json["devices_count"], 0);
    EXPECT_EQ(api().get("/api/user/usage-total", owner.accessToken).json["devices_count"], 1);
    const auto again = api().post("/api/device/register", {{"device_uid", uid}}, owner.accessToken);
    EXPECT_EQ(again.json["xray_client_uuid"], own.json["xray_client_uuid"]);
}

TEST_F(DeviceIdentityTest, AGuestDeviceGoesToTheFirstAccountThatSignsInOnIt) {
    const auto uid = uniqueText("guest-device-");
    const auto guest = api().post("/api/device/register", {{"device_uid", uid}});
    ASSERT_EQ(guest.status, 201) << guest.text;
    const auto account = signUp("First", uid);
    const auto own = api().post("/api/device/register", {{"device_uid", uid}}, account.accessToken);
    EXPECT_EQ(own.status, 200);
    // The tunnel identity survives the change from guest to account, so a configuration the guest
    // received stays valid.
    EXPECT_EQ(own.json["xray_client_uuid"], guest.json["xray_client_uuid"]);
    // Once claimed, the device is closed to guests, including the client that first registered it
    // without an account.
    EXPECT_EQ(api().post("/api/device/register", {{"device_uid", uid}}).status, 409);
}

}  // namespace
}  // namespace vesk::testing
