// Every admin endpoint refuses callers without a token (401) and ordinary accounts (403).
#include "tests/backend/backend_test.h"

namespace vesk::testing {
namespace {

// One request that must be refused: the HTTP method and the path with its query.
struct Endpoint {
    const char* method;
    const char* path;
};

class AdminAccessTest : public BackendTest, public ::testing::WithParamInterface<Endpoint> {};

TEST_P(AdminAccessTest, RefusesGuestsAndOrdinaryAccounts) {
    // Static, so the account is signed up by the first case that runs and shared by the later ones
    // in the same process.
    static const auto ordinary = signUp();
    const auto& endpoint = GetParam();
    // Requests other than GET carry an empty object, which is valid JSON but has no fields. A
    // reply about missing fields instead of 401 or 403 would show that the body was checked before
    // the caller.
    const std::string body = std::string(endpoint.method) == "GET" ? "" : "{}";

    const auto guest = api().send(endpoint.method, endpoint.path, body, {});
    EXPECT_EQ(guest.status, 401) << guest.text;
    EXPECT_FALSE(guest.message().empty());

    const auto user =
        api().send(endpoint.method, endpoint.path, body, ApiClient::bearer(ordinary.accessToken));
    EXPECT_EQ(user.status, 403) << user.text;
    EXPECT_FALSE(user.message().empty());
}

// The ids in the paths need not exist, since the refusal is expected before any lookup. A 404 for
// a missing row would fail the test. A new admin endpoint is covered only once it is added here.
INSTANTIATE_TEST_SUITE_P(
    Endpoints, AdminAccessTest,
    ::testing::Values(
        Endpoint{"GET", "/api/admin/servers"}, Endpoint{"POST", "/api/admin/servers"},
        Endpoint{"PUT", "/api/admin/servers/1"}, Endpoint{"DELETE", "/api/admin/servers/1"},
        Endpoint{"GET", "/api/admin/users?page=1&pageSize=10"},
        Endpoint{"POST", "/api/admin/users"}, Endpoint{"POST", "/api/admin/users/1/toggle-active"},
        Endpoint{"POST", "/api/admin/users/1/assign-plan"}, Endpoint{"GET", "/api/admin/devices"},
        Endpoint{"POST", "/api/admin/devices"}, Endpoint{"PUT", "/api/admin/devices/1"},
        Endpoint{"DELETE", "/api/admin/devices/1"},
        Endpoint{"POST", "/api/admin/devices/1/reset-traffic"},
        Endpoint{"POST", "/api/admin/devices/1/attach-user"},
        Endpoint{"POST", "/api/admin/devices/1/detach-user"}, Endpoint{"GET", "/api/admin/plans"},
        Endpoint{"POST", "/api/admin/plans"}, Endpoint{"PUT", "/api/admin/plans/1"},
        Endpoint{"DELETE", "/api/admin/plans/1"},
        Endpoint{"GET", "/api/admin/audit-logs/paginate-last?per_page=20&page=1"}));

}  // namespace
}  // namespace vesk::testing
