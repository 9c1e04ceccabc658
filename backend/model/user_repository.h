#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "storage/db_connection.h"
#include "storage/page_request.h"
#include "util/json.h"
#include "util/saturating.h"

namespace vesk::backend {

// The subscription part of an account.
struct SubscriptionFields {
    std::optional<std::int64_t> planId;
    std::optional<std::string> subscription;  // "free", "active", "canceled", "expired"
    std::optional<std::string> stripeCustomerId;
    std::optional<std::string> stripeSubscriptionId;
    std::optional<std::int64_t> startedAt;
    std::optional<std::int64_t> endsAt;
    std::optional<std::int64_t> renewedAt;
    std::optional<std::int64_t> canceledAt;
};

struct NewUser {
    std::string name;
    std::optional<std::string> email;
    std::optional<std::string> passwordHash;
    std::optional<std::string> code;
    bool active = true;
    bool isAdmin = false;
    SubscriptionFields subscription;
};

struct UserRecord {
    std::int64_t id = 0;
    std::string uuid;  // the account's tunnel client identifier
    std::optional<std::string> code;
    std::string name;
    std::optional<std::string> email;
    std::optional<std::string> passwordHash;
    bool active = true;
    bool isAdmin = false;
    SubscriptionFields subscription;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

// Traffic of the devices attached to an account.
struct UsageTotals {
    std::int64_t downloadBytes = 0;
    std::int64_t uploadBytes = 0;
    std::int64_t devicesCount = 0;

    std::int64_t trafficUsed() const { return saturatingAdd(downloadBytes, uploadBytes); }
};

// User accounts. E-mail addresses and codes are matched without regard to letter case.
class UserRepository {
public:
    explicit UserRepository(DbConnection& db) : db_(db) {}

    std::optional<UserRecord> find(std::int64_t id);
    std::optional<UserRecord> findByEmail(const std::string& email);
    std::optional<UserRecord> findByCode(const std::string& code);
    std::int64_t insert(const NewUser& user);
    void setActive(std::int64_t id, bool active);
    void setAdmin(std::int64_t id, bool isAdmin);
    void setPasswordHash(std::int64_t id, const std::string& passwordHash);
    void setSubscription(std::int64_t id, const SubscriptionFields& fields);
    UsageTotals usage(std::int64_t id);
    // Admin listing; `toJson` gets each account with its usage.
    Json page(const PageRequest& request,
              const std::function<Json(const UserRecord&, const UsageTotals&)>& toJson);

private:
    DbConnection& db_;
};

}  // namespace vesk::backend
