/*
 * Runs the request cycle shared by the account forms. A subclass calls mayStart() with the result
 * of its field checks and, on true, passes its request to send(). The answer then ends in
 * showFailure() or succeeded(), both of which a subclass can shape.
 */
#include "app/ui/account/auth_form_controller.h"

#include "app/providers/auth_provider.h"
#include "app/utils/detached_task.h"
#include "app/utils/print.h"

namespace vesk {

bool AuthFormController::mayStart(bool formValid) {
    // An invalid form is refused before the account state is asked.
    if (!formValid || auth_->isLoading()) {
        Q_EMIT changed();
        return false;
    }
    clearFailure();
    Q_EMIT changed();
    return true;
}

void AuthFormController::send(QCoro::Task<std::optional<FailureDescription>> request) {
    detach(awaitAnswer(this, std::move(request)));
}

void AuthFormController::showFailure(const QString& text) {
    errorText_ = text;
    Q_EMIT changed();
}

QCoro::Task<> AuthFormController::awaitAnswer(
    QPointer<AuthFormController> self, QCoro::Task<std::optional<FailureDescription>> request) {
    const std::optional<FailureDescription> failure = co_await std::move(request);
    // Logged before the form is tested, so a refusal is recorded even if the user has left the
    // page.
    if (failure)
        debugPrint(QStringLiteral("Sign-in request refused: ") + failure->technicalText);
    if (!self)
        co_return;
    if (failure) {
        self->showFailure(failure->words());
        co_return;
    }
    co_await self->succeeded();
}

}  // namespace vesk
