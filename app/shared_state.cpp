#include "app/shared_state.h"

#include <QQmlEngine>

#include "app/services/api_base_url.h"

namespace vesk {

SharedState::SharedState(channel::BinaryMessenger& messenger,
                         std::unique_ptr<SecureStore> secureStore)
    : secureStore_(std::move(secureStore)),
      environment_{&preferences_, secureStore_.get(), &network_, &messenger, apiBaseUrl()},
      engineClient_(messenger),
      vpnProvider_(std::make_unique<VpnProvider>(environment_, engineClient_)) {}

SharedState::~SharedState() = default;

void SharedState::publishTo(QQmlEngine& engine) {
    // Owned here, not by the engine: the objects outlive every screen.
    qmlRegisterSingletonInstance("Vesk", 1, 0, "VpnProvider", vpnProvider_.get());
    qmlRegisterUncreatableMetaObject(vesk::staticMetaObject, "Vesk", 1, 0, "Vesk",
                                     QStringLiteral("Vesk holds enumerations only"));
    Q_UNUSED(engine);
}

}  // namespace vesk
