#include "app/ui/connect/power_button_controller.h"

#include "app/model/record_values.h"
#include "app/providers/vpn_provider.h"
#include "app/utils/detached_task.h"

namespace vesk {

void PowerButtonController::tap() {
    if (!vpn_->selectedServer()) {
        if (vpn_->serverListFailure().isEmpty())
            Q_EMIT noServerSelected();
        else
            Q_EMIT serverListUnavailable();
        return;
    }
    if (vpn_->busy()) {
        Q_EMIT tappedWhileBusy();
        return;
    }
    if (vpn_->active() || vpn_->blocked()) {
        // A failing stop leaves the state machine in error and goes to the top-level handler.
        detach(vpn_->stopVpn());
        return;
    }
    detach(startWhenAllowed(this, vpn_, user_));
}

QCoro::Task<> PowerButtonController::startWhenAllowed(QPointer<PowerButtonController> self,
                                                      VpnProvider* vpn, QVariant user) {
    // The provider outlives the control, so the start goes on without it.
    const AllowedStart outcome =
        co_await vpn->startWhenAllowed(optionalUser(user), *vpn->selectedServer());
    if (!self)
        co_return;
    if (outcome.refusal)
        Q_EMIT self->accessRefused(outcome.refusal->messageValue(),
                                   outcome.refusal->offersSubscription());
    else if (outcome.checkFailure)
        Q_EMIT self->startFailed(*outcome.checkFailure);
}

}  // namespace vesk
