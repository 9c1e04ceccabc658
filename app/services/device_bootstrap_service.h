#pragma once

#include <qcorotask.h>

#include "app/services/api_service.h"
#include "app/services/app_environment.h"
#include "app/services/device_identity_service.h"

namespace vesk {

// Registers this installation with the backend once. The flag "device_registered" and the
// tunnel account the backend assigns ("device_xray_client_uuid", "device_xray_email") live in
// the preferences; nothing removes them.
class DeviceBootstrapService {
public:
    explicit DeviceBootstrapService(AppEnvironment environment);

    // Fixes the device identifier on every run; registers when not yet registered. Raises the
    // identifier's or the call's failure, or "Device registration failed" when the answer's
    // "success" is not true (tried again on the next run).
    QCoro::Task<> registerDeviceIfNeeded() const;

private:
    AppEnvironment env_;
    DeviceIdentityService identity_;
    ApiService api_;
};

}  // namespace vesk
