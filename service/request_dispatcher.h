#pragma once

#include <sys/types.h>

#include <optional>

#include "service/core_supervisor.h"
#include "service/helper_protocol.h"
#include "service/tunnel_controller.h"

namespace vesk::service {

// Hands each request to the tunnel routing or the core, and keeps one user's tunnel that
// user's: while a core or tunnel routing belongs to a caller, every other caller but root is
// refused (kOwnedByAnotherUser) and only learns that a core runs.
class RequestDispatcher {
public:
    RequestDispatcher(TunnelController& tunnel, CoreSupervisor& core);

    HelperReply Handle(const HelperRequest& request, uid_t caller);

private:
    // Whose tunnel it is: the running core's caller, else the one who started the routing.
    std::optional<uid_t> Owner();

    TunnelController& tunnel_;
    CoreSupervisor& core_;
    std::optional<uid_t> routingOwner_;
};

}  // namespace vesk::service
