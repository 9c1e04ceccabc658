#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "storage/db_connection.h"

namespace vesk::backend {

struct CheckoutSession {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::int64_t planId = 0;
    std::string successUrl;
    std::string cancelUrl;
    std::string status;  // "open", "paid", "canceled"
    std::int64_t expiresAt = 0;
};

// Purchases started by the client and finished on the checkout page. The page address carries
// a random token; only its hash is stored.
class CheckoutSessions {
public:
    static constexpr std::int64_t kLifetimeSeconds = 24 * 3600;

    explicit CheckoutSessions(DbConnection& db) : db_(db) {}

    // The token for the page address.
    std::string create(std::int64_t userId, std::int64_t planId, const std::string& successUrl,
                       const std::string& cancelUrl);
    std::optional<CheckoutSession> findByToken(const std::string& token);
    // Ends an open session with `status`; false when it was no longer open (another request
    // ended it first, which this one waited for).
    bool complete(std::int64_t id, const std::string& status);

private:
    DbConnection& db_;
};

}  // namespace vesk::backend
