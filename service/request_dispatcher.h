#pragma once

#include <sys/types.h>

#include <mutex>
#include <optional>

#include "service/change_worker.h"
#include "service/core_supervisor.h"
#include "service/helper_protocol.h"
#include "service/tunnel_controller.h"

namespace vesk::service {

// Hands each request to the tunnel routing or the core, and keeps one user's tunnel that
// user's: while a core or tunnel routing belongs to a caller, every other caller but root is
// refused (kOwnedByAnotherUser) and only learns that a core runs. Safe to call from several
// threads: changes are carried out one at a time, and a status is answered meanwhile, without
// waiting for a change's name resolution or device wait.
class RequestDispatcher {
public:
    RequestDispatcher(TunnelController& tunnel, CoreSupervisor& core);

    HelperReply Handle(const HelperRequest& request, uid_t caller);

    // For the serving loop: readable once the running core has ended (-1 while none runs),
    // and the taking back of a core that ended on its own.
    int CoreEndWatch();
    void NoticeCoreEnd();

private:
    // Whose tunnel it is: the running core's caller, else the one who started the routing.
    // Called with `state_` held.
    std::optional<uid_t> Owner();

    TunnelController& tunnel_;
    CoreSupervisor& core_;
    std::optional<uid_t> routingOwner_;
    int endWatch_ = -1;
    // One change (routing or core) at a time, on a thread of the service's own.
    ChangeWorker changes_;
    // The core supervisor and the routing owner; held briefly, never over a routing change.
    std::mutex state_;
};

}  // namespace vesk::service
