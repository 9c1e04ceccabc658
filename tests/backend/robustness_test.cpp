// Bad input never breaks the server; limits hold; committed data survives a killed process.
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <thread>

#include "tests/backend/backend_test.h"

namespace vesk::testing {
namespace {

// One request to try with each malformed body. `admin` picks the token sent along, so that an
// admin endpoint gets as far as judging the body instead of refusing the caller.
struct BodyEndpoint {
    const char* method;
    const char* path;
    bool admin;
};

// An endpoint is covered only once it has a row here; the test walks the whole table for every
// body.
const std::vector<BodyEndpoint> kBodyEndpoints = {
    {"POST", "/api/login", false},
    {"POST", "/api/signup", false},
    {"POST", "/api/login_by_code", false},
    {"POST", "/api/password/email", false},
    {"POST", "/api/refresh", false},
    {"POST", "/api/device/register", false},
    {"POST", "/api/device/usage", false},
    {"POST", "/api/device/access-status", false},
    {"POST", "/api/stripe/checkout", false},
    {"POST", "/api/admin/servers", true},
    {"PUT", "/api/admin/servers/1", true},
    {"POST", "/api/admin/users", true},
    {"POST", "/api/admin/users/1/assign-plan", true},
    {"POST", "/api/admin/devices", true},
    {"PUT", "/api/admin/devices/1", true},
    {"POST", "/api/admin/devices/1/attach-user", true},
    {"POST", "/api/admin/plans", true},
    {"PUT", "/api/admin/plans/1", true},
};

// 10,000 bytes of balanced brackets: well-formed JSON, but 5000 levels deep, which a parser that
// recurses once per level would pay for in stack. It has to stay under the body size limit, or the
// answer would be 413 instead of the expected 422.
std::string deeplyNested() {
    return std::string(5000, '[') + std::string(5000, ']');
}

class MalformedBodyTest : public BackendTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(MalformedBodyTest, EveryEndpointAnswersUnprocessable) {
    // Static, so the bodies that run in one process share a single sign-up.
    static const auto user = signUp();
    for (const auto& endpoint : kBodyEndpoints) {
        const auto token = endpoint.admin ? adminToken() : user.accessToken;
        // The user's token goes along even where none is needed, as with login; it must not change
        // the answer.
        const auto reply =
            api().send(endpoint.method, endpoint.path, GetParam(), ApiClient::bearer(token));
        EXPECT_EQ(reply.status, 422)
            << endpoint.method << " " << endpoint.path << ": " << reply.text;
        EXPECT_FALSE(reply.message().empty()) << endpoint.path;
    }
}

// Three kinds of body: text that does not parse (plain words, an object cut off after the colon, a
// second object begun after the first), valid JSON that is not an object (array, string, number,
// null, nested arrays), and an object whose string holds the bytes 0xff 0xfe, which never occur in
// UTF-8.
INSTANTIATE_TEST_SUITE_P(Bodies, MalformedBodyTest,
                         ::testing::Values("not json", "{\"email\":", "[1,2,3]", "\"text\"", "42",
                                           "null", "{\"a\":1}{", deeplyNested(),
                                           std::string("{\"email\":\"\xff\xfe\"}")));

class RobustnessTest : public BackendTest {};

TEST_F(RobustnessTest, AnOversizedBodyIsRefusedWithAMessage) {
    // 102,400 letters and 12 bytes around them. The JSON is well-formed, so the size alone is at
    // fault.
    const std::string body = "{\"email\":\"" + std::string(100 * 1024, 'a') + "\"}";
    const auto reply = api().send("POST", "/api/login", body, {});
    EXPECT_EQ(reply.status, 413);
    EXPECT_FALSE(reply.message().empty());
    EXPECT_EQ(api().get("/api/plans").status, 200);
}

TEST_F(RobustnessTest, TooManyOrTooLargeHeadersAreRefused) {
    httplib::Headers many;
    // Many but small: 100 lines of about 20 bytes each make some 2,000 bytes, so it is the count
    // that goes over.
    for (int i = 0; i < 100; ++i) {
        many.emplace("X-Filler-" + std::to_string(i), "value");
    }
    EXPECT_EQ(api().send("GET", "/api/plans", "", many).status, 431);

    httplib::Headers large;
    // Few but large: four values of 6000 bytes make 24,000, so here the size is refused and not
    // the count.
    for (int i = 0; i < 4; ++i) {
        large.emplace("X-Large-" + std::to_string(i), std::string(6000, 'x'));
    }
    EXPECT_EQ(api().send("GET", "/api/plans", "", large).status, 431);
    EXPECT_EQ(api().get("/api/plans").status, 200);
}

TEST_F(RobustnessTest, UnknownAddressesAnswerNotFoundInJson) {
    // The last path adds a segment to an address that exists, which must not fall back to the
    // shorter route.
    for (const char* path : {"/", "/api", "/api/unknown", "/api/admin/servers/1/extra"}) {
        const auto reply = api().get(path);
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_FALSE(reply.message().empty()) << path;
    }
}

TEST_F(RobustnessTest, ConcurrentRegistrationsOfOneDeviceAgree) {
    const auto uid = uniqueText("race-");
    std::vector<std::future<Reply>> replies;
    for (int i = 0; i < 12; ++i) {
        // The async policy gives each request its own thread; the default one may put a call off
        // until get(), and the requests would then run one after another. `uid` can be captured by
        // reference because these futures wait for their threads before it goes out of scope.
        replies.push_back(std::async(std::launch::async, [&uid] {
            return api().post("/api/device/register", {{"device_uid", uid}});
        }));
    }
    std::set<std::string> identifiers;
    int created = 0;
    for (auto& future : replies) {
        const auto reply = future.get();
        ASSERT_TRUE(reply.status == 200 || reply.status == 201) << reply.text;
        created += reply.status == 201 ? 1 : 0;
        identifiers.insert(reply.json["xray_client_uuid"].get<std::string>());
    }
    // One request creates the device with 201, the other eleven find it with 200, and the set
    // shrinks to one entry only if all twelve were told the same client id.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(identifiers.size(), 1u);
}

TEST(Durability, CommittedDataSurvivesAKilledProcess) {
    // A process of its own, since the test kills it.
    BackendProcess::Setup setup;
    setup.seedDemo = false;
    BackendProcess backend(setup);
    ApiClient before(backend.host(), backend.port());
    const auto signup = before.post("/api/signup", {{"name", "Survivor"},
                                                    {"email", "survivor@example.org"},
                                                    {"password", "still here"},
                                                    {"device_uid", "survivor-device"}});
    ASSERT_EQ(signup.status, 201) << signup.text;

    // Follows the 201 with no request in between, so the sign-up must be stored by the time it is
    // answered.
    backend.kill();
    backend.restart();
    ApiClient after(backend.host(), backend.port());
    const auto login =
        after.post("/api/login", {{"email", "survivor@example.org"}, {"password", "still here"}});
    ASSERT_EQ(login.status, 200) << login.text;
    EXPECT_EQ(login.json["user"]["uuid"], signup.json["user"]["uuid"]);
    // The access token was issued before the kill, so whatever the server checks it against has to
    // outlive the process.
    EXPECT_EQ(after.get("/api/me", signup.json["accessToken"]).status, 200);
    EXPECT_EQ(after.get("/api/user/usage-total", login.json["accessToken"]).json["devices_count"],
              1);
}

// Writers keep registering new devices, some of them refused inside the same commit groups,
// when the process is killed: every device the server acknowledged is there after the restart.
TEST(Durability, AcknowledgedWritesSurviveAKillDuringConcurrentWrites) {
    BackendProcess::Setup setup;
    setup.seedDemo = false;
    BackendProcess backend(setup);
    const ApiClient client(backend.host(), backend.port());
    // Gives "taken-device" an owner, so that the writers, who send no token, are refused with 409
    // when they ask for it.
    ASSERT_EQ(client
                  .post("/api/signup", {{"name", "Owner"},
                                        {"email", "owner@example.org"},
                                        {"password", "owned device"},
                                        {"device_uid", "taken-device"}})
                  .status,
              201);

    constexpr int kWriters = 16;
    // The writers and the main thread share only these two atomics. Each writer fills its own map
    // and hands it over through its future, so the maps need no lock.
    std::atomic<int> acknowledged{0};
    std::atomic<bool> killed{false};
    std::vector<std::future<std::map<std::string, std::string>>> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        // `writer` is captured by value because the loop changes it while the threads run; the
        // rest is captured by reference and lives until the futures have been collected.
        writers.push_back(std::async(std::launch::async, [&, writer] {
            const ApiClient own(backend.host(), backend.port());
            std::map<std::string, std::string> kept;  // device id -> its Xray client id
            for (int n = 0; !killed; ++n) {
                // Every fourth request is a refused one: n = 3, 7, 11 and so on. The others use a
                // name of their own, such as "w5-2" for writer 5 at n = 2, so an accepted one is
                // always new and answers 201, not 200.
                const bool refused = n % 4 == 3;
                const auto uid = refused ? std::string("taken-device")
                                         : "w" + std::to_string(writer) + "-" + std::to_string(n);
                Reply reply;
                try {
                    reply = own.post("/api/device/register", {{"device_uid", uid}});
                } catch (const std::exception& noAnswer) {
                    // A lost answer is excused only once the kill has been announced; before that
                    // it counts as a failure of the server.
                    EXPECT_TRUE(killed) << noAnswer.what();
                    break;
                }
                if (reply.status == (refused ? 409 : 201)) {
                    if (!refused) {
                        // Noted only after the answer has come. A device that was stored while its
                        // answer got lost is not in the map, and the test claims nothing about it.
                        kept[uid] = reply.json["xray_client_uuid"].get<std::string>();
                        ++acknowledged;
                    }
                    continue;
                }
                ADD_FAILURE() << reply.status << " " << reply.text;
                break;
            }
            return kept;
        }));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // The time limit keeps the test from hanging if the writers stop early; the size check further
    // down then fails.
    while (acknowledged < 400 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Set before the kill: the other way round, a writer could lose its connection while the flag
    // is still false and report a failure.
    killed = true;
    backend.kill();
    std::map<std::string, std::string> kept;
    for (auto& writer : writers) {
        // merge leaves out keys that are already there, but the writer's number in each device id
        // keeps the maps from overlapping.
        kept.merge(writer.get());
    }
    ASSERT_GE(kept.size(), 400u);

    backend.restart();
    const ApiClient after(backend.host(), backend.port());
    for (const auto& [uid, xrayClientUuid] : kept) {
        const auto again = after.post("/api/device/register", {{"device_uid", uid}});
        // 200 means the device was known. A lost one would be created again and answer 201, so the
        // status alone tells the two apart.
        ASSERT_EQ(again.status, 200) << uid << " was acknowledged but is gone: " << again.text;
        EXPECT_EQ(again.json["xray_client_uuid"], xrayClientUuid) << uid;
    }
}

// The database server goes away under a running backend and comes back: meanwhile reads,
// writes and sign-ins answer 503 with a message (never a success that was not stored), and
// afterwards the same process serves again, with what was stored before.
TEST(DatabaseOutage, AnswersUnavailableWhileTheDatabaseServerIsDownAndRecoversWhenItReturns) {
    if (!BackendProcess::onPostgres()) {
        // Leaves the test, so postgres() below is used only when the backend runs on PostgreSQL.
        GTEST_SKIP() << "a SQLite file does not go away under the server";
    }
    BackendProcess backend;
    const ApiClient client(backend.host(), backend.port());
    const auto signup = client.post("/api/signup", {{"name", "Patient"},
                                                    {"email", "patient@example.org"},
                                                    {"password", "waiting it out"},
                                                    {"device_uid", "patient-device"}});
    ASSERT_EQ(signup.status, 201) << signup.text;
    const std::string token = signup.json["accessToken"];
    // The four kinds of work to try: two reads with a token, a write with one, and a sign-in by
    // password. The token is fetched beforehand because no sign-in succeeds during the outage.
    const auto request = [&](int index) {
        switch (index) {
            case 0:
                return client.get("/api/vpn/servers", token);
            case 1:
                return client.get("/api/me", token);
            case 2:
                return client.post("/api/device/register", {{"device_uid", "patient-device"}},
                                   token);
            default:
                return client.post("/api/login", {{"email", "patient@example.org"},
                                                  {"password", "waiting it out"}});
        }
    };
    constexpr int kRequests = 4;
    for (int i = 0; i < kRequests; ++i) {
        // Shows that each request works beforehand, so that a 503 later comes from the outage and
        // not from the request.
        ASSERT_EQ(request(i).status, 200) << i;
    }

    backend.postgres()->stop();
    // More rounds than the server has pooled connections, so every one of them meets the gap.
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < kRequests; ++i) {
            const auto reply = request(i);
            EXPECT_EQ(reply.status, 503) << i << ": " << reply.text;
            EXPECT_EQ(reply.message(), "The database is unavailable. Please try again.") << i;
        }
    }

    backend.postgres()->start();
    // There is no pause or retry: the very first request after start() already has to succeed.
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < kRequests; ++i) {
            const auto reply = request(i);
            EXPECT_EQ(reply.status, 200) << i << ": " << reply.text;
        }
    }
    // The same device was registered again in the rounds before, during and after the outage, and
    // still counts once.
    EXPECT_EQ(client.get("/api/user/usage-total", token).json["devices_count"], 1);
}

// An outage answered alike for every request would otherwise write one log line per request.
TEST(DatabaseOutage, RepeatedFailuresAreLoggedOnceWithACount) {
    if (!BackendProcess::onPostgres()) {
        GTEST_SKIP() << "a SQLite file does not go away under the server";
    }
    // Declared before the backend, so the folder is removed only after the process that writes its
    // log there has been shut down.
    TempFolder folder("vesk-outage-log");
    BackendProcess::Setup setup;
    setup.standardErrorFile = folder.Path("backend.log");
    BackendProcess backend(setup);
    const ApiClient client(backend.host(), backend.port());
    backend.postgres()->stop();
    // One request after another, all to the same path, so the failures form one unbroken run.
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(client.get("/api/plans").status, 503);
    }
    // Another failure ends the run of repeats.
    ASSERT_EQ(client.get("/api/vpn/servers").status, 503);
    backend.postgres()->start();

    // Read while the backend still runs, so the summary must have reached the file by now and not
    // wait for the process to end.
    std::ifstream log(setup.standardErrorFile);
    int lines = 0;
    std::string summary;
    for (std::string line; std::getline(log, line);) {
        if (line.find("database unavailable on GET /api/plans") != std::string::npos) {
            ++lines;
            // A summary names the path as well, so it is included in `lines`; the last one found
            // is kept for the check below.
            if (line.find(" … repeated ") != std::string::npos) {
                summary = line;
            }
        }
    }
    // The first failures may differ (pooled connections that find the server gone).
    EXPECT_LE(lines, 5);
    // Without any summary the string is empty, find gives npos and the check fails.
    EXPECT_NE(summary.find(" times"), std::string::npos) << summary;
}

// Requests already on their way when the database server stops (some of them halfway through
// their statements) answer 503 with a message, never 500 or a success; once it is back, every
// one of the same workers gets through again.
TEST(DatabaseOutage, RequestsInFlightWhenTheDatabaseStopsAnswerUnavailable) {
    if (!BackendProcess::onPostgres()) {
        GTEST_SKIP() << "a SQLite file does not go away under the server";
    }
    BackendProcess backend;
    constexpr int kWorkers = 8;
    enum class Phase { Before, Down, Back };
    std::atomic<Phase> phase{Phase::Before};
    std::atomic<int> served{0};
    std::atomic<int> unavailable{0};
    // One deadline for all workers, counted from here and so including the time before and during
    // the outage. It is looked at between requests.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::vector<std::future<std::vector<std::string>>> workers;
    for (int worker = 0; worker < kWorkers; ++worker) {
        workers.push_back(std::async(std::launch::async, [&, worker] {
            const ApiClient own(backend.host(), backend.port());
            std::vector<std::string> faults;
            bool servedAfterReturn = false;
            // A worker ends with its first success after the return, or after five faults, so a
            // broken server does not fill the report.
            for (int n = 0; !servedAfterReturn && faults.size() < 5; ++n) {
                if (std::chrono::steady_clock::now() > giveUpAt) {
                    faults.push_back("not served again after the database came back");
                    break;
                }
                // Read before the request goes out. Read after the reply, it could credit a
                // request that was served before the stop, if the phase had changed in the
                // meantime.
                const bool back = phase == Phase::Back;
                const auto reply = own.post(
                    "/api/device/register",
                    {{"device_uid", "w" + std::to_string(worker) + "-" + std::to_string(n)}});
                // Counted as expected in any phase, since a request may meet the gap just before
                // `phase` says so or just after the return.
                if (reply.status == 503) {
                    ++unavailable;
                    if (reply.message() != "The database is unavailable. Please try again.") {
                        faults.push_back("503 without its message: " + reply.text);
                    }
                } else if (reply.status == 201) {
                    ++served;
                } else {
                    faults.push_back(std::to_string(reply.status) + " " + reply.text);
                }
                servedAfterReturn = back && reply.status == 201;
            }
            return faults;
        }));
    }
    // Let the workers get going, stop the server under them, wait for them to notice.
    const auto waitFor = [](const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    // The count is shared, so this waits for 16 successes among the 8 workers together, not for
    // two from each.
    waitFor([&] { return served >= kWorkers * 2; });
    backend.postgres()->stop();
    phase = Phase::Down;
    waitFor([&] { return unavailable >= kWorkers * 3; });
    // waitFor gives up silently after a minute, so the count is checked here. EXPECT lets the test
    // go on to start the database again; leaving now would make the futures wait for workers that
    // cannot be served.
    EXPECT_GE(unavailable, kWorkers * 3);
    backend.postgres()->start();
    // Set only after start() has returned, so a request that saw Back was sent with the database
    // started.
    phase = Phase::Back;
    for (auto& worker : workers) {
        // Comparing with an empty list makes a failure print the faults the worker gathered.
        EXPECT_EQ(worker.get(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace vesk::testing
