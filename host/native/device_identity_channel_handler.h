#pragma once

#include <functional>
#include <optional>
#include <string>

#include "channel/method_result.h"

namespace vesk::host {

// Answers the "device_identity" channel with the machine identifier, which the application
// uses as its device identifier.
class DeviceIdentityChannelHandler {
public:
    using MachineIdReader = std::function<std::optional<std::string>()>;

    explicit DeviceIdentityChannelHandler(MachineIdReader readMachineId)
        : readMachineId_(std::move(readMachineId)) {}

    channel::MethodResult Handle(const channel::MethodCall& call) const;

private:
    MachineIdReader readMachineId_;
};

}  // namespace vesk::host
