#pragma once

#include <optional>

#include <qcorotask.h>
#include <QDateTime>
#include <QString>

#include "app/model/user.h"
#include "app/services/app_environment.h"
#include "app/services/failure_words.h"
#include "app/services/http_client.h"
#include "app/utils/json.h"

namespace vesk {

// The signed-in state in the secure store (tokens, their expiry, the account), the header sets
// of every backend call, and the calls that need no authorisation. It keeps nothing in memory,
// so every instance over one store sees the same state; a refresh already running for that
// store is joined rather than sent twice (the backend may accept each refresh token once).
// Keep the instance alive until the tasks it started have finished.
class AuthService {
public:
    // The margin before the stored expiry at which a token is no longer sent.
    static constexpr int validityMarginSeconds = 20;

    explicit AuthService(AppEnvironment environment);

    // Store entries.
    QCoro::Task<> setTokens(QString accessToken, QDateTime expiresAt, QString refreshToken) const;
    // Deletes tokens, expiry and account; the chosen server stays.
    QCoro::Task<> clearTokens() const;
    // clearTokens() for a sign-in the backend no longer accepts, announced through
    // SessionEndNotice with `why`.
    QCoro::Task<> endRefusedSession(FailureKind why) const;
    QCoro::Task<std::optional<QString>> getAccessToken() const;
    QCoro::Task<std::optional<QString>> getRefreshToken() const;
    // Raises when the stored text does not parse.
    QCoro::Task<std::optional<QDateTime>> getExpiration() const;
    QCoro::Task<> setUser(User user) const;
    // Raises the decoder's error when the stored text is not JSON.
    QCoro::Task<std::optional<User>> getUser() const;

    // The stored token while it is valid, else a refreshed one; none when refreshing fails.
    // A refresh the backend refused ends the session; one that got no answer leaves the store
    // as it was, so that an outage does not sign the user out. Raises only when the stored
    // expiry does not parse or the store fails.
    QCoro::Task<std::optional<QString>> validAccessToken() const;
    // POST /api/refresh with the stored refresh token; the decoded answer.
    QCoro::Task<Json> refreshTokens() const;

    // A new map on every call: the basic set, with both bearer headers when a valid token can
    // be had.
    QCoro::Task<HttpHeaders> headers() const;
    static HttpHeaders _basicHeaders();

    // GET /api/me with a valid token ("Not authenticated" without one); any status is
    // answered, a 401 after clearing the store.
    QCoro::Task<HttpResponse> authorizedGet() const;

    // Calls without authorisation; each answers the decoded body and stores nothing.
    QCoro::Task<Json> signin(QString email, QString password, QString deviceUid) const;
    QCoro::Task<Json> signup(QString name, QString email, QString password,
                             QString deviceUid) const;
    // The code is sent without surrounding white space.
    QCoro::Task<Json> loginByCode(QString code, QString deviceUid) const;
    QCoro::Task<Json> sendPasswordResetLink(QString email) const;
    // POST /api/logout: the backend ends the session of `refreshToken`. The service is taken
    // by value, so the call may outlive the caller's instance.
    static QCoro::Task<> revokeSession(AuthService service, QString refreshToken);

private:
    QCoro::Task<Json> postUnauthorised(QString path, Json body, QList<int> acceptedStatuses,
                                       QString failureMessage) const;
    QCoro::Task<std::optional<QString>> refreshedAccessToken() const;
    QCoro::Task<std::optional<QString>> refreshOrClear() const;

    AppEnvironment env_;
    HttpClient http_;
};

}  // namespace vesk
