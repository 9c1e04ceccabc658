/*
 * Sorts the connection states into groups and gives each its text, all as pure functions of the
 * value. The busy group is the transitioning one plus loadingServer; the blocked states belong to
 * neither, so a reconnect under way does not count as busy.
 */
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
        // Any state added to the enumeration counts as not busy until it is listed above.
        default:
            return false;
    }
}

bool isBlocked(VpnViewState state) {
    return state == VpnViewState::reconnectRequired || state == VpnViewState::reconnecting;
}

bool isTransitioning(VpnViewState state) {
    return state == VpnViewState::preparing || state == VpnViewState::connecting ||
           state == VpnViewState::disconnecting;
}

QString fixedLabel(VpnViewState state) {
    switch (state) {
        case VpnViewState::idle:
            return QStringLiteral("Disconnected");
        case VpnViewState::loadingServer:
            return QStringLiteral("Loading server...");
        case VpnViewState::preparing:
            return QStringLiteral("Preparing VPN...");
        case VpnViewState::connecting:
            return QStringLiteral("Connecting to server...");
        case VpnViewState::connected:
            return QStringLiteral("Connected");
        case VpnViewState::disconnecting:
            return QStringLiteral("Disconnecting...");
        case VpnViewState::error:
            return QStringLiteral("Connection error");
        case VpnViewState::reconnectRequired:
            return QStringLiteral("Blocked");
        case VpnViewState::reconnecting:
            return QStringLiteral("Reconnecting...");
    }
    // Reached only by a value outside the enumeration, for instance one cast from an integer.
    return {};
}

// Follows the enumerator's spelling, so renaming idle would change "VpnViewState.idle" for whoever
// reads it.
QString textForm(VpnViewState state) {
    return QStringLiteral("VpnViewState.") +
           QString::fromLatin1(QMetaEnum::fromType<VpnViewState>().valueToKey(int(state)));
}

}  // namespace vesk
