// What QML reaches of VpnProvider beyond its properties.
#include <QMetaEnum>

#include "app/model/record_values.h"
#include "app/providers/vpn_provider.h"
#include "app/utils/qml_task.h"

namespace vesk {

QString VpnProvider::stateName() const {
    return QString::fromLatin1(QMetaEnum::fromType<VpnViewState>().valueToKey(int(state_)));
}

QCoro::QmlTask VpnProvider::updateServerQml(const QVariant& user, const QVariant& server,
                                            bool vpnRunning) {
    return qmlTaskReportingFailures([](VpnProvider* self, QVariant user, QVariant server,
                                       bool vpnRunning) -> QCoro::Task<QVariant> {
        const std::optional<VpnServer> chosen = optionalServer(server);
        if (!chosen)
            throw Failure(QStringLiteral("updateServer needs a server"));
        co_await self->updateServer(optionalUser(user), *chosen, vpnRunning);
        co_return QVariant();
    }(this, user, server, vpnRunning));
}

}  // namespace vesk
