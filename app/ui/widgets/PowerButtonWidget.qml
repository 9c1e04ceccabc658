import QtQuick
import QtQuick.Controls
import Vesk

// The large round button of the home page: one tap connects or disconnects the server that
// VpnProvider holds as selected, after asking the backend whether this device may connect.
// While the connection changes, rings of dots turn around the disc and taps are ignored. While
// the kill switch holds without a tunnel the disc is orange, the dots turn while it reconnects,
// and a tap disconnects.
Item {
    id: control
    objectName: "powerButton"

    // The signed-in User value, or null for a guest; the start is made for this user.
    property var user: null

    readonly property bool active: VpnProvider.active
    readonly property bool busy: VpnProvider.transitioning
    // The dots turn while anything is under way, a reconnection in the background too.
    readonly property bool working: busy || VpnProvider.reconnecting
    readonly property color discColor: active ? MaterialColors.green
                                              : VpnProvider.blocked ? MaterialColors.orange
                                              : VpnProvider.disconnecting ? MaterialColors.red
                                                                          : MaterialColors.blue
    readonly property color secondDotColor: VpnProvider.disconnecting ? MaterialColors.red
                                                                      : MaterialColors.green
    // Fixed English in every language.
    readonly property string stateLabel: VpnProvider.stateLabel

    // Runs from 0 to 1 every 1400 ms; only drawn while working, so it only runs then.
    property real dotsValue: 0

    implicitWidth: 240
    implicitHeight: 240

    NumberAnimation {
        target: control
        property: "dotsValue"
        from: 0
        to: 1
        duration: 1400
        loops: Animation.Infinite
        running: control.working
    }

    TwoLayerDotsPainter {
        objectName: "powerDots"
        anchors.centerIn: parent
        visible: control.working
        t: control.dotsValue
        secondColor: control.secondDotColor
    }

    PowerCircle {
        objectName: "powerDisc"
        anchors.centerIn: parent
        fillColor: control.discColor
        busy: control.working
        scale: control.working ? 1 + 0.025 * Math.sin(2 * Math.PI * control.dotsValue) : 1
    }

    // Only the control's own square takes taps, however wide the layout makes the item.
    AbstractButton {
        id: tapTarget
        objectName: "powerTapTarget"
        anchors.centerIn: parent
        width: 240
        height: 240
        enabled: !control.busy
        focusPolicy: Qt.StrongFocus
        Accessible.name: control.stateLabel
        onClicked: controller.tap()

        // Around the disc, where the keyboard's focus shows.
        background: Item {
            FocusMark {
                objectName: "powerFocusMark"
                anchors.centerIn: parent
                width: 196
                height: 196
                control: tapTarget
            }
        }
    }

    PowerButtonController {
        id: controller
        vpnProvider: VpnProvider
        user: control.user

        onNoServerSelected: AppNavigation.showFloatingMessage(
                                AppLocalizations.pleaseSelectAServerFirst)
        onServerListUnavailable: AppNavigation.showFloatingMessage(VpnProvider.serverListFailure)
        onTappedWhileBusy: AppNavigation.showFloatingMessage(control.stateLabel)
        onAccessRefused: (message, offerSubscription) => {
            const text = message ?? AppLocalizations.vpnCannotStartRightNow
            if (offerSubscription)
                AppNavigation.showFloatingMessage(text, AppLocalizations.subscribe,
                                                  () => AppNavigation.open(AppNavigation.subscriptionScreen))
            else
                AppNavigation.showFloatingMessage(text)
        }
        onStartFailed: failureText => AppNavigation.showFloatingMessage(
                           AppLocalizations.failedToStartVpn + ": " + failureText)
    }
}
