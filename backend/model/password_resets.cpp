/*
 * Issues, checks and redeems password-reset tokens, looking them up by hash. accountOf() only
 * reads, so a token can be checked before redeem() uses it up.
 */
#include "model/password_resets.h"

#include "security/secret_token.h"
#include "util/timestamp.h"

namespace vesk::backend {

std::string PasswordResets::create(std::int64_t userId) {
    const auto now = Timestamp::now();
    // Each new request also clears out expired rows of all accounts.
    db_.prepare("DELETE FROM password_resets WHERE expires_at <= ?").bind(now).run();
    std::string token = SecretToken::generate();
    db_.prepare(
           "INSERT INTO password_resets (token_hash, user_id, expires_at, created_at) "
           "VALUES (?, ?, ?, ?)")
        .bind(Blob{SecretToken::hash(token)}, userId, now + kLifetimeSeconds, now)
        .run();
    return token;
}

std::optional<std::int64_t> PasswordResets::accountOf(std::string_view token) {
    auto lookup =
        db_.prepare("SELECT user_id FROM password_resets WHERE token_hash = ? AND expires_at > ?");
    // Strictly later than now, matching the `<=` in create(): a token is invalid from its expiry
    // second on.
    lookup.bind(Blob{SecretToken::hash(token)}, Timestamp::now());
    if (!lookup.step()) {
        return std::nullopt;
    }
    return lookup.integer(0);
}

std::optional<std::int64_t> PasswordResets::redeem(std::string_view token) {
    const auto userId = accountOf(token);
    if (userId) {
        // Deletes by account, not by token, so older links stop working too.
        db_.prepare("DELETE FROM password_resets WHERE user_id = ?").bind(*userId).run();
    }
    return userId;
}

}  // namespace vesk::backend
