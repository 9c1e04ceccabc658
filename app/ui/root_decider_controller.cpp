/*
 * Loads the session in a detached coroutine that holds the controller only through a QPointer,
 * since the view may be destroyed during the wait.
 */
#include "app/ui/root_decider_controller.h"

#include "app/services/app_initializer.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"

namespace vesk {

void RootDeciderController::loadSession() {
    detach(load(this, auth_));
}

QCoro::Task<> RootDeciderController::load(QPointer<RootDeciderController> self,
                                          AuthProvider* auth) {
    try {
        co_await AppInitializer::loadSession(auth);
    } catch (...) {
        reportZoneError(currentFailureText());
        co_return;
    }
    // Tested after the wait, before ready_ is written.
    if (!self)
        co_return;
    self->ready_ = true;
    Q_EMIT self->readyChanged();
}

}  // namespace vesk
