/*
 * Copies the filter mode and the program list between the preferences store and a plain value,
 * dropping unfit entries and absorbing errors on loading, but writing the value unfiltered and
 * letting errors out on saving.
 */
#include "app/ui/settings/split_tunnel_settings.h"

#include "app/services/preference_keys.h"
#include "app/services/preferences_store.h"
#include "app/utils/failure.h"
#include "app/utils/print.h"

namespace vesk {

SplitTunnelSettings loadSplitTunnelSettings(const PreferencesStore& preferences,
                                            ExecutableRule rule) {
    SplitTunnelSettings settings;
    try {
        // With neither key stored, the result is "allow" and an empty list, the state in which
        // every program uses the tunnel.
        settings.filterMode = preferences.getString(preference_keys::appsFilterMode)
                                  .value_or(QStringLiteral("allow"));
        const QStringList stored =
            preferences.getStringList(preference_keys::selectedApps).value_or(QStringList{});
        // The duplicate test is exact, letter case included; among equal entries the first keeps
        // its place.
        for (const QString& path : stored) {
            if (isAcceptedExecutable(path, rule) && !settings.selectedApps.contains(path))
                settings.selectedApps.append(path);
        }
    } catch (...) {
        debugPrint(QStringLiteral("Windows settings load error: ") + currentFailureText());
    }
    return settings;
}

void saveSplitTunnelSettings(PreferencesStore& preferences, const SplitTunnelSettings& settings) {
    preferences.setString(preference_keys::appsFilterMode, settings.filterMode);
    preferences.setStringList(preference_keys::selectedApps, settings.selectedApps);
}

}  // namespace vesk
