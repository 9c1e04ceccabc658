#pragma once

#include <memory>

#include <QNetworkAccessManager>

#include "app/providers/api_provider.h"
#include "app/providers/auth_provider.h"
#include "app/providers/device_usage_provider.h"
#include "app/providers/subscription_history_provider.h"
#include "app/providers/user_usage_provider.h"
#include "app/providers/vpn_provider.h"
#include "app/services/app_environment.h"
#include "app/services/app_initializer.h"
#include "app/services/preferences_store.h"
#include "app/services/secure_store.h"
#include "app/services/url_opener.h"
#include "app/services/v2ray_channel.h"

class QQmlEngine;

namespace vesk {

// The process's shared state: the stores, the network access, the engine client and the
// shared state objects the screens reach. Created once at start-up, in a fixed order, and kept
// until the process ends.
class SharedState {
public:
    // `urlOpener`, when given, opens web addresses instead of the system's browser (tests); it
    // outlives this object.
    SharedState(channel::BinaryMessenger& messenger, std::unique_ptr<SecureStore> secureStore,
                UrlOpener* urlOpener = nullptr);
    ~SharedState();

    PreferencesStore& preferences() { return preferences_; }
    VpnProvider& vpnProvider() { return *vpnProvider_; }

    // Makes the shared state objects reachable from QML by their type names.
    void publishTo(QQmlEngine& engine);

private:
    PreferencesStore preferences_;
    std::unique_ptr<SecureStore> secureStore_;
    QNetworkAccessManager network_;
    AppEnvironment environment_;
    V2RayChannel engineClient_;
    std::unique_ptr<AuthProvider> authProvider_;
    std::unique_ptr<VpnProvider> vpnProvider_;
    std::unique_ptr<ApiProvider> apiProvider_;
    std::unique_ptr<DeviceUsageProvider> deviceUsageProvider_;
    std::unique_ptr<UserUsageProvider> userUsageProvider_;
    std::unique_ptr<SubscriptionHistoryProvider> subscriptionHistoryProvider_;
    std::unique_ptr<AppInitializer> appInitializer_;
    SystemUrlOpener systemUrlOpener_;
    UrlOpener* urlOpener_;
};

}  // namespace vesk
