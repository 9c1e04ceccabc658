/*
 * Gives the backend tests a running server to share and the means to act on it: accounts made over
 * HTTP, an administrator's token and direct SQL. Ordinary requests go through the HTTP client,
 * while postFrom writes raw bytes because it must choose the source address. signUp and adminToken
 * throw on an unexpected status, so a failed setup stops the calling test. The process and its
 * data outlast a single test, so tests need unique names and cannot count on an empty database.
 */
#include "tests/backend/backend_test.h"

#include "storage/db_connection.h"
#include "tests/backend/raw_connection.h"

#include <atomic>
#include <memory>
#include <stdexcept>

namespace vesk::testing {

BackendProcess& BackendTest::backend() {
    static const std::unique_ptr<BackendProcess> shared = std::make_unique<BackendProcess>();
    return *shared;
}

Reply BackendTest::postFrom(const BackendProcess& process, const std::string& fromAddress,
                            const std::string& path, const Json& body) {
    RawConnection client(process.port(), fromAddress);
    const std::string text = body.dump();
    client.send("POST " + path +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                "Content-Length: " +
                std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text);
    Reply reply;
    const std::string answer = client.receive(std::chrono::seconds(30));
    // The answer has been read by now, so there is nothing to wait for; 0 stands for an answer
    // without a usable status.
    reply.status = client.status(std::chrono::milliseconds(0)).value_or(0);
    const auto bodyStart = answer.find("\r\n\r\n");
    if (bodyStart != std::string::npos) {
        reply.text = answer.substr(bodyStart + 4);
        // With exceptions turned off, a body that is not JSON gives a discarded value, and
        // reply.text still holds it as received.
        reply.json = Json::parse(reply.text, nullptr, false);
        const auto retry = answer.find("Retry-After: ");
        // A match after the blank line would be body text. The name with its colon and space is 13
        // characters, so "Retry-After: 60" yields "60".
        if (retry != std::string::npos && retry < bodyStart) {
            reply.headers.emplace(
                "Retry-After", answer.substr(retry + 13, answer.find("\r\n", retry) - retry - 13));
        }
    }
    return reply;
}

std::string BackendTest::uniqueText(const std::string& prefix) {
    // One count serves all prefixes: "user1" may be followed by "Hidden 2". Values are unique
    // within one program run.
    static std::atomic<int> counter{0};
    return prefix + std::to_string(++counter);
}

std::string BackendTest::uniqueEmail() {
    return uniqueText("user") + "@example.org";
}

BackendTest::Account BackendTest::signUp(const std::string& name, const std::string& deviceUid) {
    Account account;
    account.email = uniqueEmail();
    account.password = "password-" + account.email;
    Json body{{"name", name}, {"email", account.email}, {"password", account.password}};
    body["device_uid"] = deviceUid.empty() ? Json(nullptr) : Json(deviceUid);
    const auto reply = api().post("/api/signup", body);
    if (reply.status != 201) {
        throw std::runtime_error("sign-up failed: " + reply.text);
    }
    account.accessToken = reply.json.at("accessToken");
    account.refreshToken = reply.json.at("refreshToken");
    account.user = reply.json.at("user");
    account.id = account.user.at("id");
    return account;
}

std::string BackendTest::adminToken() {
    // If the sign-in throws, the static stays unset and the next call tries again.
    static const std::string token = [] {
        const auto& setup = backend().setup();
        const auto reply = api().post(
            "/api/login", {{"email", setup.adminEmail}, {"password", setup.adminPassword}});
        if (reply.status != 200) {
            throw std::runtime_error("admin sign-in failed: " + reply.text);
        }
        return reply.json.at("accessToken").get<std::string>();
    }();
    return token;
}

void BackendTest::executeSql(const std::string& sql) {
    executeSql(backend().database(), sql);
}

void BackendTest::executeSql(const std::string& database, const std::string& sql) {
    vesk::backend::DbConnection::open(database)->execute(sql.c_str());
}

}  // namespace vesk::testing
