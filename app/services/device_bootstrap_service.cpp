#include "app/services/device_bootstrap_service.h"

#include "app/services/preference_keys.h"
#include "app/services/preferences_store.h"
#include "app/utils/failure.h"

namespace vesk {
namespace {

// A member that must be text when present and not null; none otherwise.
std::optional<QString> optionalText(const Json& answer, const char* key) {
    const auto member = answer.find(key);
    if (member == answer.end() || member->is_null())
        return std::nullopt;
    if (!member->is_string()) {
        throw Failure(
            QStringLiteral("The device registration answer's \"%1\" is not text").arg(key));
    }
    return QString::fromStdString(member->get<std::string>());
}

}  // namespace

DeviceBootstrapService::DeviceBootstrapService(AppEnvironment environment)
    : env_(environment), identity_(environment), api_(environment) {}

QCoro::Task<> DeviceBootstrapService::registerDeviceIfNeeded() const {
    PreferencesStore* preferences = env_.preferences;
    // Read once the id is known: a new identity clears the flag.
    const QString deviceUid = co_await identity_.getOrCreateDeviceUid();
    const bool registered = preferences->getBool(preference_keys::deviceRegistered).value_or(false);
    if (registered)
        co_return;

    const Json answer = co_await api_.registerDevice(deviceUid);
    // Only the JSON value true counts; "true" or 1 do not.
    const auto success = answer.is_object() ? answer.find("success") : answer.end();
    if (success == answer.end() || *success != Json(true))
        throw Failure(QStringLiteral("Device registration failed"));
    preferences->setBool(preference_keys::deviceRegistered, true);

    if (const std::optional<QString> clientUuid = optionalText(answer, "xray_client_uuid"))
        preferences->setString(preference_keys::deviceXrayClientUuid, *clientUuid);
    if (const std::optional<QString> email = optionalText(answer, "xray_email"))
        preferences->setString(preference_keys::deviceXrayEmail, *email);
}

}  // namespace vesk
