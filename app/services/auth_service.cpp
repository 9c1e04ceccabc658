/*
 * Keeps the sign-in entries in the secure store and makes the backend calls that start, renew, use
 * and end a sign-in. Callers that need a bearer token go through validAccessToken(), which answers
 * the stored one or falls back to refreshedAccessToken(), refreshOrClear() and refreshTokens() in
 * turn. That path stores a new token set, leaves the store alone when the network failed, or
 * clears it. Calls without a bearer token share postUnauthorised(), which turns an unaccepted
 * status into a BackendRefusal. Instances share the store and the map of running refreshes, keyed
 * by the store's address.
 */
#include "app/services/auth_service.h"

#include <map>

#include <qcorofuture.h>
#include <QFuture>
#include <QPromise>

#include "app/model/json_fields.h"
#include "app/services/secure_store.h"
#include "app/services/service_failures.h"
#include "app/services/session_end.h"
#include "app/services/session_tokens.h"

namespace vesk {
namespace {

// clearTokens() removes these four entries together, so an entry added for the signed-in account
// has to join its list or it outlives the sign-out.
const QString accessTokenKey = QStringLiteral("access_token");
const QString refreshTokenKey = QStringLiteral("refresh_token");
const QString expiresAtKey = QStringLiteral("expires_at");
const QString userKey = QStringLiteral("user");

// The refresh running for each store, joined by every caller that finds the token stale
// meanwhile. Only the GUI thread touches it.
std::map<const SecureStore*, QFuture<std::optional<QString>>>& refreshesInFlight() {
    static std::map<const SecureStore*, QFuture<std::optional<QString>>> running;
    return running;
}

}  // namespace

// http_ is built from env_ and not from the parameter, which has been moved from by then; this
// relies on env_ being declared before http_.
AuthService::AuthService(AppEnvironment environment)
    : env_(std::move(environment)), http_(env_.network, env_.apiBaseUrl) {}

QCoro::Task<> AuthService::setTokens(QString accessToken, QDateTime expiresAt,
                                     QString refreshToken) const {
    env_.secureStore->write(accessTokenKey, accessToken);
    env_.secureStore->write(refreshTokenKey, refreshToken);
    env_.secureStore->write(expiresAtKey, formatExpiry(expiresAt));
    co_return;
}

QCoro::Task<> AuthService::clearTokens() const {
    for (const QString& key : {accessTokenKey, refreshTokenKey, expiresAtKey, userKey})
        env_.secureStore->remove(key);
    co_return;
}

QCoro::Task<> AuthService::endRefusedSession(FailureKind why) const {
    co_await clearTokens();
    // The store is cleared first, so that a listener called directly by this signal already finds
    // no tokens in it.
    Q_EMIT SessionEndNotice::instance().ended(env_.secureStore, why);
}

QCoro::Task<std::optional<QString>> AuthService::getAccessToken() const {
    co_return env_.secureStore->read(accessTokenKey);
}

QCoro::Task<std::optional<QString>> AuthService::getRefreshToken() const {
    co_return env_.secureStore->read(refreshTokenKey);
}

QCoro::Task<std::optional<QDateTime>> AuthService::getExpiration() const {
    const std::optional<QString> text = env_.secureStore->read(expiresAtKey);
    if (!text)
        co_return std::nullopt;
    co_return parseExpiry(*text);
}

QCoro::Task<> AuthService::setUser(User user) const {
    env_.secureStore->write(userKey, QString::fromStdString(user.toJson().dump()));
    co_return;
}

QCoro::Task<std::optional<User>> AuthService::getUser() const {
    const std::optional<QString> text = env_.secureStore->read(userKey);
    if (!text)
        co_return std::nullopt;
    co_return User::fromJson(parseBoundedJson(text->toStdString()));
}

QCoro::Task<std::optional<QString>> AuthService::validAccessToken() const {
    const std::optional<QString> token = co_await getAccessToken();
    const std::optional<QDateTime> expiresAt = co_await getExpiration();
    // A token without a stored expiry counts as stale. With an expiry of 12:00:00 and the margin
    // of 20 seconds, the stored token is answered until just before 11:59:40; from that moment on
    // a refresh is tried.
    if (token && expiresAt &&
        QDateTime::currentDateTime() < expiresAt->addSecs(-validityMarginSeconds)) {
        co_return token;
    }
    co_return co_await refreshedAccessToken();
}

QCoro::Task<std::optional<QString>> AuthService::refreshedAccessToken() const {
    auto& running = refreshesInFlight();
    const SecureStore* store = env_.secureStore;
    if (const auto joined = running.find(store); joined != running.end()) {
        // The future is copied out of the map because the running refresh erases the entry before
        // it finishes, which would leave a reference dangling during the wait.
        QFuture<std::optional<QString>> outcome = joined->second;
        co_return co_await outcome;
    }

    QPromise<std::optional<QString>> promise;
    // The entry has to be in place before refreshOrClear() is awaited: that call can suspend, and
    // another caller could then start a second refresh with the same refresh token.
    running.emplace(store, promise.future());
    promise.start();
    try {
        promise.addResult(co_await refreshOrClear());
    } catch (...) {
        promise.setException(std::current_exception());
    }
    // Erased before finish(), which may wake those that joined: one that asks again at once must
    // start a new refresh and not find this completed one.
    running.erase(store);
    // Needed after an exception too, or the callers waiting on the future would never resume.
    promise.finish();
    // Rethrows a store failure to this caller as to those that joined.
    co_return co_await promise.future();
}

QCoro::Task<std::optional<QString>> AuthService::refreshOrClear() const {
    // Set in the handler and acted upon after it, because C++ allows no co_await inside a catch
    // block.
    std::optional<FailureKind> refused;
    try {
        const SessionTokens tokens = SessionTokens::fromAnswer(co_await refreshTokens());
        // Stored inside the try block: a failure to write the new tokens is caught below and leads
        // to clearing the store instead of leaving a partly written set.
        co_await setTokens(tokens.accessToken, tokens.expiresAt, tokens.refreshToken);
        co_return tokens.accessToken;
    } catch (const NetworkError&) {
        // No answer: the backend may take the refresh token once it is back.
        co_return std::nullopt;
    } catch (const BackendRefusal& refusal) {
        refused = saysAccountDisabled(refusal.status(), refusal.backendMessage())
                      ? FailureKind::AccountDisabled
                      : FailureKind::SessionEnded;
    } catch (...) {
        // Any other refresh problem signs the client out; the caller goes on without a token.
    }
    // Only a refusal is announced. A missing refresh token, for example, makes refreshTokens()
    // throw a plain Failure, which leaves refused empty, and the store is cleared without a
    // notice. A store failure while clearing leaves this method and reaches the callers through
    // the promise.
    if (refused)
        co_await endRefusedSession(*refused);
    else
        co_await clearTokens();
    co_return std::nullopt;
}

QCoro::Task<Json> AuthService::refreshTokens() const {
    const std::optional<QString> refreshToken = co_await getRefreshToken();
    if (!refreshToken || refreshToken->isEmpty())
        throw Failure(QStringLiteral("No refresh token stored"));
    // Built outside the co_await: GCC 12 rejects initializer lists held across a suspension.
    Json body{{"refresh_token", refreshToken->toStdString()}};
    const QList<int> accepted{200};
    co_return co_await postUnauthorised(QStringLiteral("/api/refresh"), std::move(body), accepted,
                                        QStringLiteral("Refresh failed"));
}

HttpHeaders AuthService::_basicHeaders() {
    return {{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
            {QStringLiteral("Accept"), QStringLiteral("application/json")}};
}

QCoro::Task<HttpHeaders> AuthService::headers() const {
    HttpHeaders headers = _basicHeaders();
    if (const std::optional<QString> token = co_await validAccessToken()) {
        const QString bearer = QStringLiteral("Bearer ") + *token;
        headers.insert(QStringLiteral("Authorization"), bearer);
        headers.insert(QStringLiteral("X-Authorization"), bearer);
    }
    co_return headers;
}

QCoro::Task<HttpResponse> AuthService::authorizedGet() const {
    const std::optional<QString> token = co_await validAccessToken();
    if (!token)
        throw NotSignedIn(QStringLiteral("Not authenticated"));
    HttpHeaders headers = _basicHeaders();
    headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
    headers.insert(QStringLiteral("X-Authorization"), QStringLiteral("Bearer ") + *token);
    const HttpResponse response = co_await http_.send(
        QByteArrayLiteral("GET"), QStringLiteral("/api/me"), std::move(headers));
    // The session is ended before the answer is returned, so the caller that gets the 401 already
    // finds the tokens removed. The response itself is passed on unchanged.
    if (response.status == 401)
        co_await endRefusedSession(FailureKind::SessionEnded);
    else if (saysAccountDisabled(response))
        co_await endRefusedSession(FailureKind::AccountDisabled);
    co_return response;
}

QCoro::Task<Json> AuthService::signin(QString email, QString password, QString deviceUid) const {
    return postUnauthorised(QStringLiteral("/api/login"),
                            Json{{"email", email.toStdString()},
                                 {"password", password.toStdString()},
                                 {"device_uid", deviceUid.toStdString()}},
                            {200}, QStringLiteral("Login failed"));
}

QCoro::Task<Json> AuthService::signup(QString name, QString email, QString password,
                                      QString deviceUid) const {
    return postUnauthorised(QStringLiteral("/api/signup"),
                            Json{{"name", name.toStdString()},
                                 {"email", email.toStdString()},
                                 {"password", password.toStdString()},
                                 {"device_uid", deviceUid.toStdString()}},
                            {200, 201}, QStringLiteral("Signup failed"));
}

QCoro::Task<Json> AuthService::loginByCode(QString code, QString deviceUid) const {
    return postUnauthorised(
        QStringLiteral("/api/login_by_code"),
        Json{{"code", code.trimmed().toStdString()}, {"device_uid", deviceUid.toStdString()}},
        {200}, QStringLiteral("Login by code failed"));
}

QCoro::Task<Json> AuthService::sendPasswordResetLink(QString email) const {
    return postUnauthorised(QStringLiteral("/api/password/email"),
                            Json{{"email", email.toStdString()}}, {200},
                            QStringLiteral("Failed to send reset link"));
}

// The token is a parameter and the store is neither read nor changed, so this works after
// clearTokens() has run. The decoded answer is dropped; a refusal is raised to whoever awaits the
// task.
QCoro::Task<> AuthService::revokeSession(AuthService service, QString refreshToken) {
    Json body{{"refresh_token", refreshToken.toStdString()}};
    const QList<int> accepted{200};
    co_await service.postUnauthorised(QStringLiteral("/api/logout"), std::move(body), accepted,
                                      QStringLiteral("Sign-out failed"));
}

QCoro::Task<Json> AuthService::postUnauthorised(QString path, Json body,
                                                QList<int> acceptedStatuses,
                                                QString failureMessage) const {
    // Only a refresh is refused for a session; the others are refused for what was typed.
    const bool signIn = path != QLatin1String("/api/refresh");
    // path is moved from here, so signIn has to be worked out before this call.
    const HttpResponse response = co_await http_.send(QByteArrayLiteral("POST"), std::move(path),
                                                      _basicHeaders(), std::move(body));
    // The body is decoded before the status is looked at: a text that is not JSON fails with
    // the decoder's error whatever the status.
    Json answer = decodeJson(response);
    if (acceptedStatuses.contains(response.status))
        co_return answer;
    // The backend's own message is preferred to failureMessage. A 422 with {"message": "Invalid
    // code."} throws a refusal carrying that message; a null or absent message, or an answer that
    // is an array, throws one with failureMessage.
    if (answer.is_object()) {
        const auto message = answer.find("message");
        if (message != answer.end() && !message->is_null())
            throw BackendRefusal(jsonTextForm(*message), response, signIn);
    }
    throw BackendRefusal(failureMessage, response, signIn);
}

}  // namespace vesk
