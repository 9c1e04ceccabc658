#include "app/ui/home/code_login_controller.h"

#include "app/providers/auth_provider.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"

namespace vesk {
namespace {

// Marks the prompt as answered; a store that cannot be written goes to the top-level handler.
QCoro::Task<> markShown(AuthProvider* auth) {
    try {
        co_await auth->markCodePromptShown();
    } catch (...) {
        reportZoneError(currentFailureText());
    }
}

}  // namespace

void CodeLoginController::reset() {
    show(false, {}, {});
}

void CodeLoginController::submit(const QString& code) {
    // Enter in the field arrives here too: one sign-in at a time, like the disabled "OK".
    if (submitting_)
        return;
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) {
        show(false, QStringLiteral("pleaseEnterYourCode"), {});
        return;
    }
    show(true, {}, {});
    detach(signIn(this, auth_, trimmed));
}

void CodeLoginController::later() {
    detach(dismiss(this, auth_));
}

QCoro::Task<> CodeLoginController::signIn(QPointer<CodeLoginController> self, AuthProvider* auth,
                                          QString code) {
    std::optional<QString> failure;
    try {
        failure = co_await auth->loginByCode(code);
    } catch (...) {
        // Failures the sign-in does not answer as text (a store that cannot be written) go to
        // the top-level handler; the prompt then closes as after a sign-in.
        reportZoneError(currentFailureText());
    }
    if (!self)
        co_return;
    if (failure) {
        self->show(false, {}, *failure);
        co_return;
    }
    co_await markShown(auth);
    if (!self)
        co_return;
    Q_EMIT self->closeRequested();
    Q_EMIT self->loggedIn();
}

QCoro::Task<> CodeLoginController::dismiss(QPointer<CodeLoginController> self, AuthProvider* auth) {
    co_await markShown(auth);
    if (self)
        Q_EMIT self->closeRequested();
}

void CodeLoginController::show(bool submitting, QString errorEntry, QString errorText) {
    submitting_ = submitting;
    errorEntry_ = std::move(errorEntry);
    errorText_ = std::move(errorText);
    Q_EMIT stateChanged();
}

}  // namespace vesk
