/*
 * Stores the plans and looks them up by id, key, Stripe price or zero price. Queries that return
 * plans are built by select() and decoded by readPlan(), so the column list and the reader have to
 * stay in step. Lookups share first(), which gives none when no row matches.
 */
#include "model/plan_repository.h"

#include "storage/paged_listing.h"
#include "util/timestamp.h"

namespace vesk::backend {

namespace {

// readPlan() reads these by position, from id at 0 to updated_at at 9, so a new column must be
// added in both places.
constexpr const char* kColumns =
    "id, plan_key, name, price_cents, currency, billing_interval, stripe_price_id, traffic_limit, "
    "created_at, updated_at";

// `tail` is whatever follows the table name: a condition, an order, or nothing for the listing.
std::string select(const char* tail) {
    return std::string("SELECT ") + kColumns + " FROM plans " + tail;
}

PlanRecord readPlan(const DbStatement& row) {
    PlanRecord plan;
    plan.id = row.integer(0);
    plan.key = row.text(1);
    plan.name = row.text(2);
    plan.priceCents = row.integer(3);
    plan.currency = row.text(4);
    plan.interval = row.text(5);
    plan.stripePriceId = row.text(6);
    plan.trafficLimit = row.integer(7);
    plan.createdAt = row.integer(8);
    plan.updatedAt = row.integer(9);
    return plan;
}

// Takes over the statement, which must already be bound, and reads at most one row.
std::optional<PlanRecord> first(DbStatement statement) {
    if (!statement.step()) {
        return std::nullopt;
    }
    return readPlan(statement);
}

}  // namespace

std::vector<PlanRecord> PlanRepository::all() {
    // Cheapest first; the id settles equal prices, so the order is the same on each call.
    auto rows = db_.prepare(select("ORDER BY price_cents, id"));
    std::vector<PlanRecord> plans;
    while (rows.step()) {
        plans.push_back(readPlan(rows));
    }
    return plans;
}

std::optional<PlanRecord> PlanRepository::find(std::int64_t id) {
    auto statement = db_.prepare(select("WHERE id = ?"));
    statement.bind(id);
    return first(std::move(statement));
}

std::optional<PlanRecord> PlanRepository::findByKey(const std::string& key) {
    auto statement = db_.prepare(select("WHERE plan_key = ?"));
    statement.bind(key);
    return first(std::move(statement));
}

std::optional<PlanRecord> PlanRepository::findByStripePriceId(const std::string& priceId) {
    // An empty id would match a plan stored with an empty price id, so it is answered without a
    // query.
    if (priceId.empty()) {
        return std::nullopt;
    }
    auto statement = db_.prepare(select("WHERE stripe_price_id = ?"));
    statement.bind(priceId);
    return first(std::move(statement));
}

std::optional<PlanRecord> PlanRepository::freePlan() {
    // Free means a price of zero, not a certain key. If several plans cost nothing, the lowest id
    // wins.
    return first(db_.prepare(select("WHERE price_cents = 0 ORDER BY id LIMIT 1")));
}

std::int64_t PlanRepository::insert(const PlanFields& fields) {
    const auto now = Timestamp::now();
    // RETURNING hands back the new id in the same statement, so no second query is needed. Both
    // stamps get the same `now`, so a plan never edited has equal times.
    return db_
        .prepare(
            "INSERT INTO plans (plan_key, name, price_cents, currency, billing_interval, "
            "stripe_price_id, traffic_limit, created_at, updated_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id")
        .bind(fields.key, fields.name, fields.priceCents, fields.currency, fields.interval,
              fields.stripePriceId, fields.trafficLimit, now, now)
        .returnedId();
}

void PlanRepository::update(std::int64_t id, const PlanFields& fields) {
    // Replaces each editable column, so the caller must pass the full set of fields, not just the
    // changed ones. created_at is left alone.
    db_.prepare(
           "UPDATE plans SET plan_key = ?, name = ?, price_cents = ?, currency = ?, "
           "billing_interval = ?, stripe_price_id = ?, traffic_limit = ?, updated_at = ? "
           "WHERE id = ?")
        .bind(fields.key, fields.name, fields.priceCents, fields.currency, fields.interval,
              fields.stripePriceId, fields.trafficLimit, Timestamp::now(), id)
        .run();
}

// Does not look at accounts on the plan; a caller that cares asks usersOnPlan() first.
void PlanRepository::remove(std::int64_t id) {
    db_.prepare("DELETE FROM plans WHERE id = ?").bind(id).run();
}

std::int64_t PlanRepository::usersOnPlan(std::int64_t id) {
    auto statement = db_.prepare("SELECT COUNT(*) FROM users WHERE plan_id = ?");
    statement.bind(id);
    // COUNT without GROUP BY gives one row even when no user matches, so there is a value to read,
    // 0 in that case.
    statement.step();
    return statement.integer(0);
}

Json PlanRepository::page(const PageRequest& request) {
    // Both statics are built on the first call and shared by later ones; only the connection and
    // the request differ.
    static const std::string selectFrom = select("");
    static const PagedListing listing{selectFrom,
                                      {"plan_key", "name", "stripe_price_id"},
                                      {{"id", "id"},
                                       {"key", "plan_key"},
                                       {"name", "name"},
                                       {"price_cents", "price_cents"},
                                       {"traffic_limit", "traffic_limit"},
                                       {"created_at", "created_at"}},
                                      "id"};
    return listing.fetch(db_, request,
                         [](const DbStatement& row) { return toJson(readPlan(row)); });
}

Json PlanRepository::toJson(const PlanRecord& plan) {
    // Times are formatted as text here, while the price stays in whole cents.
    return Json{{"id", plan.id},
                {"key", plan.key},
                {"name", plan.name},
                {"price_cents", plan.priceCents},
                {"currency", plan.currency},
                {"interval", plan.interval},
                {"stripe_price_id", plan.stripePriceId},
                {"traffic_limit", plan.trafficLimit},
                {"created_at", Timestamp::format(plan.createdAt)},
                {"updated_at", Timestamp::format(plan.updatedAt)}};
}

}  // namespace vesk::backend
