#pragma once

// What the tests of the administration pages share: the administrator of the scripted backend,
// the answer for one page of a list, and the sign-in to the real vesk_backend program.
#include <optional>
#include <string>

#include <QString>

#include "app/utils/json.h"
#include "tests/app/ui/ui_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/backend_process.h"

namespace vesk::testing {

inline const Json kAdministrator = {
    {"id", 1}, {"name", "Root"}, {"email", "root@example.com"}, {"is_admin", true}};

// One page of a list as the backend answers it; without "last_page" when `last` is none.
inline Json listPage(const Json& records, int current = 1, std::optional<int> last = 1) {
    Json answer = {{"data", records}, {"current_page", current}};
    if (last)
        answer["last_page"] = *last;
    return answer;
}

// Signs in to the real backend as its administrator, the device identifier known; whether
// the sign-in succeeded.
inline bool signInAsAdministrator(UiFixture& f, const BackendProcess& backend) {
    f.knowDeviceUid();
    return !awaitTask(f.auth->signin(QString::fromStdString(backend.setup().adminEmail),
                                     QString::fromStdString(backend.setup().adminPassword), true))
                .has_value();
}

// The body that creates or changes a monthly plan in dollars without a traffic limit.
inline Json monthlyPlan(const std::string& key, const std::string& name, int priceCents) {
    return {{"key", key},        {"name", name},        {"price_cents", priceCents},
            {"currency", "usd"}, {"interval", "month"}, {"stripe_price_id", ""},
            {"traffic_limit", 0}};
}

}  // namespace vesk::testing
