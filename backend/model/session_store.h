#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/db_connection.h"

namespace vesk::backend {

struct IssuedTokens {
    std::string accessToken;
    std::string refreshToken;
    std::int64_t expiresInMinutes = 0;
};

struct AuthenticatedUser {
    std::int64_t id = 0;
    bool isAdmin = false;
    // Read with the token in the same round trip, so the server list a client polls for needs
    // no other: whether the account's paid plan is active, and the servers' change counter.
    bool paidPlanActive = false;
    std::int64_t serversRevision = 0;
};

// Sign-in sessions. A session holds one refresh token at a time; each refresh replaces it and
// issues a new access token. An access token lapses at its own expiry, so requests already on
// their way when the client refreshes still go through. Only hashes of tokens are stored.
class SessionStore {
public:
    static constexpr std::int64_t kRefreshLifetimeSeconds = 30LL * 24 * 3600;

    SessionStore(DbConnection& db, std::int64_t accessLifetimeMinutes)
        : db_(db), accessLifetimeMinutes_(accessLifetimeMinutes) {}

    // Call inside a write transaction.
    IssuedTokens open(std::int64_t userId);
    // None when the refresh token is unknown, already used, expired, or its account is
    // disabled. Call inside a write transaction.
    std::optional<IssuedTokens> rotate(std::string_view refreshToken);
    // Ends the session the refresh token belongs to (with `everywhere`, every session of its
    // account), access tokens included. False when the token names no session. Call inside a
    // write transaction.
    bool revoke(std::string_view refreshToken, bool everywhere);
    // The active account that a valid access token belongs to.
    std::optional<AuthenticatedUser> authenticate(std::string_view accessToken);

private:
    IssuedTokens issue(std::int64_t sessionId, std::string refreshToken, std::int64_t now);

    DbConnection& db_;
    std::int64_t accessLifetimeMinutes_;
};

}  // namespace vesk::backend
