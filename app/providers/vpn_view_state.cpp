#include "app/providers/vpn_view_state.h"

#include <QMetaEnum>

namespace vesk {

bool isBusy(VpnViewState state) {
    switch (state) {
        case VpnViewState::loadingServer:
        case VpnViewState::preparing:
        case VpnViewState::connecting:
        case VpnViewState::disconnecting:
            return true;
        default:
            return false;
    }
}

QString textForm(VpnViewState state) {
    return QStringLiteral("VpnViewState.") +
           QString::fromLatin1(QMetaEnum::fromType<VpnViewState>().valueToKey(int(state)));
}

}  // namespace vesk
