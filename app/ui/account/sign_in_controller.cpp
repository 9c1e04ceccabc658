/*
 * Checks the sign-in forms and sends their requests through the base class, and runs the password
 * reset on its own path with its own busy flag. Both sign-in tabs share one request cycle, so
 * byCode_ records which tab's failure text the overridden showFailure() and clearFailure() work
 * on.
 */
#include "app/ui/account/sign_in_controller.h"

#include "app/providers/auth_provider.h"
#include "app/ui/account/account_form_rules.h"
#include "app/utils/detached_task.h"
#include "app/utils/print.h"

namespace vesk {

namespace rules = account_form_rules;

void SignInController::submitEmail(const QString& email, const QString& password, bool remember) {
    // Both fields are checked before deciding, so both messages can appear after one submit.
    emailError_ = rules::emailError(email);
    passwordError_ = rules::passwordError(password);
    if (!mayStartFrom(false, emailError_.isEmpty() && passwordError_.isEmpty()))
        return;
    send(auth_->attemptSignin(email.trimmed(), password, remember));
}

void SignInController::submitCode(const QString& code) {
    codeError_ = rules::codeError(code);
    if (!mayStartFrom(true, codeError_.isEmpty()))
        return;
    send(auth_->attemptLoginByCode(code.trimmed()));
}

QCoro::Task<> SignInController::succeeded() {
    Q_EMIT signedIn();
    co_return;
}

// Wraps mayStart() so that byCode_ names the right tab while it runs, and changes for good only if
// the request may start.
bool SignInController::mayStartFrom(bool byCode, bool formValid) {
    // The tab of a request still under way keeps its own answer.
    const bool running = byCode_;
    // Must be set first: mayStart() calls clearFailure(), which picks the text to clear by this
    // flag.
    byCode_ = byCode;
    if (mayStart(formValid))
        return true;
    // If a code sign-in is running and the e-mail form is refused, the flag returns to true and
    // the code tab still receives its failure.
    byCode_ = running;
    return false;
}

void SignInController::showFailure(const QString& text) {
    (byCode_ ? codeFailure_ : errorText_) = text;
    Q_EMIT changed();
}

void SignInController::clearFailure() {
    (byCode_ ? codeFailure_ : errorText_).clear();
}

void SignInController::beginReset() {
    resetEmailError_.clear();
    resetFailure_.clear();
    resetBusy_ = false;
    Q_EMIT changed();
}

void SignInController::sendResetLink(const QString& email) {
    if (resetBusy_)
        return;
    // Trimmed before the check, so the text that is checked is the text that is sent.
    const QString address = email.trimmed();
    resetEmailError_ = rules::emailError(address);
    if (!resetEmailError_.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    // Set before the coroutine starts, so a second press during the request returns at the top.
    resetBusy_ = true;
    resetFailure_.clear();
    Q_EMIT changed();
    detach(resetSteps(this, address));
}

// The address is taken by value, so the coroutine keeps its own copy after sendResetLink() has
// returned.
QCoro::Task<> SignInController::resetSteps(Self self, QString email) {
    const std::optional<FailureDescription> failure =
        co_await self->auth_->attemptPasswordReset(email);
    if (failure)
        debugPrint(QStringLiteral("Password reset request refused: ") + failure->technicalText);
    if (!self)
        co_return;
    self->resetBusy_ = false;
    if (failure)
        self->resetFailure_ = failure->words();
    Q_EMIT self->changed();
    // Comes after changed(), so the view already sees the dialog as no longer busy when it learns
    // of the success.
    if (!failure)
        Q_EMIT self->resetSent();
}

}  // namespace vesk
