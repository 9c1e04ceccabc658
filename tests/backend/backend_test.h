#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/backend/api_client.h"
#include "tests/support/backend_process.h"

namespace vesk::testing {

// Base of the backend tests: one seeded backend per test program (an administrator and the
// demo data), plus helpers to make accounts and reach the database behind it.
class BackendTest : public ::testing::Test {
public:
    struct Account {
        std::int64_t id = 0;
        std::string email;
        std::string password;
        std::string accessToken;
        std::string refreshToken;
        Json user;
    };

    static BackendProcess& backend();
    static ApiClient api() { return api(backend()); }
    // A JSON POST to `process` from another loopback address (127.0.0.2 and so on), standing
    // for another client; the connection closes after the answer.
    static Reply postFrom(const BackendProcess& process, const std::string& fromAddress,
                          const std::string& path, const Json& body);
    static ApiClient api(const BackendProcess& process) {
        return ApiClient(process.host(), process.port());
    }

    // A new account through "/api/signup" with a unique e-mail address.
    static Account signUp(const std::string& name = "Test User", const std::string& deviceUid = "");
    static std::string uniqueEmail();
    static std::string uniqueText(const std::string& prefix);
    static std::string adminToken();
    // Runs SQL on the database under the running backend, to stage what only time would bring
    // (an expired token, a plan that has ended).
    static void executeSql(const std::string& sql);
    // The same on the database `database` names (a file path or a postgresql:// URL).
    static void executeSql(const std::string& database, const std::string& sql);
};

}  // namespace vesk::testing
