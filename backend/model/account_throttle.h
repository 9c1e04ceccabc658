#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "storage/db_connection.h"

namespace vesk::backend {

// Bounds password sign-in attempts per account, kept in the database so that every backend on
// it counts against the same bucket: N instances allow no more guesses than one. The key is the
// e-mail address as the database compares the accounts' addresses, so no spelling the database
// takes for the same account gets a bucket of its own. Each key may try `attempts` times at
// once, refilled at that many per `period`.
class AccountThrottle {
public:
    struct Rule {
        int attempts;
        std::chrono::milliseconds period;
    };

    AccountThrottle(DbConnection& db, Rule rule) : db_(db), rule_(rule) {}

    // Takes one attempt for `email`; when there is none, nothing is taken and the answer is
    // how long until there is. Runs its own write transaction.
    std::optional<std::chrono::seconds> take(const std::string& email);

private:
    DbConnection& db_;
    Rule rule_;
};

}  // namespace vesk::backend
