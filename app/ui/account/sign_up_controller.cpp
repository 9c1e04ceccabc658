/*
 * Checks the four sign-up fields on submit, keeps one message per field, and starts the sign-up
 * only when all four are empty and the base class's mayStart agrees.
 */
#include "app/ui/account/sign_up_controller.h"

#include "app/providers/auth_provider.h"
#include "app/ui/account/account_form_rules.h"

namespace vesk {

namespace rules = account_form_rules;

void SignUpController::submit(const QString& name, const QString& email, const QString& password,
                              const QString& confirmation) {
    // Every check runs before the verdict, so one submit refreshes all four messages and clears
    // those of fields corrected since.
    nameError_ = rules::nameError(name);
    emailError_ = rules::emailError(email);
    passwordError_ = rules::passwordError(password);
    confirmationError_ = rules::confirmationError(password, confirmation);
    const bool valid = nameError_.isEmpty() && emailError_.isEmpty() && passwordError_.isEmpty() &&
                       confirmationError_.isEmpty();
    if (!mayStart(valid))
        return;
    send(auth_->attemptSignup(email.trimmed(), name.trimmed(), password));
}

QCoro::Task<> SignUpController::succeeded() {
    Q_EMIT signedUp();
    co_return;
}

}  // namespace vesk
