/*
 * Holds the sign-in state that the interface shows and keeps it in step with the tokens and
 * account stored through authService_ and the flags in the preferences. The three kinds of sign-in
 * run through signInWith, which takes the backend call and the preference writes that differ
 * between them. The attempt methods answer with a described failure, the plain ones reduce it to
 * text through textOf, and the Qml ones wrap the result for QML. A session ends either by signout
 * or by a SessionEndNotice; both reset the members through forgetSession.
 */
#include "app/providers/auth_provider.h"

#include <QDateTime>

#include "app/model/json_fields.h"
#include "app/services/device_identity_service.h"
#include "app/services/preference_keys.h"
#include "app/services/preferences_store.h"
#include "app/services/secure_store.h"
#include "app/services/session_end.h"
#include "app/services/session_tokens.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"
#include "app/utils/qml_result.h"

namespace vesk {
AuthProvider::AuthProvider(AppEnvironment environment, QObject* parent)
    : QObject(parent), env_(environment), authService_(environment) {
    // The notice is one shared instance, so endRefusedSession has to sort out by store which calls
    // concern this object.
    connect(&SessionEndNotice::instance(), &SessionEndNotice::ended, this,
            &AuthProvider::endRefusedSession);
}

QVariant AuthProvider::userValue() const {
    // A variant holding nullptr reaches QML as null, whereas an empty QVariant would arrive as
    // undefined.
    return user_ ? QVariant::fromValue(*user_) : QVariant::fromValue(nullptr);
}

QCoro::Task<> AuthProvider::init() {
    co_await loadFromStorage();
}

QCoro::Task<> AuthProvider::loadFromStorage() {
    rememberMe_ = env_.preferences->getBool(preference_keys::rememberMe).value_or(false);
    if (rememberMe_) {
        try {
            accessToken_ = co_await authService_.validAccessToken();
            // The token alone decides this. An exception from either call ends in the signed-out
            // state below.
            isAuthenticated_ = accessToken_.has_value();
            user_ = co_await authService_.getUser();
        } catch (...) {
            isAuthenticated_ = false;
            user_.reset();
        }
    } else {
        co_await authService_.clearTokens();
    }
    Q_EMIT changed();
}

QCoro::Task<bool> AuthProvider::tryAutoLogin() {
    // Read from the preferences rather than from rememberMe_, so the answer does not depend on
    // loadFromStorage having run. After a sign-in without the remember choice, `remembered` is
    // false but signedInThisRun_ is true, and the stored token is still tried.
    const bool remembered = env_.preferences->getBool(preference_keys::rememberMe).value_or(false);
    if (!remembered && !signedInThisRun_) {
        isAuthenticated_ = false;
        Q_EMIT changed();
        co_return false;
    }

    const std::optional<QString> token = co_await authService_.validAccessToken();
    if (!token) {
        isAuthenticated_ = false;
        Q_EMIT changed();
        co_return false;
    }
    accessToken_ = token;
    isAuthenticated_ = true;

    // A fresh copy of the account is welcome but not needed: the stored one serves otherwise.
    try {
        const HttpResponse response = co_await authService_.authorizedGet();
        if (response.status == 200) {
            // Parsed into a local first, so an account that cannot be read leaves both user_ and
            // the stored copy as they were. A status other than 200 changes neither, and the
            // method still answers true.
            User fresh = User::fromJson(decodeJson(response));
            user_ = fresh;
            co_await authService_.setUser(std::move(fresh));
        }
    } catch (...) {
    }
    Q_EMIT changed();
    co_return true;
}

namespace {

QCoro::Task<std::optional<QString>> textOf(AuthProvider::Attempt attempt) {
    const std::optional<FailureDescription> failure = co_await std::move(attempt);
    if (failure)
        co_return failure->technicalText;
    co_return std::nullopt;
}

}  // namespace

QCoro::Task<std::optional<QString>> AuthProvider::signin(QString email, QString password,
                                                         bool remember) {
    return textOf(attemptSignin(std::move(email), std::move(password), remember));
}

QCoro::Task<std::optional<QString>> AuthProvider::signup(QString email, QString name,
                                                         QString password) {
    return textOf(attemptSignup(std::move(email), std::move(name), std::move(password)));
}

QCoro::Task<std::optional<QString>> AuthProvider::loginByCode(QString code) {
    return textOf(attemptLoginByCode(std::move(code)));
}

QCoro::Task<std::optional<QString>> AuthProvider::sendPasswordResetLink(QString email) {
    return textOf(attemptPasswordReset(std::move(email)));
}

AuthProvider::Attempt AuthProvider::attemptSignin(QString email, QString password, bool remember) {
    // The lambdas capture by value because signInWith calls them after it may have suspended, when
    // this method has returned and its parameters are gone.
    return signInWith(
        [this, email, password](QString deviceUid) {
            return authService_.signin(email, password, deviceUid);
        },
        [this, remember] { setRememberMe(remember); });
}

AuthProvider::Attempt AuthProvider::attemptSignup(QString email, QString name, QString password) {
    // AuthService::signup takes the name before the e-mail, the reverse of the order here; both
    // are QString, so the compiler would not notice a swap. The second lambda does nothing but
    // must be there, since signInWith calls it unconditionally and an empty std::function would
    // throw.
    return signInWith(
        [this, email, name, password](QString deviceUid) {
            return authService_.signup(name, email, password, deviceUid);
        },
        [] {});
}

AuthProvider::Attempt AuthProvider::attemptLoginByCode(QString code) {
    return signInWith(
        [this, code](QString deviceUid) { return authService_.loginByCode(code, deviceUid); },
        [this] {
            // Runs only after the backend call has returned, so a code that makes that call throw
            // changes neither preference.
            setRememberMe(true);
            env_.preferences->setBool(preference_keys::codePromptShown, true);
        });
}

// Runs the steps shared by each kind of sign-in: device id, backend call, preference writes,
// tokens, account, then the members. An exception at any step skips the rest and becomes the
// returned failure. Steps already done are not rolled back.
AuthProvider::Attempt AuthProvider::signInWith(BackendSignIn backendSignIn,
                                               ChoiceWrites choiceWrites) {
    isLoading_ = true;
    Q_EMIT changed();

    std::optional<FailureDescription> failure;
    try {
        const QString deviceUid = co_await DeviceIdentityService(env_).getOrCreateDeviceUid();
        const Json answer = co_await backendSignIn(deviceUid);
        const JsonFields fields(answer, "token response");
        // Without "expiresInMinutes" in the answer the default lifetime counts from now.
        const QDateTime expiresAt =
            expiryAfterMinutes(fields.optionalInteger("expiresInMinutes")
                                   .value_or(SessionTokens::defaultLifetimeMinutes));

        choiceWrites();

        // Written in this order on purpose: a malformed account in the answer fails the
        // sign-in with the tokens already stored.
        const QString accessToken = fields.requiredString("accessToken");
        const QString refreshToken = fields.requiredString("refreshToken");
        co_await authService_.setTokens(accessToken, expiresAt, refreshToken);

        User account = User::fromJson(fields.requiredObject("user"));
        user_ = account;
        co_await authService_.setUser(account);
        // forgetSession removes this entry again, so it lasts only as long as the session.
        env_.preferences->setString(preference_keys::userXrayClientUuid, account.uuid);

        // Set only after the tokens and the account are stored, so a failed write never turns
        // isAuthenticated_ on.
        accessToken_ = accessToken;
        isAuthenticated_ = true;
        signedInThisRun_ = true;
        sessionEndReason_.clear();
    } catch (...) {
        // Takes no argument and describes the exception being handled, so it has to be called
        // inside the catch block.
        failure = describeCurrentFailure();
    }
    // Reached on success and failure alike, which keeps isLoading_ from staying set after a failed
    // attempt.
    isLoading_ = false;
    Q_EMIT changed();
    co_return failure;
}

void AuthProvider::setRememberMe(bool remember) {
    env_.preferences->setBool(preference_keys::rememberMe, remember);
    rememberMe_ = remember;
}

QCoro::Task<> AuthProvider::signout() {
    std::optional<QString> refreshToken;
    try {
        // Has to be read before clearTokens, as the token is needed afterwards for the backend
        // request.
        refreshToken = co_await authService_.getRefreshToken();
    } catch (...) {
        // A store that cannot be read has no session to end at the backend either.
    }
    co_await authService_.clearTokens();
    forgetSession();
    Q_EMIT changed();
    // The backend ends the session too, so the token is worthless should it leak; the local
    // sign-out has happened already and never waits for it. A failure only reaches the log.
    if (refreshToken && !refreshToken->isEmpty())
        detach(AuthService::revokeSession(authService_, *refreshToken));
}

// Emits nothing itself: the callers emit changed() once they have finished their own part. With
// the remember choice off, the next loadFromStorage clears the tokens instead of restoring a
// session.
void AuthProvider::forgetSession() {
    accessToken_.reset();
    isAuthenticated_ = false;
    user_.reset();
    signedInThisRun_ = false;
    setRememberMe(false);
    env_.preferences->remove(preference_keys::userXrayClientUuid);
}

// The store pointer tells whether the refused call used this object's session. When several calls
// are refused together, the first clears isAuthenticated_ and the rest return early, so
// sessionEnded() goes out once.
void AuthProvider::endRefusedSession(const SecureStore* store, FailureKind why) {
    // A guest's calls are refused too; only a session this object shows can end.
    if (store != env_.secureStore || !isAuthenticated_)
        return;
    forgetSession();
    // Only the kind is filled in, so the words come from it alone.
    sessionEndReason_ = FailureDescription{why, {}, {}, {}}.words();
    // Emitted before sessionEnded(), after the members are reset, so handlers of either signal
    // already read the signed-out state.
    Q_EMIT changed();
    Q_EMIT sessionEnded();
}

AuthProvider::Attempt AuthProvider::attemptPasswordReset(QString email) {
    try {
        // Surrounding spaces are dropped here, while attemptSignin passes the e-mail on as given.
        co_await authService_.sendPasswordResetLink(email.trimmed());
    } catch (...) {
        co_return describeCurrentFailure();
    }
    co_return std::nullopt;
}

QCoro::Task<bool> AuthProvider::shouldShowCodePrompt() {
    if (env_.preferences->getBool(preference_keys::codePromptShown).value_or(false))
        co_return false;
    co_return !isAuthenticated_;
}

QCoro::Task<> AuthProvider::markCodePromptShown() {
    env_.preferences->setBool(preference_keys::codePromptShown, true);
    // Nothing is awaited; the co_return is what makes this a coroutine.
    co_return;
}

QCoro::Task<> AuthProvider::setUserFromApiData(User user) {
    // The member changes before the store is written. If that write throws, the new account stays
    // in user_, but the flags below and the signal are not reached.
    user_ = user;
    co_await authService_.setUser(std::move(user));
    isAuthenticated_ = true;
    signedInThisRun_ = true;
    Q_EMIT changed();
}

QCoro::QmlTask AuthProvider::tryAutoLoginQml() {
    return qmlResult(tryAutoLogin());
}

QCoro::QmlTask AuthProvider::signinQml(const QString& email, const QString& password,
                                       bool remember) {
    return qmlResult(signin(email, password, remember));
}

QCoro::QmlTask AuthProvider::signupQml(const QString& email, const QString& name,
                                       const QString& password) {
    return qmlResult(signup(email, name, password));
}

QCoro::QmlTask AuthProvider::loginByCodeQml(const QString& code) {
    return qmlResult(loginByCode(code));
}

QCoro::QmlTask AuthProvider::signoutQml() {
    return qmlResult(signout());
}

QCoro::QmlTask AuthProvider::sendPasswordResetLinkQml(const QString& email) {
    return qmlResult(sendPasswordResetLink(email));
}

QCoro::QmlTask AuthProvider::shouldShowCodePromptQml() {
    return qmlResult(shouldShowCodePrompt());
}

QCoro::QmlTask AuthProvider::markCodePromptShownQml() {
    return qmlResult(markCodePromptShown());
}

QCoro::QmlTask AuthProvider::setUserFromApiDataQml(const QVariant& user) {
    // The lambda captures nothing and takes its inputs as parameters: a coroutine copies
    // parameters into its frame, while captures would die with the temporary lambda at the first
    // suspension. Throwing inside it puts the failure into the task, where qmlResult can report
    // it.
    return qmlResult([](AuthProvider* self, QVariant value) -> QCoro::Task<QVariant> {
        if (!value.canConvert<User>())
            throw Failure(QStringLiteral("setUserFromApiData needs a user"));
        co_await self->setUserFromApiData(value.value<User>());
        co_return QVariant();
    }(this, user));
}

}  // namespace vesk
