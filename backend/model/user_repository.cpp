/*
 * Reads and writes accounts in the users table and adds up the usage of their devices. The finders
 * share one column list and one row reader: select() builds the query, and first() turns its first
 * row into a record or nothing. page() uses the same columns with three usage totals behind them,
 * so a single reader serves both. Each setter writes its own columns and refreshes updated_at.
 */
#include "model/user_repository.h"

#include "security/uuid_v4.h"
#include "storage/paged_listing.h"
#include "util/timestamp.h"

namespace vesk::backend {

namespace {

// readUser() reads these by position, so a change here needs the same change there and in
// kColumnCount. The prefix `u.` keeps the names clear when the query has subqueries.
constexpr const char* kColumns =
    "u.id, u.uuid, u.code, u.name, u.email, u.password_hash, u.active, u.is_admin, u.plan_id, "
    "u.subscription, u.stripe_customer_id, u.stripe_subscription_id, u.subscription_started_at, "
    "u.subscription_ends_at, u.subscription_renewed_at, u.subscription_canceled_at, u.created_at, "
    "u.updated_at";
// Also the index of the first column after the account's own, where page() finds its totals.
constexpr int kColumnCount = 18;

// `where` goes into the SQL as it is, so pass constant text only and bind the values.
std::string select(const char* where) {
    return std::string("SELECT ") + kColumns + " FROM users u " + where;
}

// Needs a row that starts with kColumns; further columns are ignored. Columns read as optional
// keep null apart from empty text or zero, for instance an account without a password hash.
UserRecord readUser(const DbStatement& row) {
    UserRecord user;
    user.id = row.integer(0);
    user.uuid = row.text(1);
    user.code = row.optionalText(2);
    user.name = row.text(3);
    user.email = row.optionalText(4);
    user.passwordHash = row.optionalText(5);
    user.active = row.integer(6) != 0;
    user.isAdmin = row.integer(7) != 0;
    auto& s = user.subscription;
    s.planId = row.optionalInteger(8);
    s.subscription = row.optionalText(9);
    s.stripeCustomerId = row.optionalText(10);
    s.stripeSubscriptionId = row.optionalText(11);
    s.startedAt = row.optionalInteger(12);
    s.endsAt = row.optionalInteger(13);
    s.renewedAt = row.optionalInteger(14);
    s.canceledAt = row.optionalInteger(15);
    user.createdAt = row.integer(16);
    user.updatedAt = row.integer(17);
    return user;
}

// Owns the statement while reading, so the record is complete before the statement ends. Further
// rows are not looked at.
std::optional<UserRecord> first(DbStatement statement) {
    if (!statement.step()) {
        return std::nullopt;
    }
    return readUser(statement);
}

}  // namespace

std::optional<UserRecord> UserRepository::find(std::int64_t id) {
    auto statement = db_.prepare(select("WHERE u.id = ?"));
    statement.bind(id);
    return first(std::move(statement));
}

// Compares the email as given; any trimming or change of case is up to the caller.
std::optional<UserRecord> UserRepository::findByEmail(const std::string& email) {
    auto statement = db_.prepare(select("WHERE u.email = ?"));
    statement.bind(email);
    return first(std::move(statement));
}

std::optional<UserRecord> UserRepository::findByCode(const std::string& code) {
    auto statement = db_.prepare(select("WHERE u.code = ?"));
    statement.bind(code);
    return first(std::move(statement));
}

// The uuid is made here, so callers cannot choose it, and both times get the same `now`. The
// values are bound in the order of the column list: 17 of them, since the id comes from the
// database and is returned.
std::int64_t UserRepository::insert(const NewUser& user) {
    const auto now = Timestamp::now();
    const auto& s = user.subscription;
    return db_
        .prepare(
            "INSERT INTO users (uuid, code, name, email, password_hash, active, is_admin, plan_id, "
            "subscription, stripe_customer_id, stripe_subscription_id, subscription_started_at, "
            "subscription_ends_at, subscription_renewed_at, subscription_canceled_at, created_at, "
            "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id")
        .bind(makeUuidV4(), user.code, user.name, user.email, user.passwordHash, user.active,
              user.isAdmin, s.planId, s.subscription, s.stripeCustomerId, s.stripeSubscriptionId,
              s.startedAt, s.endsAt, s.renewedAt, s.canceledAt, now, now)
        .returnedId();
}

// Changes the flag alone and leaves sessions in place; SessionStore checks this flag when it
// authenticates or rotates.
void UserRepository::setActive(std::int64_t id, bool active) {
    db_.prepare("UPDATE users SET active = ?, updated_at = ? WHERE id = ?")
        .bind(active, Timestamp::now(), id)
        .run();
}

void UserRepository::setAdmin(std::int64_t id, bool isAdmin) {
    db_.prepare("UPDATE users SET is_admin = ?, updated_at = ? WHERE id = ?")
        .bind(isAdmin, Timestamp::now(), id)
        .run();
}

void UserRepository::setPasswordHash(std::int64_t id, const std::string& passwordHash) {
    db_.prepare("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?")
        .bind(passwordHash, Timestamp::now(), id)
        .run();
}

// Replaces all eight subscription columns at once, so an absent field clears what was stored. To
// change one value, start from the fields as read.
void UserRepository::setSubscription(std::int64_t id, const SubscriptionFields& s) {
    db_.prepare(
           "UPDATE users SET plan_id = ?, subscription = ?, stripe_customer_id = ?, "
           "stripe_subscription_id = ?, subscription_started_at = ?, subscription_ends_at = ?, "
           "subscription_renewed_at = ?, subscription_canceled_at = ?, updated_at = ? "
           "WHERE id = ?")
        .bind(s.planId, s.subscription, s.stripeCustomerId, s.stripeSubscriptionId, s.startedAt,
              s.endsAt, s.renewedAt, s.canceledAt, Timestamp::now(), id)
        .run();
}

UsageTotals UserRepository::usage(std::int64_t id) {
    auto statement = db_.prepare(
        "SELECT COALESCE(TOTAL(download_bytes), 0), COALESCE(TOTAL(upload_bytes), 0), COUNT(*) "
        "FROM devices WHERE user_id = ?");
    statement.bind(id);
    // An aggregate without GROUP BY gives exactly one row even for an account without devices, so
    // the result needs no check: such an account gets zeros.
    statement.step();
    return {statement.integer(0), statement.integer(1), statement.integer(2)};
}

// The caller chooses the JSON form through `toJson`, which gets each account together with its
// usage.
Json UserRepository::page(
    const PageRequest& request,
    const std::function<Json(const UserRecord&, const UsageTotals&)>& toJson) {
    // Static, like the listing below, so the text is built once and shared by all calls; nothing
    // in it may depend on the request.
    static const std::string selectFrom = std::string("SELECT ") + kColumns + " FROM users u";
    // Device totals for the page's accounts only; sorting by the count is the one order that
    // counts for every account.
    static const PagedListing listing{
        selectFrom,
        {"u.name", "u.email", "u.code", "u.uuid"},
        {{"id", "u.id"},
         {"name", "u.name"},
         {"email", "u.email"},
         {"code", "u.code"},
         {"active", "u.active"},
         {"plan_id", "u.plan_id"},
         {"subscription", "u.subscription"},
         {"devices_count", "(SELECT COUNT(*) FROM devices WHERE user_id = u.id)"},
         {"created_at", "u.created_at"}},
        "u.id",
        "COALESCE((SELECT TOTAL(download_bytes) FROM devices WHERE user_id = page.id), 0), "
        "COALESCE((SELECT TOTAL(upload_bytes) FROM devices WHERE user_id = page.id), 0), "
        "(SELECT COUNT(*) FROM devices WHERE user_id = page.id)"};
    // The totals follow the 18 account columns: download at 18, upload at 19 and the device count
    // at 20, in the order of the listing's last argument. `toJson` is captured by reference, so
    // this callback must not outlive the call.
    return listing.fetch(db_, request, [&toJson](const DbStatement& row) {
        const UsageTotals usage{row.integer(kColumnCount), row.integer(kColumnCount + 1),
                                row.integer(kColumnCount + 2)};
        return toJson(readUser(row), usage);
    });
}

}  // namespace vesk::backend
