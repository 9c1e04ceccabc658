#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace vesk {

Q_NAMESPACE
// QML knows the namespace's enumerations as Vesk.<Enumeration>.
QML_NAMED_ELEMENT(Vesk)

// The user-visible connection state. The order is the values' index, which screens rely on.
enum class VpnViewState {
    idle,
    loadingServer,
    preparing,
    connecting,
    connected,
    disconnecting,
    // The kill switch holds and no tunnel carries traffic; the user chooses Reconnect or
    // Disconnect (a window that starts while the helper still holds the routing).
    reconnectRequired,
    error,
    // The tunnel was lost and is being brought back; the kill switch holds meanwhile.
    reconnecting,
};
Q_ENUM_NS(VpnViewState)

// A start, stop or server load is under way.
bool isBusy(VpnViewState state);

// The kill switch holds with no tunnel to carry traffic: only the user's Disconnect (or
// quitting) lifts it.
bool isBlocked(VpnViewState state);

// The tunnel is being brought up or taken down; a server load is not counted.
bool isTransitioning(VpnViewState state);

// The state in fixed English words, the same in every language ("Connected", ...).
QString fixedLabel(VpnViewState state);

// "VpnViewState.<name>"
QString textForm(VpnViewState state);

}  // namespace vesk
