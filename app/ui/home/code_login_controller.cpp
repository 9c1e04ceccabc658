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

// Failures the sign-in does not answer as text (a store that cannot be written) go to the
// top-level handler; the prompt then closes as after a sign-in.
AuthProvider::Attempt loginByCode(AuthProvider* auth, QString code) {
    try {
        co_return co_await auth->attemptLoginByCode(std::move(code));
    } catch (...) {
        reportZoneError(currentFailureText());
    }
    co_return std::nullopt;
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
    send(loginByCode(auth_, trimmed));
}

void CodeLoginController::later() {
    detach(dismiss(this, auth_));
}

void CodeLoginController::showFailure(const QString& text) {
    show(false, {}, text);
}

QCoro::Task<> CodeLoginController::succeeded() {
    const QPointer<CodeLoginController> self(this);
    co_await markShown(auth_);
    if (!self)
        co_return;
    Q_EMIT closeRequested();
    Q_EMIT loggedIn();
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
    Q_EMIT changed();
}

}  // namespace vesk
