#pragma once

#include <memory>

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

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
#include "app/services/vpn_engine_client.h"

namespace vesk {

// What the shared state is built on. The pointees outlive it; the secure store is handed over.
struct SharedStateParts {
    channel::BinaryMessenger* messenger = nullptr;
    // The tunnel engine's client: the channel-backed one in the application, a scripted one
    // where a test needs every connection state.
    VpnEngineClient* engineClient = nullptr;
    std::unique_ptr<SecureStore> secureStore;
    // Empty: the user's default settings location.
    QString preferencesFile;
    // Scheme and host of the backend, no trailing slash.
    QUrl apiBaseUrl;
    VpnProviderTimings vpnTimings;
    // Opens web addresses instead of the system's browser (tests); none: the system's.
    UrlOpener* urlOpener = nullptr;
};

// The process's shared state: the stores, the network access and the shared state objects the
// screens reach. Created once at start-up, in a fixed order, and kept until the process ends.
// While it lives, QML finds its objects as the singletons of module Vesk under their type
// names; only one exists at a time.
class SharedState {
public:
    explicit SharedState(SharedStateParts parts);
    ~SharedState();
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;

    PreferencesStore& preferences() { return preferences_; }
    SecureStore& secureStore() { return *secureStore_; }
    const AppEnvironment& environment() const { return environment_; }
    AuthProvider& authProvider() { return *authProvider_; }
    VpnProvider& vpnProvider() { return *vpnProvider_; }
    ApiProvider& apiProvider() { return *apiProvider_; }
    DeviceUsageProvider& deviceUsageProvider() { return *deviceUsageProvider_; }
    AppInitializer& appInitializer() { return *appInitializer_; }

private:
    QList<QObject*> qmlSingletons() const;

    PreferencesStore preferences_;
    std::unique_ptr<SecureStore> secureStore_;
    QNetworkAccessManager network_;
    AppEnvironment environment_;
    std::unique_ptr<AuthProvider> authProvider_;
    std::unique_ptr<VpnProvider> vpnProvider_;
    std::unique_ptr<ApiProvider> apiProvider_;
    std::unique_ptr<DeviceUsageProvider> deviceUsageProvider_;
    std::unique_ptr<UserUsageProvider> userUsageProvider_;
    std::unique_ptr<SubscriptionHistoryProvider> subscriptionHistoryProvider_;
    std::unique_ptr<AppInitializer> appInitializer_;
    UrlOpener systemUrlOpener_{nullptr};
    UrlOpener* urlOpener_;
};

}  // namespace vesk
