#pragma once

#include <qcorotask.h>
#include <QString>

#include "app/services/app_environment.h"

namespace vesk {

// The device identifier: the identifier the host reports over the "device_identity" channel
// (the machine GUID on Windows, an id derived from the machine id elsewhere), kept under
// "device_uid" in the preferences once known and never replaced, but for a raw machine id an
// earlier version stored on Linux: that one gives way to the derived id once, and the device is
// registered again. Holds no state; any number of instances may exist.
class DeviceIdentityService {
public:
    explicit DeviceIdentityService(AppEnvironment environment);

    // Never empty. Raises "Failed to get device UID" when the host answers no text, and the
    // channel's own error when the host answers an error or has no handler.
    QCoro::Task<QString> getOrCreateDeviceUid() const;

private:
    // The machine id itself, which must not leave the machine (never so on Windows).
    static bool isRawMachineId(const QString& deviceUid);

    AppEnvironment env_;
};

}  // namespace vesk
