/*
 * Stores checkout sessions under the hash of a random token and ends each at most once. create()
 * hands the token back only here, since the row holds just its hash; findByToken() hashes what it
 * is given to find the row again.
 */
#include "model/checkout_sessions.h"

#include "security/secret_token.h"
#include "util/timestamp.h"

namespace vesk::backend {

std::string CheckoutSessions::create(std::int64_t userId, std::int64_t planId,
                                     const std::string& successUrl, const std::string& cancelUrl) {
    const auto now = Timestamp::now();
    std::string token = SecretToken::generate();
    db_.prepare(
           "INSERT INTO checkout_sessions (token_hash, user_id, plan_id, success_url, cancel_url, "
           "status, created_at, expires_at) VALUES (?, ?, ?, ?, ?, 'open', ?, ?)")
        .bind(Blob{SecretToken::hash(token)}, userId, planId, successUrl, cancelUrl, now,
              now + kLifetimeSeconds)
        .run();
    return token;
}

std::optional<CheckoutSession> CheckoutSessions::findByToken(const std::string& token) {
    // The lookup filters on neither status nor expiry; the caller must check both in the result.
    auto statement = db_.prepare(
        "SELECT id, user_id, plan_id, success_url, cancel_url, status, expires_at "
        "FROM checkout_sessions WHERE token_hash = ?");
    statement.bind(Blob{SecretToken::hash(token)});
    if (!statement.step()) {
        return std::nullopt;
    }
    return CheckoutSession{statement.integer(0), statement.integer(1), statement.integer(2),
                           statement.text(3),    statement.text(4),    statement.text(5),
                           statement.integer(6)};
}

bool CheckoutSessions::complete(std::int64_t id, const std::string& status) {
    // The status condition sits in the UPDATE itself, so of two requests only one gets an id back.
    return db_
        .prepare(
            "UPDATE checkout_sessions SET status = ?, completed_at = ? "
            "WHERE id = ? AND status = 'open' RETURNING id")
        .bind(status, Timestamp::now(), id)
        .firstInteger()
        .has_value();
}

}  // namespace vesk::backend
