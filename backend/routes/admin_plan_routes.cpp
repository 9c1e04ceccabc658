/*
 * Lets administrators list, create, edit and delete plans. For create and edit, `applyBody` merges
 * the body onto defaults or the stored plan and checks the result, then `refuseDuplicates`
 * compares it with the other plans before anything is written. Each change runs in one write
 * transaction together with its audit entry, and the JSON built there is what the client receives.
 * Deleting has one more condition: no account may still hold the plan.
 */
#include "routes/admin_plan_routes.h"

#include <limits>

#include "http/http_error.h"
#include "model/plan_repository.h"
#include "routes/audit_trail.h"
#include "storage/write_transaction.h"
#include "util/saturating.h"
#include "util/text.h"
#include "util/timestamp.h"

namespace vesk::backend {

namespace {

constexpr const char* kType = "Plan";
constexpr const char* kNotFound = "Plan not found.";

// Applies the members present in the body onto `fields`; absent or null members keep their
// value.
PlanFields applyBody(const JsonBody& body, PlanFields fields) {
    // An absent and a null member look alike here, so a text can be emptied only by sending a
    // blank one. That works for `currency`, `interval` and `stripe_price_id`, while a blank key or
    // name is refused further down.
    if (auto key = body.optionalString("key", 64)) {
        fields.key = trim(*key);
    }
    if (auto name = body.optionalString("name")) {
        fields.name = trim(*name);
    }
    if (auto price = body.optionalInteger("price_cents", 0, kMaxAdminValue)) {
        fields.priceCents = *price;
    }
    if (auto currency = body.optionalString("currency", 8)) {
        fields.currency = trim(*currency);
    }
    if (auto interval = body.optionalString("interval", 16)) {
        fields.interval = trim(*interval);
    }
    if (auto priceId = body.optionalString("stripe_price_id")) {
        fields.stripePriceId = trim(*priceId);
    }
    if (auto limit = body.optionalInteger("traffic_limit", 0, kMaxAdminValue)) {
        fields.trafficLimit = *limit;
    }
    // These checks look at the merged plan and not at the body: an edit that sends only a new
    // price passes on the stored key and name, while a new plan without a key fails.
    if (fields.key.empty()) {
        throw HttpError::invalid("The key field is required.");
    }
    if (fields.name.empty()) {
        throw HttpError::invalid("The name field is required.");
    }
    // Runs on the trimmed text, so " month " is accepted and kept as "month".
    if (!Timestamp::isKnownInterval(fields.interval)) {
        throw HttpError::invalid("The interval field must be day, week, month, year or empty.");
    }
    return fields;
}

// Keys and price identifiers name one plan each.
void refuseDuplicates(PlanRepository& plans, const PlanFields& fields, std::int64_t selfId) {
    // `selfId` lets a plan keep its own values: editing plan 5 without changing its key finds plan
    // 5 itself, which is no conflict, whereas plan 7 holding that key is. A new plan passes 0.
    const auto byKey = plans.findByKey(fields.key);
    if (byKey && byKey->id != selfId) {
        throw HttpError::invalid("The key has already been taken.");
    }
    const auto byPrice = plans.findByStripePriceId(fields.stripePriceId);
    if (byPrice && byPrice->id != selfId) {
        throw HttpError::invalid("The stripe_price_id has already been taken.");
    }
}

}  // namespace

void AdminPlanRoutes::install(ApiServer& server) {
    server.get("/api/admin/plans", Access::Administrator, list);
    server.post("/api/admin/plans", Access::Administrator, create);
    server.put(R"(/api/admin/plans/([^/]+))", Access::Administrator, update);
    server.del(R"(/api/admin/plans/([^/]+))", Access::Administrator, remove);
}

void AdminPlanRoutes::list(RequestContext& context) {
    context.json(200, PlanRepository(context.db).page(context.pageRequest()));
}

void AdminPlanRoutes::create(RequestContext& context) {
    PlanFields defaults;
    // Set before the merge, so it applies only when the body gives no currency.
    defaults.currency = "usd";
    auto fields = applyBody(context.body(), defaults);
    PlanRepository plans(context.db);
    const auto json = inWriteTransaction(context.db, [&] {
        // Shares the transaction with the insert, so that no other writer can take the key between
        // the check and the write.
        refuseDuplicates(plans, fields, 0);
        const auto created = *plans.find(plans.insert(fields));
        const auto json = PlanRepository::toJson(created);
        auditChange(context, "created", kType, created.id, nullptr, json);
        return json;
    });
    context.json(201, json);
}

void AdminPlanRoutes::update(RequestContext& context) {
    const auto id = context.pathId(kNotFound);
    const auto body = context.body();
    PlanRepository plans(context.db);
    const auto json = inWriteTransaction(context.db, [&] {
        const auto before = plans.find(id);
        if (!before) {
            throw HttpError::notFound(kNotFound);
        }
        // Merged inside the transaction because the stored plan supplies each value the body
        // leaves out. `before` itself stays unchanged and serves as the earlier state in the audit
        // entry.
        const auto fields = applyBody(body, *before);
        refuseDuplicates(plans, fields, id);
        plans.update(id, fields);
        const auto json = PlanRepository::toJson(*plans.find(id));
        auditChange(context, "updated", kType, id, PlanRepository::toJson(*before), json);
        return json;
    });
    context.json(200, json);
}

void AdminPlanRoutes::remove(RequestContext& context) {
    const auto id = context.pathId(kNotFound);
    PlanRepository plans(context.db);
    inWriteTransaction(context.db, [&] {
        const auto before = plans.find(id);
        if (!before) {
            throw HttpError::notFound(kNotFound);
        }
        // Has to come before the removal, or accounts would be left pointing to a plan that is
        // gone. With three holders the answer is a 409 whose message gives the number 3, and the
        // plan stays.
        if (const auto users = plans.usersOnPlan(id); users > 0) {
            throw HttpError(409, "The plan is held by " + std::to_string(users) +
                                     " account(s); assign them another plan first.");
        }
        plans.remove(id);
        auditChange(context, "deleted", kType, id, PlanRepository::toJson(*before), nullptr);
    });
    context.response.status = 204;
}

}  // namespace vesk::backend
