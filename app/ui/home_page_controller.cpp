/*
 * Runs the home page's start-up and sign-out as detached coroutines. Each gets the providers as
 * plain pointers and the page as a QPointer, so it can go on after the page is destroyed, and it
 * tests that pointer after waiting, before it touches the page. Start-up settles the user first,
 * then for a guest the code prompt, and startUpFinished last.
 */
#include "app/ui/home_page_controller.h"

#include "app/providers/auth_provider.h"
#include "app/providers/vpn_provider.h"
#include "app/services/app_initializer.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"

namespace vesk {

// The user starts as an explicit nullptr because QML sees that as null, while an empty QVariant
// would arrive as undefined.
HomePageController::HomePageController(QObject* parent)
    : QObject(parent), user_(QVariant::fromValue(nullptr)) {}

void HomePageController::prepare() {
    detach(runStartUp(this, auth_, vpn_, deviceUsage_));
}

void HomePageController::takeSignedInUser() {
    setUser(auth_->userValue());
}

void HomePageController::signOut() {
    detach(endSession(this, auth_, vpn_));
}

QCoro::Task<> HomePageController::runStartUp(QPointer<HomePageController> self, AuthProvider* auth,
                                             VpnProvider* vpn, DeviceUsageProvider* deviceUsage) {
    std::optional<User> user;
    try {
        user = co_await AppInitializer::prepareHomePage(auth, vpn, deviceUsage);
    } catch (...) {
        reportZoneError(currentFailureText());
        if (self)
            self->finishStartUp();
        co_return;
    }
    if (!self)
        co_return;
    self->setUser(user ? QVariant::fromValue(*user) : QVariant::fromValue(nullptr));
    if (auth->isAuthenticated()) {
        self->finishStartUp();
        co_return;
    }

    // Stays false when the question below fails: the guest gets no prompt, but the start-up work
    // still finishes.
    bool wanted = false;
    try {
        wanted = co_await auth->shouldShowCodePrompt();
    } catch (...) {
        reportZoneError(currentFailureText());
    }
    if (!self)
        co_return;
    // Sent before finishStartUp(), so the prompt has already been asked for when startUpFinished
    // turns true.
    if (wanted)
        Q_EMIT self->codePromptWanted();
    self->finishStartUp();
}

QCoro::Task<> HomePageController::endSession(QPointer<HomePageController> self, AuthProvider* auth,
                                             VpnProvider* vpn) {
    try {
        // A failed stop is shown on the page; the sign-out goes on.
        if (vpn && vpn->blocked())
            co_await vpn->stopVpn();
    } catch (...) {
        reportZoneError(currentFailureText());
    }
    try {
        co_await auth->signout();
    } catch (...) {
        reportZoneError(currentFailureText());
    }
    if (self)
        Q_EMIT self->signedOut();
}

void HomePageController::setUser(QVariant user) {
    user_ = std::move(user);
    Q_EMIT userChanged();
}

void HomePageController::finishStartUp() {
    startUpFinished_ = true;
    Q_EMIT startUpFinishedChanged();
}

}  // namespace vesk
