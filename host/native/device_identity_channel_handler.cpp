/*
 * Answers one method by calling the reader given at construction, anew for each call; a reader
 * that finds no identifier gives an UNAVAILABLE error.
 */
#include "host/native/device_identity_channel_handler.h"

namespace vesk::host {

channel::MethodResult DeviceIdentityChannelHandler::Handle(const channel::MethodCall& call) const {
    if (call.method != "getWindowsDeviceId")
        return channel::MethodResult::NotImplemented();
    std::optional<std::string> id = readMachineId_();
    if (!id)
        return channel::MethodResult::Error("UNAVAILABLE", "Failed to get MachineGuid");
    return channel::MethodResult::Success(*id);
}

}  // namespace vesk::host
