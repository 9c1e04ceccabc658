#include "service/request_dispatcher.h"

namespace vesk::service {

RequestDispatcher::RequestDispatcher(TunnelController& tunnel, CoreSupervisor& core)
    : tunnel_(tunnel), core_(core) {}

HelperReply RequestDispatcher::Handle(const HelperRequest& request, uid_t caller) {
    auto someoneElses = [this, caller] {
        std::optional<uid_t> owner = Owner();
        return owner && *owner != caller && caller != 0;
    };
    if (request.action == "coreStatus") {
        std::lock_guard state(state_);
        bool running = core_.Running();
        HelperReply reply{kDone, running ? "the tunnel core runs" : "no tunnel core runs", running,
                          running && !someoneElses()};
        // A window started again finds the kill switch it left, also after the core is gone.
        reply.routingHeld = routingOwner_ == caller;
        return reply;
    }

    return changes_.Run([this, &request, caller, someoneElses] {
        {
            std::lock_guard state(state_);
            if (someoneElses())
                return HelperReply{kOwnedByAnotherUser,
                                   "refused: the tunnel belongs to another user"};
            if (request.action == "coreStart")
                return core_.Start(caller, request.coreConfig, request.runAsCaller);
            if (request.action == "coreStop")
                return core_.Stop();
        }
        // Routing changes resolve names and wait for the device: a status need not wait for
        // them.
        const bool start = request.action == "start";
        HelperReply reply = start ? tunnel_.Start(request.host) : tunnel_.Stop(request.host);
        std::lock_guard state(state_);
        if (start && reply.exitCode == kDone)
            routingOwner_ = caller;
        else if (!start && (reply.exitCode == kDone || reply.exitCode == kNothingStarted))
            routingOwner_.reset();
        return reply;
    });
}

int RequestDispatcher::CoreEndWatch() {
    // While a core change runs, the loop keeps serving with the watch it knew.
    if (std::unique_lock state(state_, std::try_to_lock); state)
        endWatch_ = core_.EndWatch();
    return endWatch_;
}

void RequestDispatcher::NoticeCoreEnd() {
    std::lock_guard state(state_);
    core_.Running();
}

std::optional<uid_t> RequestDispatcher::Owner() {
    if (std::optional<uid_t> coreOwner = core_.Owner())
        return coreOwner;
    return routingOwner_;
}

}  // namespace vesk::service
