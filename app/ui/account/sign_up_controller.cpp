#include "app/ui/account/sign_up_controller.h"

#include "app/providers/auth_provider.h"
#include "app/ui/account/account_form_rules.h"
#include "app/utils/detached_task.h"

namespace vesk {

namespace rules = account_form_rules;

void SignUpController::submit(const QString& name, const QString& email, const QString& password,
                              const QString& confirmation) {
    nameError_ = rules::nameError(name);
    emailError_ = rules::emailError(email);
    passwordError_ = rules::passwordError(password);
    confirmationError_ = rules::confirmationError(password, confirmation);
    const bool valid = nameError_.isEmpty() && emailError_.isEmpty() && passwordError_.isEmpty() &&
                       confirmationError_.isEmpty();
    if (!valid || auth_->isLoading()) {
        Q_EMIT changed();
        return;
    }
    errorText_.clear();
    Q_EMIT changed();
    detach(signUpSteps(this, email.trimmed(), name.trimmed(), password));
}

QCoro::Task<> SignUpController::signUpSteps(Self self, QString email, QString name,
                                            QString password) {
    const std::optional<QString> failure =
        co_await self->auth_->signup(std::move(email), std::move(name), std::move(password));
    if (!self)
        co_return;
    if (failure) {
        self->errorText_ = *failure;
        Q_EMIT self->changed();
        co_return;
    }
    Q_EMIT self->signedUp();
}

}  // namespace vesk
