#include "app/services/device_identity_service.h"

#include <QSysInfo>

#include "app/services/platform_channel.h"
#include "app/services/preference_keys.h"
#include "app/services/preferences_store.h"
#include "app/utils/failure.h"

namespace vesk {
DeviceIdentityService::DeviceIdentityService(AppEnvironment environment)
    : env_(std::move(environment)) {}

QCoro::Task<QString> DeviceIdentityService::getOrCreateDeviceUid() const {
    PreferencesStore* preferences = env_.preferences;
    const QString stored = preferences->getString(preference_keys::deviceUid).value_or(QString());
    if (!stored.isEmpty() && !isRawMachineId(stored))
        co_return stored;

    const PlatformChannel channel(*env_.messenger, "device_identity");
    const channel::EncodableValue answer = co_await channel.invokeMethod("getWindowsDeviceId");
    const std::string* text = answer.TryGet<std::string>();
    if (!text || text->empty())
        throw Failure(QStringLiteral("Failed to get device UID"));
    const QString deviceUid = QString::fromStdString(*text);
    if (!stored.isEmpty() && stored != deviceUid) {
        // The derived id replaces a raw machine id that an earlier version stored: it is
        // registered anew, and the backend keeps it with the signed-in account.
        preferences->remove(preference_keys::deviceRegistered);
    }
    preferences->setString(preference_keys::deviceUid, deviceUid);
    co_return deviceUid;
}

bool DeviceIdentityService::isRawMachineId(const QString& deviceUid) {
#ifdef Q_OS_WIN
    // Windows keeps the machine GUID as the device id.
    Q_UNUSED(deviceUid);
    return false;
#else
    const QByteArray machineId = QSysInfo::machineUniqueId();
    return !machineId.isEmpty() && deviceUid == QString::fromLatin1(machineId);
#endif
}

}  // namespace vesk
