#include "routes/auth_routes.h"

#include "http/http_error.h"
#include "model/account_throttle.h"
#include "model/user_json.h"
#include "model/user_repository.h"
#include "routes/device_claim.h"
#include "security/password_hasher.h"
#include "storage/db_error.h"
#include "storage/write_transaction.h"
#include "util/log.h"
#include "util/text.h"

namespace vesk::backend {

namespace {

constexpr std::size_t kMaxPasswordLength = 1024;
constexpr std::size_t kMinPasswordLength = 8;

std::optional<std::string> deviceUidOf(const JsonBody& body) {
    auto uid = body.optionalString("device_uid");
    if (uid) {
        *uid = trim(*uid);
    }
    return uid && !uid->empty() ? uid : std::nullopt;
}

void refuseDisabled(const UserRecord& user) {
    if (!user.active) {
        throw HttpError(403, "This account has been disabled.");
    }
}

// Opens a session for the account, ties the device to it, and answers the tokens with the
// account.
void answerWithTokens(RequestContext& context, const UserRecord& user,
                      const std::optional<std::string>& deviceUid, int status) {
    const auto tokens = inWriteTransaction(context.db, WriteIsolation::ReadCommitted, [&] {
        const auto tokens = context.sessions().open(user.id);
        // A device another account owns stays with it; the sign-in itself goes ahead.
        if (deviceUid) {
            DeviceClaim(context.db).claim(*deviceUid, std::nullopt, user.id);
        }
        return tokens;
    });
    context.json(status, Json{{"accessToken", tokens.accessToken},
                              {"refreshToken", tokens.refreshToken},
                              {"expiresInMinutes", tokens.expiresInMinutes},
                              {"token_type", "Bearer"},
                              {"user", UserJson::account(context.db, user)}});
}

HttpError tooMany(const std::string& what, std::chrono::seconds wait) {
    return HttpError(
        429,
        "Too many " + what + ". Please try again in " + std::to_string(wait.count()) + " seconds.",
        wait);
}

// Guessing passwords or codes at the server's speed is cut down to a few tries a minute, per
// client address and, for passwords, per account. An attempt counts only when both allow it.
void throttleSignIn(RequestContext& context, const std::optional<std::string>& account) {
    auto& perAddress = context.throttles.signInsPerAddress;
    const auto address = context.clientAddress();
    auto wait = perAddress.wait(address);
    if (!wait && account) {
        wait = AccountThrottle(context.db, context.throttles.signInsPerAccount).take(*account);
    }
    if (!wait) {
        wait = perAddress.take(address);
    }
    if (wait) {
        throw tooMany("sign-in attempts", *wait);
    }
}

void throttleByAddress(RequestContext& context, AddressThrottle& throttle,
                       const std::string& what) {
    if (const auto wait = throttle.take(context.clientAddress())) {
        throw tooMany(what, *wait);
    }
}

}  // namespace

void AuthRoutes::install(ApiServer& server) {
    server.post("/api/login", Access::Anyone, login);
    server.post("/api/signup", Access::Anyone, signup);
    server.post("/api/login_by_code", Access::Anyone, loginByCode);
    server.post("/api/password/email", Access::Anyone, requestPasswordReset);
    server.post("/api/refresh", Access::Anyone, refresh);
    server.post("/api/logout", Access::Anyone, logout);
}

void AuthRoutes::login(RequestContext& context) {
    const auto body = context.body();
    const auto email = trim(body.requiredString("email"));
    const auto password = body.requiredString("password", kMaxPasswordLength);
    const auto deviceUid = deviceUidOf(body);
    throttleSignIn(context, email);

    const auto user = UserRepository(context.db).findByEmail(email);
    if (!user || !user->passwordHash) {
        PasswordHasher::verifyAgainstNothing(password);
        throw HttpError(401, "Invalid email or password.");
    }
    if (!PasswordHasher::verify(*user->passwordHash, password)) {
        throw HttpError(401, "Invalid email or password.");
    }
    refuseDisabled(*user);
    answerWithTokens(context, *user, deviceUid, 200);
}

void AuthRoutes::signup(RequestContext& context) {
    const auto body = context.body();
    const auto name = trim(body.requiredString("name"));
    const auto email = trim(body.requiredString("email"));
    const auto password = body.requiredString("password", kMaxPasswordLength);
    const auto deviceUid = deviceUidOf(body);
    if (!looksLikeEmail(email)) {
        throw HttpError::invalid("The email field must be a valid email address.");
    }
    if (password.size() < kMinPasswordLength) {
        throw HttpError::invalid("The password field must be at least 8 characters.");
    }
    throttleByAddress(context, context.throttles.signUpsPerAddress, "sign-up attempts");
    UserRepository users(context.db);
    if (users.findByEmail(email)) {
        throw HttpError::invalid("The email has already been taken.");
    }
    // Hashing is slow: done before the write lock is taken.
    NewUser fresh;
    fresh.name = name;
    fresh.email = email;
    fresh.passwordHash = PasswordHasher::hash(password);
    fresh.subscription.subscription = "free";

    std::optional<UserRecord> created;
    {
        // The unique address decides a race between two sign-ups.
        inWriteTransaction(context.db, WriteIsolation::ReadCommitted, [&] {
            try {
                created = users.find(users.insert(fresh));
            } catch (const DbError& error) {
                if (error.kind() == DbError::Kind::Constraint) {
                    throw HttpError::invalid("The email has already been taken.");
                }
                throw;
            }
        });
    }
    answerWithTokens(context, *created, deviceUid, 201);
}

void AuthRoutes::loginByCode(RequestContext& context) {
    const auto body = context.body();
    const auto code = trim(body.requiredString("code", 64));
    const auto deviceUid = deviceUidOf(body);
    throttleSignIn(context, std::nullopt);
    const auto user = UserRepository(context.db).findByCode(code);
    if (!user) {
        throw HttpError(401, "Invalid code.");
    }
    refuseDisabled(*user);
    answerWithTokens(context, *user, deviceUid, 200);
}

void AuthRoutes::requestPasswordReset(RequestContext& context) {
    const auto body = context.body();
    const auto email = trim(body.requiredString("email"));
    if (!looksLikeEmail(email)) {
        throw HttpError::invalid("The email field must be a valid email address.");
    }
    throttleByAddress(context, context.throttles.resetsPerAddress, "password reset requests");
    // The answer is the same whether or not the address has an account, so it cannot be used
    // to find out who is a customer. There is no mail transport here: the request is only
    // noted, by account number.
    if (const auto user = UserRepository(context.db).findByEmail(email)) {
        logLine("password reset requested for account " + std::to_string(user->id) +
                " (no mail transport configured)");
    }
    context.json(200, Json{{"message",
                            "If an account exists for this address, a reset link has been sent."}});
}

// The refresh token is the proof: whoever holds it could use it, so may also end it. The answer
// is the same whether or not it named a session, so a sign-out can be repeated safely.
void AuthRoutes::logout(RequestContext& context) {
    const auto body = context.body();
    const auto refreshToken = body.requiredString("refresh_token", 256);
    const bool everywhere = body.optionalBoolean("all_sessions").value_or(false);
    inWriteTransaction(context.db,
                       [&] { return context.sessions().revoke(refreshToken, everywhere); });
    context.json(200, Json{{"message", "Signed out."}});
}

void AuthRoutes::refresh(RequestContext& context) {
    const auto body = context.body();
    const auto refreshToken = body.requiredString("refresh_token", 256);
    const auto tokens = inWriteTransaction(context.db, WriteIsolation::ReadCommitted, [&] {
        const auto tokens = context.sessions().rotate(refreshToken);
        if (!tokens) {
            throw HttpError(401, "The refresh token is invalid or has expired.");
        }
        return tokens;
    });
    context.json(200, Json{{"accessToken", tokens->accessToken},
                           {"refreshToken", tokens->refreshToken},
                           {"expiresInMinutes", tokens->expiresInMinutes},
                           {"token_type", "Bearer"}});
}

}  // namespace vesk::backend
