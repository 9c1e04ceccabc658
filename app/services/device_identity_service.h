#pragma once

#include <qcorotask.h>
#include <QString>

#include "app/services/app_environment.h"

namespace vesk {

// The device identifier: the machine identifier the host reports over the "device_identity"
// channel, kept under "device_uid" in the preferences once known and never replaced. Holds no
// state; any number of instances may exist.
class DeviceIdentityService {
public:
    explicit DeviceIdentityService(AppEnvironment environment);

    // Never empty. Raises "Failed to get device UID" when the host answers no text, and the
    // channel's own error when the host answers an error or has no handler.
    QCoro::Task<QString> getOrCreateDeviceUid() const;

private:
    AppEnvironment env_;
};

}  // namespace vesk
