/*
 * Connects the settings switches to the preferences store. Every getter goes through read() and
 * every setter through write(), so the default, the storing and the failure handling are the same
 * for all switches. No switch value is cached here: after the shared changed() signal the getters
 * ask the store again.
 */
#include "app/ui/settings/general_settings_controller.h"

#include <QSystemTrayIcon>

#include "app/providers/api_provider.h"
#include "app/services/preference_keys.h"
#include "app/services/preferences_store.h"
#include "app/utils/failure.h"

namespace vesk {

GeneralSettingsController::GeneralSettingsController(QObject* parent) : QObject(parent) {}

void GeneralSettingsController::setApiProvider(ApiProvider* provider) {
    api_ = provider;
    // The store is only borrowed from the provider's environment, so it must outlive its use here.
    // Clearing the provider clears it too, and all switches then read as on.
    preferences_ = provider ? provider->environment().preferences : nullptr;
    Q_EMIT changed();
}

bool GeneralSettingsController::trayAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool GeneralSettingsController::read(const QString& key) const {
    // Without a store, or with a key never stored, the switch counts as on.
    return !preferences_ || preferences_->getBool(key).value_or(true);
}

void GeneralSettingsController::write(const QString& key, bool on) {
    // Unchanged values are not written: switching on a key that was never stored does nothing,
    // since it already reads as on.
    if (!preferences_ || read(key) == on)
        return;
    try {
        preferences_->setBool(key, on);
    } catch (...) {
        Q_EMIT saveFailed(currentFailureText());
    }
    // Sent after a failed save too, so that a switch the user has just flipped goes back to the
    // value still in the store.
    Q_EMIT changed();
}

bool GeneralSettingsController::closeToTray() const {
    return read(preference_keys::closeToTray);
}
void GeneralSettingsController::setCloseToTray(bool on) {
    write(preference_keys::closeToTray, on);
}
bool GeneralSettingsController::notifyConnected() const {
    return read(preference_keys::notifyConnected);
}
void GeneralSettingsController::setNotifyConnected(bool on) {
    write(preference_keys::notifyConnected, on);
}
bool GeneralSettingsController::notifyTunnelLost() const {
    return read(preference_keys::notifyTunnelLost);
}
void GeneralSettingsController::setNotifyTunnelLost(bool on) {
    write(preference_keys::notifyTunnelLost, on);
}
bool GeneralSettingsController::notifyConnectFailed() const {
    return read(preference_keys::notifyConnectFailed);
}
void GeneralSettingsController::setNotifyConnectFailed(bool on) {
    write(preference_keys::notifyConnectFailed, on);
}

}  // namespace vesk
