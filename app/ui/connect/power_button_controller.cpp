#include "app/ui/connect/power_button_controller.h"

#include "app/model/record_values.h"
#include "app/providers/api_provider.h"
#include "app/providers/vpn_provider.h"
#include "app/ui/connect/access_status.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"

namespace vesk {

void PowerButtonController::tap() {
    if (!vpn_->selectedServer()) {
        Q_EMIT noServerSelected();
        return;
    }
    if (vpn_->busy()) {
        Q_EMIT tappedWhileBusy();
        return;
    }
    if (vpn_->state() == VpnViewState::connected || vpn_->engineRunning()) {
        // A failing stop leaves the state machine in error and goes to the top-level handler.
        detach(vpn_->stopVpn());
        return;
    }
    detach(startWhenAllowed(this, vpn_, api_->environment(), user_));
}

QCoro::Task<> PowerButtonController::startWhenAllowed(QPointer<PowerButtonController> self,
                                                      VpnProvider* vpn, AppEnvironment environment,
                                                      QVariant user) {
    const VpnServer server = *vpn->selectedServer();
    std::optional<QString> failure;
    try {
        const AccessStatus access = co_await checkAccess(environment, server.id);
        if (!access.canStart) {
            if (self)
                Q_EMIT self->accessRefused(access.messageValue(), access.offersSubscription());
            co_return;
        }
        // The provider outlives the control, so the start goes on without it.
        co_await vpn->startVpn(optionalUser(user), server);
    } catch (...) {
        failure = currentFailureText();
    }
    if (failure && self)
        Q_EMIT self->startFailed(*failure);
}

}  // namespace vesk
