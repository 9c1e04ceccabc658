/*
 * Declares one entry of an account's plan history and the class that appends such entries and
 * lists them as JSON.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "storage/db_connection.h"
#include "util/json.h"

namespace vesk::backend {

// The optional fields may each be absent and then show as null in the JSON.
struct SubscriptionEntry {
    // Set when reading; append() ignores it and returns the new id.
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::optional<std::int64_t> planId;
    std::optional<std::string> planName;
    std::optional<std::string> subscription;
    std::optional<std::string> paymentType;  // "stripe" (checkout) or "admin"
    std::optional<std::int64_t> startedAt;
    std::optional<std::int64_t> endsAt;
    std::optional<std::int64_t> priceCents;
    std::optional<std::string> currency;
    std::optional<std::int64_t> trafficLimit;
    std::optional<std::string> stripeSubscriptionId;
    std::optional<std::string> stripePriceId;
    std::optional<std::string> notes;
};

// Every plan an account was given, newest first.
class SubscriptionHistory {
public:
    // Keeps a reference, so the connection must outlive this object.
    explicit SubscriptionHistory(DbConnection& db) : db_(db) {}

    std::int64_t append(const SubscriptionEntry& entry);
    // An array of toJson() entries, empty when the account has none.
    Json forUser(std::int64_t userId);

    static Json toJson(const SubscriptionEntry& entry);

private:
    DbConnection& db_;
};

}  // namespace vesk::backend
