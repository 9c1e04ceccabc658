#pragma once

#include "model/entitlements.h"
#include "model/user_repository.h"
#include "util/json.h"

namespace vesk::backend {

// The two JSON forms of an account.
class UserJson {
public:
    // What the account owner sees ("/api/me", the token answers).
    static Json account(const UserRecord& user, const Entitlement& entitlement,
                        std::int64_t trafficUsed);
    // What the administration console lists.
    static Json admin(const UserRecord& user, const Entitlement& entitlement,
                      const UsageTotals& usage);

    // The same, reading the plan and the usage from the database.
    static Json account(DbConnection& db, const UserRecord& user);
    static Json admin(DbConnection& db, const UserRecord& user);
};

}  // namespace vesk::backend
