/*
 * Keeps sign-in sessions and their tokens in the database and checks access tokens on requests.
 * open() and rotate() each settle the session row and then pass through issue(), which adds a
 * fresh access token; revoke() deletes both kinds of row. The plain tokens exist only in the
 * returned values, so lookups hash the token presented and compare hashes.
 */
#include "model/session_store.h"

#include "model/entitlements.h"
#include "security/secret_token.h"
#include "util/timestamp.h"

namespace vesk::backend {

// Expects the session row to hold the hash of `refreshToken` already; the token is only passed
// through to the answer. Takes the caller's `now` so that all expiries of one sign-in count from
// the same moment.
IssuedTokens SessionStore::issue(std::int64_t sessionId, std::string refreshToken,
                                 std::int64_t now) {
    // Spent access tokens are dropped here rather than by a timer.
    db_.prepare("DELETE FROM access_tokens WHERE expires_at <= ?").bind(now).run();
    std::string accessToken = SecretToken::generate();
    // The lifetime is in minutes and the column in seconds: 15 minutes give now + 900.
    db_.prepare("INSERT INTO access_tokens (token_hash, session_id, expires_at) VALUES (?, ?, ?)")
        .bind(Blob{SecretToken::hash(accessToken)}, sessionId, now + accessLifetimeMinutes_ * 60)
        .run();
    return {std::move(accessToken), std::move(refreshToken), accessLifetimeMinutes_};
}

IssuedTokens SessionStore::open(std::int64_t userId) {
    const auto now = Timestamp::now();
    std::string refreshToken = SecretToken::generate();
    const auto sessionId =
        db_.prepare(
               "INSERT INTO sessions (user_id, refresh_hash, refresh_expires_at, created_at) "
               "VALUES (?, ?, ?, ?) RETURNING id")
            .bind(userId, Blob{SecretToken::hash(refreshToken)}, now + kRefreshLifetimeSeconds, now)
            .returnedId();
    return issue(sessionId, std::move(refreshToken), now);
}

std::optional<IssuedTokens> SessionStore::rotate(std::string_view refreshToken) {
    const auto now = Timestamp::now();
    std::string nextRefreshToken = SecretToken::generate();
    // One statement finds and rotates the session: of two callers racing with the same token,
    // the second finds it changed once the first commits, and is refused.
    const auto sessionId =
        db_.prepare(
               "UPDATE sessions SET refresh_hash = ?, refresh_expires_at = ?, rotated_at = ? "
               "WHERE refresh_hash = ? AND refresh_expires_at > ? "
               "AND user_id IN (SELECT id FROM users WHERE active = 1) RETURNING id")
            .bind(Blob{SecretToken::hash(nextRefreshToken)}, now + kRefreshLifetimeSeconds, now,
                  Blob{SecretToken::hash(refreshToken)}, now)
            .firstInteger();
    // No row matched, so nothing was changed and the new refresh token is dropped without being
    // handed out.
    if (!sessionId) {
        return std::nullopt;
    }
    return issue(*sessionId, std::move(nextRefreshToken), now);
}

// Does not look at the refresh token's expiry, so a session can still be ended after its token has
// lapsed.
bool SessionStore::revoke(std::string_view refreshToken, bool everywhere) {
    std::int64_t sessionId = 0;
    std::int64_t userId = 0;
    {
        auto lookup = db_.prepare("SELECT id, user_id FROM sessions WHERE refresh_hash = ?");
        lookup.bind(Blob{SecretToken::hash(refreshToken)});
        if (!lookup.step()) {
            return false;
        }
        sessionId = lookup.integer(0);
        userId = lookup.integer(1);
    }
    // Access tokens go first: the subquery finds them through the session rows, which the second
    // statement deletes.
    if (everywhere) {
        db_.prepare(
               "DELETE FROM access_tokens WHERE session_id IN "
               "(SELECT id FROM sessions WHERE user_id = ?)")
            .bind(userId)
            .run();
        db_.prepare("DELETE FROM sessions WHERE user_id = ?").bind(userId).run();
    } else {
        db_.prepare("DELETE FROM access_tokens WHERE session_id = ?").bind(sessionId).run();
        db_.prepare("DELETE FROM sessions WHERE id = ?").bind(sessionId).run();
    }
    return true;
}

// Checks the token, its expiry and the account's active flag in one query, so disabling an account
// takes effect on its next request, even with an unexpired token.
std::optional<AuthenticatedUser> SessionStore::authenticate(std::string_view accessToken) {
    const auto now = Timestamp::now();
    // The LEFT JOIN keeps accounts without a plan; an inner join would refuse them sign-in. Their
    // price comes back as null.
    auto lookup = db_.prepare(
        "SELECT u.id, u.is_admin, u.subscription, u.subscription_ends_at, p.price_cents, "
        "(SELECT value FROM revisions WHERE name = 'servers') "
        "FROM access_tokens t JOIN sessions s ON s.id = t.session_id "
        "JOIN users u ON u.id = s.user_id LEFT JOIN plans p ON p.id = u.plan_id "
        "WHERE t.token_hash = ? AND t.expires_at > ? AND u.active = 1");
    lookup.bind(Blob{SecretToken::hash(accessToken)}, now);
    if (!lookup.step()) {
        return std::nullopt;
    }
    // A plan counts as paid only with a price above 0, and it must also show as "active" at `now`.
    // A null price or a price of 0 gives false without working out the status.
    const auto price = lookup.optionalInteger(4);
    return AuthenticatedUser{
        lookup.integer(0), lookup.integer(1) != 0,
        price && *price > 0 &&
            Entitlements::shownStatus(lookup.optionalText(2), lookup.optionalInteger(3), now) ==
                "active",
        lookup.integer(5)};
}

}  // namespace vesk::backend
