// What QML reaches of VpnProvider beyond its properties.
#include <QMetaEnum>

#include "app/model/record_values.h"
#include "app/providers/vpn_provider.h"
#include "app/utils/detached_task.h"
#include "app/utils/failure.h"

namespace vesk {

// The enumerator's own spelling, such as "loadingServer"; a value outside the enumeration gives an
// empty string, since valueToKey then returns null.
QString VpnProvider::stateName() const {
    return QString::fromLatin1(QMetaEnum::fromType<VpnViewState>().valueToKey(int(state_)));
}

void VpnProvider::disconnectNow() {
    detach(stopVpn());
}

void VpnProvider::updateServerQml(const QVariant& user, const QVariant& server, bool vpnRunning) {
    // The lambda captures nothing: parameters are copied into the coroutine's frame, while
    // captures would die with the temporary lambda at the first suspension.
    detach([](VpnProvider* self, QVariant user, QVariant server, bool vpnRunning) -> QCoro::Task<> {
        const std::optional<VpnServer> chosen = optionalServer(server);
        if (!chosen)
            throw Failure(QStringLiteral("updateServer needs a server"));
        co_await self->updateServer(optionalUser(user), *chosen, vpnRunning);
    }(this, user, server, vpnRunning));
}

}  // namespace vesk
