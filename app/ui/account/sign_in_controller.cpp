#include "app/ui/account/sign_in_controller.h"

#include "app/providers/auth_provider.h"
#include "app/ui/account/account_form_rules.h"
#include "app/utils/detached_task.h"

namespace vesk {

namespace rules = account_form_rules;

void SignInController::submitEmail(const QString& email, const QString& password, bool remember) {
    emailError_ = rules::emailError(email);
    passwordError_ = rules::passwordError(password);
    if (!mayStart(emailError_.isEmpty() && passwordError_.isEmpty()))
        return;
    send(auth_->signin(email.trimmed(), password, remember));
}

void SignInController::submitCode(const QString& code) {
    codeError_ = rules::codeError(code);
    if (!mayStart(codeError_.isEmpty()))
        return;
    send(auth_->loginByCode(code.trimmed()));
}

QCoro::Task<> SignInController::succeeded() {
    Q_EMIT signedIn();
    co_return;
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
    const QString address = email.trimmed();
    resetEmailError_ = rules::emailError(address);
    if (!resetEmailError_.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    resetBusy_ = true;
    resetFailure_.clear();
    Q_EMIT changed();
    detach(resetSteps(this, address));
}

QCoro::Task<> SignInController::resetSteps(Self self, QString email) {
    const std::optional<QString> failure = co_await self->auth_->sendPasswordResetLink(email);
    if (!self)
        co_return;
    self->resetBusy_ = false;
    if (failure)
        self->resetFailure_ = *failure;
    Q_EMIT self->changed();
    if (!failure)
        Q_EMIT self->resetSent();
}

}  // namespace vesk
