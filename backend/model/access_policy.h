#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/session_store.h"
#include "storage/db_connection.h"
#include "util/json.h"

namespace vesk::backend {

struct AccessDecision {
    bool canStart = false;
    std::string reason;  // "ok" when allowed
    std::string message;

    Json toJson() const;
};

// Decides whether a device may open a tunnel to a server. Paid servers need an active paid
// plan; everyone else runs on the free allowance, counted per account when signed in and per
// device for guests.
class AccessPolicy {
public:
    explicit AccessPolicy(DbConnection& db) : db_(db) {}

    AccessDecision decide(std::int64_t serverId, const std::string& deviceUid,
                          const std::optional<AuthenticatedUser>& caller);

private:
    DbConnection& db_;
};

}  // namespace vesk::backend
