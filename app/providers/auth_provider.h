#pragma once

#include <functional>
#include <optional>

#include <QtQml/qqmlregistration.h>
#include <qcoroqmltask.h>
#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <QVariant>

#include "app/model/user.h"
#include "app/services/app_environment.h"
#include "app/services/auth_service.h"
#include "app/services/failure_words.h"
#include "app/utils/json.h"
#include "app/utils/qml_singleton.h"

class QQmlEngine;

namespace vesk {

// Whether a user is signed in and who it is, for the whole run. Signs in (e-mail and password,
// one-time code), signs up, signs in again automatically, signs out, asks for a password-reset
// mail, and keeps the remember-me choice and the code-prompt flag in the preferences. Tokens and
// the account are stored through its own AuthService.
//
// The three sign-in operations and the reset request never fail: they answer none on success
// and the failure's text form otherwise.
class AuthProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariant user READ userValue NOTIFY changed)
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY changed)
    // Signed in with an administrator account: what admits to the administration console.
    Q_PROPERTY(bool isAdministrator READ isAdministrator NOTIFY changed)
    Q_PROPERTY(bool rememberMe READ rememberMe NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    // QML needs only whether the backend accepted a sign-in; the token stays on the C++ side.
    Q_PROPERTY(bool hasAccessToken READ hasAccessToken NOTIFY changed)
    // Why the backend ended the last session, in the user's words; "" until it does and again
    // after the next sign-in.
    Q_PROPERTY(QString sessionEndReason READ sessionEndReason NOTIFY changed)

public:
    // QML's access to the instance the composition made; QML never owns it.
    static AuthProvider* create(QQmlEngine*, QJSEngine*) { return qmlSingleton<AuthProvider>(); }

    explicit AuthProvider(AppEnvironment environment, QObject* parent = nullptr);

    const std::optional<User>& user() const { return user_; }
    QVariant userValue() const;
    bool isAuthenticated() const { return isAuthenticated_; }
    bool isAdministrator() const { return isAuthenticated_ && user_ && user_->isAdmin; }
    bool rememberMe() const { return rememberMe_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& accessToken() const { return accessToken_; }
    bool hasAccessToken() const { return accessToken_.has_value(); }
    QString sessionEndReason() const { return sessionEndReason_; }

    // Loads the remember-me choice and the stored session.
    QCoro::Task<> init();
    // Without "remember_me" the stored tokens are deleted: such a start begins signed out.
    QCoro::Task<> loadFromStorage();
    // Signed in afterwards. Needs "remember_me", unless this run signed in itself.
    QCoro::Task<bool> tryAutoLogin();
    QCoro::Task<std::optional<QString>> signin(QString email, QString password, bool remember);
    // Leaves the remember-me choice as it was.
    QCoro::Task<std::optional<QString>> signup(QString email, QString name, QString password);
    // Also sets "remember_me" and "code_prompt_shown".
    QCoro::Task<std::optional<QString>> loginByCode(QString code);
    // Device entries, the code-prompt flag and the chosen server stay. The backend is asked to
    // end the session as well; the sign-out never waits for that answer.
    QCoro::Task<> signout();
    QCoro::Task<std::optional<QString>> sendPasswordResetLink(QString email);

    // The same four for screens: a failure comes back sorted, so that they show it in words.
    using Attempt = QCoro::Task<std::optional<FailureDescription>>;
    Attempt attemptSignin(QString email, QString password, bool remember);
    Attempt attemptSignup(QString email, QString name, QString password);
    Attempt attemptLoginByCode(QString code);
    Attempt attemptPasswordReset(QString email);
    QCoro::Task<bool> shouldShowCodePrompt();
    QCoro::Task<> markCodePromptShown();
    // The account as read back from the backend after a purchase.
    QCoro::Task<> setUserFromApiData(User user);

    // The same for QML, each resolving as qmlResult says: a sign-in or reset request the
    // backend refused answers {"ok": false, "error": its text}; tryAutoLoginQml and
    // shouldShowCodePromptQml have a boolean value.
    Q_INVOKABLE QCoro::QmlTask tryAutoLoginQml();
    Q_INVOKABLE QCoro::QmlTask signinQml(const QString& email, const QString& password,
                                         bool remember);
    Q_INVOKABLE QCoro::QmlTask signupQml(const QString& email, const QString& name,
                                         const QString& password);
    Q_INVOKABLE QCoro::QmlTask loginByCodeQml(const QString& code);
    Q_INVOKABLE QCoro::QmlTask signoutQml();
    Q_INVOKABLE QCoro::QmlTask sendPasswordResetLinkQml(const QString& email);
    Q_INVOKABLE QCoro::QmlTask shouldShowCodePromptQml();
    Q_INVOKABLE QCoro::QmlTask markCodePromptShownQml();
    // `user`: a User value, as ApiProvider.pollSubscriptionQml gives it.
    Q_INVOKABLE QCoro::QmlTask setUserFromApiDataQml(const QVariant& user);

Q_SIGNALS:
    void changed();
    // The backend no longer accepts the signed-in session: the state is signed out already,
    // and `sessionEndReason` says why. Every screen of the account leaves.
    void sessionEnded();

private:
    using BackendSignIn = std::function<QCoro::Task<Json>(QString deviceUid)>;
    // What a kind of sign-in writes before the tokens.
    using ChoiceWrites = std::function<void()>;

    Attempt signInWith(BackendSignIn backendSignIn, ChoiceWrites choiceWrites);
    void setRememberMe(bool remember);
    // The members and preferences a sign-out resets; the store is the caller's.
    void forgetSession();
    void endRefusedSession(const SecureStore* store, FailureKind why);

    AppEnvironment env_;
    AuthService authService_;
    std::optional<User> user_;
    bool isAuthenticated_ = false;
    bool rememberMe_ = false;
    bool isLoading_ = false;
    std::optional<QString> accessToken_;
    // A sign-in of this run holds across the run even without "remember_me"; that choice only
    // decides whether it survives a restart.
    bool signedInThisRun_ = false;
    QString sessionEndReason_;
};

}  // namespace vesk
