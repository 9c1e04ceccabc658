import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// What is happening with the connection, in words: the state at all times (unless
// `showState` is off), why the last connect or disconnect failed until the user dismisses it
// or starts again, while the kill switch holds without a tunnel that traffic is blocked (with
// Reconnect and Disconnect), and, while the backend cannot be reached, that the server list could not
// be loaded, with a retry.
ColumnLayout {
    id: banner
    objectName: "connectionStatus"

    property bool showState: true

    // The user asked to load the server list again.
    signal retryRequested

    // In the order of VpnViewState's values.
    readonly property var stateWords: [AppLocalizations.disconnected, AppLocalizations.loadingServer,
        AppLocalizations.preparing, AppLocalizations.connecting, AppLocalizations.connected,
        AppLocalizations.disconnecting, AppLocalizations.trafficBlocked,
        AppLocalizations.connectionError, AppLocalizations.reconnecting]

    readonly property string failureText: {
        switch (VpnProvider.failure) {
        case VpnProvider.HelperUnreachable:
            return AppLocalizations.helperServiceNotRunning
        case VpnProvider.HelperRefused:
            return AppLocalizations.helperServiceRefused
        case VpnProvider.EngineNotConfirmed:
            return AppLocalizations.engineDidNotReportRunning
        case VpnProvider.EngineStartFailed:
            return AppLocalizations.engineCouldNotStart
        case VpnProvider.NoClientIdentifier:
            return AppLocalizations.deviceNotRegistered
        case VpnProvider.AccessRefused:
            // The backend's own words, when it sent any.
            return VpnProvider.failureDetail !== "" ? VpnProvider.failureDetail
                                                    : AppLocalizations.vpnCannotStartRightNow
        case VpnProvider.AccessCheckFailed:
            return AppLocalizations.accessCheckFailed
        case VpnProvider.StopFailed:
            return AppLocalizations.vpnCouldNotBeStopped
        case VpnProvider.ServerLoadFailed:
            return AppLocalizations.chosenServerCouldNotBeLoaded
        case VpnProvider.Unexpected:
            return AppLocalizations.connectionFailed
        default:
            return ""
        }
    }

    spacing: 8

    Label {
        objectName: "connectionStateText"
        Layout.fillWidth: true
        visible: banner.showState
        horizontalAlignment: Text.AlignHCenter
        text: banner.stateWords[VpnProvider.state] ?? ""
        font.bold: true
        font.pixelSize: 16
        color: VpnProvider.active ? AppTheme.shown.positiveText
                                  : VpnProvider.blocked ? AppTheme.shown.noticeText
                                                        : banner.Material.foreground
    }

    BlockedNotice {
        Layout.fillWidth: true
        visible: VpnProvider.blocked
        reason: banner.failureText
    }

    NoticeCard {
        objectName: "failureNotice"
        Layout.fillWidth: true
        visible: banner.failureText !== "" && !VpnProvider.blocked
        text: banner.failureText
        detail: VpnProvider.failure === VpnProvider.AccessRefused ? "" : VpnProvider.failureDetail
        actionText: AppLocalizations.dismiss
        onActionTriggered: VpnProvider.dismissFailure()
    }

    NoticeCard {
        objectName: "serverListNotice"
        Layout.fillWidth: true
        visible: VpnProvider.serverListFailure !== ""
        text: VpnProvider.serverListFailure
        detail: AppLocalizations.savedServersShown
        actionText: AppLocalizations.retry
        busy: VpnProvider.serverListLoading
        onActionTriggered: banner.retryRequested()
    }
}
