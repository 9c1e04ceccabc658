#pragma once

#include <string>

#include "channel/method_result.h"

namespace vesk::host {

class NativeLog;
class V2RayEngine;
class ChannelArguments;
class HelperRouting;

// Answers the "v2ray" channel: starts and stops the tunnel core through the engine, reports
// its state and whether the service still holds the tunnel's routing, changes the split-tunnelling
// rules and relays actions to the privileged service.
class V2RayChannelHandler {
public:
    V2RayChannelHandler(V2RayEngine& engine, NativeLog& log, HelperRouting& helper,
                        std::string selfExecutable);

    channel::MethodResult Handle(const channel::MethodCall& call);

private:
    channel::MethodResult Start(const ChannelArguments& arguments);
    channel::MethodResult Stop();
    channel::MethodResult TunnelStatus();
    channel::MethodResult SetAppRules(const ChannelArguments& arguments);
    channel::MethodResult RunHelper(const ChannelArguments& arguments);

    V2RayEngine& engine_;
    NativeLog& log_;
    HelperRouting& helper_;
    std::string selfExecutable_;
};

}  // namespace vesk::host
