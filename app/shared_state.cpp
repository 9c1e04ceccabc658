/*
 * Builds the stores and the objects that work on them, publishes the latter to QML, and withdraws
 * them again at the end.
 */
#include "app/shared_state.h"

#include <QCoro/QCoroQml>

#include "app/utils/qml_singleton.h"

namespace vesk {
// Members are initialised in the header's declaration order, not this list's. environment_ points
// at the stores and network_, and the providers take environment_, so those must stay declared
// ahead of them.
SharedState::SharedState(SharedStateParts parts)
    : preferences_(parts.preferencesFile),
      secureStore_(std::move(parts.secureStore)),
      environment_{&preferences_, secureStore_.get(), &network_, parts.messenger, parts.apiBaseUrl},
      authProvider_(std::make_unique<AuthProvider>(environment_)),
      vpnProvider_(std::make_unique<VpnProvider>(environment_, *parts.engineClient,
                                                 std::move(parts.vpnTimings))),
      apiProvider_(std::make_unique<ApiProvider>(environment_)),
      deviceUsageProvider_(std::make_unique<DeviceUsageProvider>(environment_)),
      userUsageProvider_(std::make_unique<UserUsageProvider>(environment_)),
      subscriptionHistoryProvider_(std::make_unique<SubscriptionHistoryProvider>(environment_)),
      appInitializer_(std::make_unique<AppInitializer>(environment_, *authProvider_, *vpnProvider_,
                                                       *deviceUsageProvider_)),
      urlOpener_(parts.urlOpener ? parts.urlOpener : &systemUrlOpener_) {
    // Lets QML chain .then() on the operations that answer later.
    QCoro::Qml::registerTypes();
    for (QObject* object : qmlSingletons())
        publishToQml(object);
}

// Runs before the members are destroyed, so the objects still exist while they are withdrawn.
SharedState::~SharedState() {
    for (QObject* object : qmlSingletons())
        withdrawFromQml(object);
}

// Constructor and destructor share this list, so an object added here is both published and
// withdrawn.
QList<QObject*> SharedState::qmlSingletons() const {
    return {authProvider_.get(),      vpnProvider_.get(),
            apiProvider_.get(),       deviceUsageProvider_.get(),
            userUsageProvider_.get(), subscriptionHistoryProvider_.get(),
            appInitializer_.get(),    urlOpener_};
}

}  // namespace vesk
