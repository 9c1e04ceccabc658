#include "app/services/device_identity_service.h"

#include "app/services/platform_channel.h"
#include "app/services/preference_keys.h"
#include "app/services/preferences_store.h"
#include "app/utils/failure.h"

namespace vesk {
DeviceIdentityService::DeviceIdentityService(AppEnvironment environment)
    : env_(std::move(environment)) {}

QCoro::Task<QString> DeviceIdentityService::getOrCreateDeviceUid() const {
    PreferencesStore* preferences = env_.preferences;
    if (std::optional<QString> stored = preferences->getString(preference_keys::deviceUid);
        stored && !stored->isEmpty()) {
        co_return *stored;
    }

    const PlatformChannel channel(*env_.messenger, "device_identity");
    const channel::EncodableValue answer = co_await channel.invokeMethod("getWindowsDeviceId");
    const std::string* text = answer.TryGet<std::string>();
    if (!text || text->empty())
        throw Failure(QStringLiteral("Failed to get device UID"));
    const QString deviceUid = QString::fromStdString(*text);
    preferences->setString(preference_keys::deviceUid, deviceUid);
    co_return deviceUid;
}

}  // namespace vesk
