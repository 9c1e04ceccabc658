/*
 * Lets administrators list accounts, create them, switch them on or off and assign plans. Handlers
 * that change something check what they can from the body first, then open a write transaction for
 * the lookups, the change and the audit entry. Paid states go through `PlanActivation`, both for
 * `assignPlan` and for an account created with a plan and a status other than "free". Because such
 * steps change the stored account, records are read again before they are turned into JSON.
 */
#include "routes/admin_user_routes.h"

#include <limits>

#include "http/http_error.h"
#include "model/entitlements.h"
#include "model/plan_activation.h"
#include "model/plan_repository.h"
#include "model/subscription_history.h"
#include "model/user_json.h"
#include "model/user_repository.h"
#include "routes/audit_trail.h"
#include "security/password_hasher.h"
#include "storage/write_transaction.h"
#include "util/text.h"
#include "util/timestamp.h"

namespace vesk::backend {

namespace {

constexpr const char* kType = "User";
constexpr const char* kNotFound = "User not found.";
constexpr const char* kOwnAccount = "You cannot disable your own account.";
constexpr auto kMaxId = std::numeric_limits<std::int64_t>::max();

// The plan id comes from the body, so an unknown one is invalid input; an unknown account in the
// path is a 404, as in `existingUser`.
PlanRecord existingPlan(DbConnection& db, std::int64_t planId) {
    auto plan = PlanRepository(db).find(planId);
    if (!plan) {
        throw HttpError::invalid("The selected plan does not exist.");
    }
    return *plan;
}

UserRecord existingUser(RequestContext& context) {
    const auto user = UserRepository(context.db).find(context.pathId(kNotFound));
    if (!user) {
        throw HttpError::notFound(kNotFound);
    }
    return *user;
}

// An absent or null member takes `fallback`. "free" is tested apart from the states known to
// `PlanActivation`, and `key` is a parameter because the two callers name the member differently,
// which the error message has to reflect.
std::string subscriptionStatus(const JsonBody& body, const char* key, const char* fallback) {
    const auto status = body.optionalString(key).value_or(fallback);
    if (status != "free" && !PlanActivation::isKnownStatus(status)) {
        throw HttpError::invalid(std::string("The ") + key +
                                 " field must be free, active, canceled or expired.");
    }
    return status;
}

}  // namespace

void AdminUserRoutes::install(ApiServer& server) {
    server.get("/api/admin/users", Access::Administrator, list);
    server.post("/api/admin/users", Access::Administrator, create);
    server.post(R"(/api/admin/users/([^/]+)/toggle-active)", Access::Administrator, toggleActive);
    server.post(R"(/api/admin/users/([^/]+)/assign-plan)", Access::Administrator, assignPlan);
}

void AdminUserRoutes::list(RequestContext& context) {
    Entitlements entitlements(context.db);
    // Taken once, so that all accounts on the page are judged at the same moment.
    const auto now = Timestamp::now();
    context.json(200, UserRepository(context.db)
                          .page(context.pageRequest(), [&](const UserRecord& user,
                                                           const UsageTotals& usage) {
                              return UserJson::admin(user, entitlements.forUser(user, now), usage);
                          }));
}

void AdminUserRoutes::create(RequestContext& context) {
    const auto body = context.body();
    NewUser fresh;
    if (auto code = body.optionalString("code", 64)) {
        // A blank code counts as none, and a blank email below likewise, so empty form inputs do
        // not become stored values.
        if (!trim(*code).empty()) {
            fresh.code = trim(*code);
        }
    }
    fresh.name = trim(body.optionalString("name").value_or(""));
    if (auto email = body.optionalString("email")) {
        if (!trim(*email).empty()) {
            fresh.email = trim(*email);
            if (!looksLikeEmail(*fresh.email)) {
                throw HttpError::invalid("The email field must be a valid email address.");
            }
        }
    }
    // Not trimmed, unlike the other texts: spaces are part of a password.
    const auto password = body.optionalString("password", 1024);
    if (password && password->size() < 8) {
        throw HttpError::invalid("The password field must be at least 8 characters.");
    }
    // The account needs a way to sign in. A code alone is enough, and so is an email with a
    // password, but an email or a password by itself is refused.
    if (!fresh.code && !(fresh.email && password)) {
        throw HttpError::invalid("A code, or an email address with a password, is required.");
    }
    fresh.active = body.optionalBoolean("active").value_or(true);
    fresh.isAdmin = body.optionalBoolean("is_admin").value_or(false);
    const auto planId = body.optionalInteger("plan_id", 1, kMaxId);
    const auto status = subscriptionStatus(body, "subscription", "free");
    // Hashed after the checks above, so a refused body costs no hashing, and before the
    // transaction, so that it is not held open meanwhile.
    if (password) {
        fresh.passwordHash = PasswordHasher::hash(*password);
    }

    UserRepository users(context.db);
    const auto json = inWriteTransaction(context.db, [&] {
        // Both lookups run in the transaction that inserts the account, so that no other writer
        // can take the code or email in between.
        if (fresh.code && users.findByCode(*fresh.code)) {
            throw HttpError::invalid("The code has already been taken.");
        }
        if (fresh.email && users.findByEmail(*fresh.email)) {
            throw HttpError::invalid("The email has already been taken.");
        }
        std::optional<PlanRecord> plan;
        if (planId) {
            plan = existingPlan(context.db, *planId);
        }
        fresh.subscription.subscription = status;
        // With "free" the plan is just noted on the new row and no activation takes place. With
        // another status it is left out here and applied after the insert.
        if (plan && status == "free") {
            fresh.subscription.planId = plan->id;
        }
        auto user = *users.find(users.insert(fresh));
        // Activation works on an existing account, so it has to follow the insert. A status such
        // as "active" without a plan skips this step and is stored as it is.
        if (plan && status != "free") {
            PlanChange change;
            change.status = status;
            change.paymentType = "admin";
            change.notes = "Given when the account was created";
            PlanActivation(context.db).apply(user, *plan, change);
            // The copy from before the activation is out of date, and the answer and audit entry
            // are built from this one.
            user = *users.find(user.id);
        }
        const auto json = UserJson::admin(context.db, user);
        auditChange(context, "created", kType, user.id, nullptr, json);
        return json;
    });
    context.json(201, json);
}

void AdminUserRoutes::toggleActive(RequestContext& context) {
    UserRepository users(context.db);
    const auto json = inWriteTransaction(context.db, [&] {
        const auto user = existingUser(context);
        // A signed-in administrator is active, so switching their own account can only lock
        // them out of the console, possibly as its last administrator.
        if (user.id == context.user().id) {
            throw HttpError::invalid(kOwnAccount);
        }
        // `user` is a copy from before the switch, so `!user.active` is the new state here and in
        // the audit entry below, while the answer reads the account again.
        users.setActive(user.id, !user.active);
        const auto json = UserJson::admin(context.db, *users.find(user.id));
        auditChange(context, "toggle_active", kType, user.id, Json{{"active", user.active}},
                    Json{{"active", !user.active}});
        return json;
    });
    context.json(200, json);
}

void AdminUserRoutes::assignPlan(RequestContext& context) {
    const auto body = context.body();
    const auto planId = body.requiredInteger("plan_id", 1, kMaxId);
    const auto status = subscriptionStatus(body, "status", "active");
    // `subscriptionStatus` lets "free" through because creating an account allows it, so it has to
    // be refused here.
    if (status == "free") {
        throw HttpError::invalid("The status field must be active, canceled or expired.");
    }
    const auto notes = body.optionalString("notes", 1000);

    UserRepository users(context.db);
    const auto [after, entry] = inWriteTransaction(context.db, [&] {
        const auto user = existingUser(context);
        const auto plan = existingPlan(context.db, planId);
        // Built before the plan is applied: `UserJson::admin` is also handed the database, so a
        // later call could mix new data into the earlier state.
        const auto before = UserJson::admin(context.db, user);
        PlanChange change;
        change.status = status;
        change.paymentType = "admin";
        change.notes = notes;
        const auto entry = PlanActivation(context.db).apply(user, plan, change);
        const auto after = UserJson::admin(context.db, *users.find(user.id));
        auditChange(context, "assign_plan", kType, user.id, before, after);
        // Both values leave the transaction together: the account as it is now, and the entry from
        // `apply` that the answer shows as the subscription.
        return std::pair(after, entry);
    });
    context.json(200, Json{{"message", "Plan assigned."},
                           {"user", after},
                           {"subscription", SubscriptionHistory::toJson(entry)}});
}

}  // namespace vesk::backend
