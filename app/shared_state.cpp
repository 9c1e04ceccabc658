#include "app/shared_state.h"

#include <QCoro/QCoroQml>
#include <QQmlEngine>

#include "app/qml_module.h"
#include "app/services/api_base_url.h"

namespace vesk {

SharedState::SharedState(channel::BinaryMessenger& messenger,
                         std::unique_ptr<SecureStore> secureStore, UrlOpener* urlOpener)
    : secureStore_(std::move(secureStore)),
      environment_{&preferences_, secureStore_.get(), &network_, &messenger, apiBaseUrl()},
      engineClient_(messenger),
      authProvider_(std::make_unique<AuthProvider>(environment_)),
      vpnProvider_(std::make_unique<VpnProvider>(environment_, engineClient_)),
      apiProvider_(std::make_unique<ApiProvider>(environment_)),
      deviceUsageProvider_(std::make_unique<DeviceUsageProvider>(environment_)),
      userUsageProvider_(std::make_unique<UserUsageProvider>(environment_)),
      subscriptionHistoryProvider_(std::make_unique<SubscriptionHistoryProvider>(environment_)),
      appInitializer_(std::make_unique<AppInitializer>(environment_, *authProvider_, *vpnProvider_,
                                                       *deviceUsageProvider_)),
      urlOpener_(urlOpener ? urlOpener : &systemUrlOpener_) {}

SharedState::~SharedState() = default;

void SharedState::publishTo(QQmlEngine& engine) {
    registerQmlModuleTypes();
    // Lets QML chain .then() on the operations that answer later.
    QCoro::Qml::registerTypes();
    // Owned here, not by the engine: the objects outlive every screen.
    qmlRegisterSingletonInstance("Vesk", 1, 0, "AuthProvider", authProvider_.get());
    qmlRegisterSingletonInstance("Vesk", 1, 0, "VpnProvider", vpnProvider_.get());
    qmlRegisterSingletonInstance("Vesk", 1, 0, "ApiProvider", apiProvider_.get());
    qmlRegisterSingletonInstance("Vesk", 1, 0, "DeviceUsageProvider", deviceUsageProvider_.get());
    qmlRegisterSingletonInstance("Vesk", 1, 0, "SubscriptionHistoryProvider",
                                 subscriptionHistoryProvider_.get());
    qmlRegisterSingletonInstance("Vesk", 1, 0, "UserUsageProvider", userUsageProvider_.get());
    qmlRegisterSingletonInstance("Vesk", 1, 0, "AppInitializer", appInitializer_.get());
    qmlRegisterSingletonInstance("Vesk", 1, 0, "UrlOpener", urlOpener_);
    qmlRegisterUncreatableMetaObject(vesk::staticMetaObject, "Vesk", 1, 0, "Vesk",
                                     QStringLiteral("Vesk holds enumerations only"));
    Q_UNUSED(engine);
}

}  // namespace vesk
