#include "service/request_dispatcher.h"

namespace vesk::service {

RequestDispatcher::RequestDispatcher(TunnelController& tunnel, CoreSupervisor& core)
    : tunnel_(tunnel), core_(core) {}

HelperReply RequestDispatcher::Handle(const HelperRequest& request, uid_t caller) {
    std::optional<uid_t> owner = Owner();
    bool someoneElses = owner && *owner != caller && caller != 0;
    if (request.action == "coreStatus") {
        bool running = core_.Running();
        HelperReply reply{kDone, running ? "the tunnel core runs" : "no tunnel core runs", running,
                          running && !someoneElses};
        // A window started again finds the kill switch it left, also after the core is gone.
        reply.routingHeld = routingOwner_ == caller;
        return reply;
    }
    if (someoneElses)
        return {kOwnedByAnotherUser, "refused: the tunnel belongs to another user"};

    if (request.action == "coreStart")
        return core_.Start(caller, request.coreConfig, request.runAsCaller);
    if (request.action == "coreStop")
        return core_.Stop();
    if (request.action == "start") {
        HelperReply reply = tunnel_.Start(request.host);
        if (reply.exitCode == kDone)
            routingOwner_ = caller;
        return reply;
    }
    HelperReply reply = tunnel_.Stop(request.host);
    if (reply.exitCode == kDone || reply.exitCode == kNothingStarted)
        routingOwner_.reset();
    return reply;
}

std::optional<uid_t> RequestDispatcher::Owner() {
    if (std::optional<uid_t> coreOwner = core_.Owner())
        return coreOwner;
    return routingOwner_;
}

}  // namespace vesk::service
