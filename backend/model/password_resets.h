#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/db_connection.h"

namespace vesk::backend {

// Password-reset links. A link carries a random token that works once, within an hour; only
// its hash is stored.
class PasswordResets {
public:
    static constexpr std::int64_t kLifetimeSeconds = 3600;

    explicit PasswordResets(DbConnection& db) : db_(db) {}

    // A new token for the account. Call inside a write transaction.
    std::string create(std::int64_t userId);
    // The account a valid token belongs to.
    std::optional<std::int64_t> accountOf(std::string_view token);
    // Uses the token up: the account it belonged to, and every other token of that account is
    // dropped too. None when it was not valid. Call inside a write transaction.
    std::optional<std::int64_t> redeem(std::string_view token);

private:
    DbConnection& db_;
};

}  // namespace vesk::backend
