#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/db_connection.h"
#include "storage/page_request.h"
#include "util/json.h"

namespace vesk::backend {

struct PlanFields {
    std::string key;
    std::string name;
    std::int64_t priceCents = 0;
    std::string currency;
    std::string interval;  // "", "day", "week", "month" or "year"
    std::string stripePriceId;
    std::int64_t trafficLimit = 0;  // bytes; 0 means unlimited
};

struct PlanRecord : PlanFields {
    std::int64_t id = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;

    bool isFree() const { return priceCents == 0; }
};

// Subscription plans on offer.
class PlanRepository {
public:
    explicit PlanRepository(DbConnection& db) : db_(db) {}

    std::vector<PlanRecord> all();
    std::optional<PlanRecord> find(std::int64_t id);
    std::optional<PlanRecord> findByKey(const std::string& key);
    std::optional<PlanRecord> findByStripePriceId(const std::string& priceId);
    // The allowance of accounts without a paid plan: the oldest plan that costs nothing.
    std::optional<PlanRecord> freePlan();
    std::int64_t insert(const PlanFields& fields);
    void update(std::int64_t id, const PlanFields& fields);
    void remove(std::int64_t id);
    std::int64_t usersOnPlan(std::int64_t id);
    Json page(const PageRequest& request);

    static Json toJson(const PlanRecord& plan);

private:
    DbConnection& db_;
};

}  // namespace vesk::backend
