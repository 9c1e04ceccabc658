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
    reconnectRequired,  // reserved for a lost internet connection; nothing enters it today
    error,
};
Q_ENUM_NS(VpnViewState)

// A start, stop or server load is under way.
bool isBusy(VpnViewState state);

// The tunnel is being brought up or taken down; a server load is not counted.
bool isTransitioning(VpnViewState state);

// The state in fixed English words, the same in every language ("Connected", ...); empty for
// reconnectRequired.
QString fixedLabel(VpnViewState state);

// "VpnViewState.<name>"
QString textForm(VpnViewState state);

}  // namespace vesk
