#include "tests/backend/backend_test.h"

#include "storage/db_connection.h"

#include <atomic>
#include <memory>
#include <stdexcept>

namespace vesk::testing {

BackendProcess& BackendTest::backend() {
    static const std::unique_ptr<BackendProcess> shared = std::make_unique<BackendProcess>();
    return *shared;
}

std::string BackendTest::uniqueText(const std::string& prefix) {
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
