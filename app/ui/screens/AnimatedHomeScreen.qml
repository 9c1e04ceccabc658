import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The server screen: every server with its traffic and access, the account's own traffic, and
// a connect control of its own. The server chosen here reaches VpnProvider only when the screen
// is closed with its back control, through the result it hands to its opener:
// {"selectedServer", "vpnRunning", "serverChanged"}.
Page {
    id: screen
    objectName: "serverScreen"

    // The server selected when the screen was opened (a VpnServer value or null), and whether
    // the connection was up then.
    property var initialServer: null
    property bool initialRunning: false

    readonly property alias controller: controller

    // 0 to 1 every 2 s for the whole life of the screen; drives the status card's halo.
    property real pulse

    title: AppLocalizations.servers

    // Closes the screen with its result: the back control, and Esc (the window's shortcut).
    function back() {
        AppNavigation.close(screen, controller.result())
    }

    NumberAnimation on pulse {
        from: 0
        to: 1
        duration: 2000
        loops: Animation.Infinite
    }

    ServerScreenController {
        id: controller
        vpnProvider: VpnProvider
        apiProvider: ApiProvider
        authProvider: AuthProvider
        deviceUsageProvider: DeviceUsageProvider
        initialServer: screen.initialServer
        initialRunning: screen.initialRunning

        onLoadFailed: AppNavigation.showMessage(AppLocalizations.failedToLoadData)
        onNoServerSelected: AppNavigation.showMessage(AppLocalizations.pleaseSelectAServerFirst)
        onAccessRefused: (message, offerSubscription) => {
            const text = message ?? AppLocalizations.vpnCannotStartRightNow
            if (!offerSubscription) {
                AppNavigation.showMessage(text)
                return
            }
            // Raised over the plans, so that it stays with the page it explains.
            AppNavigation.open(AppNavigation.subscriptionScreen)
            if (text !== "")
                AppNavigation.showMessage(text)
        }
        onStartFailed: failureText => AppNavigation.showMessage(
                           AppLocalizations.failedToStartVpn + " : " + failureText)
        onStopFailed: failureText => AppNavigation.showMessage(
                          AppLocalizations.failedToStopVpn + ": " + failureText)
    }

    header: TitleBar {
        title: screen.title
        onBackClicked: screen.back()

        ToolButton {
            objectName: "refreshButton"
            onClicked: controller.loadData()
            contentItem: MaterialIcon {
                codepoint: 0xe5d5 // refresh
                color: screen.Material.foreground
            }
        }
    }

    BusyIndicator {
        objectName: "serversLoading"
        anchors.centerIn: parent
        visible: controller.loading
        running: visible
    }

    ServerList {
        id: list
        objectName: "serverList"

        controller: screen.controller
        pulse: screen.pulse
        anchors.fill: parent
        visible: !controller.loading
        // Cards scrolled past the top stay under the title bar, never over it.
        clip: true
        topMargin: 16
        bottomMargin: 16
        leftMargin: 16
        rightMargin: 16
        spacing: 12
        model: controller.servers

        // Pulling the list down past its top and letting go loads it again.
        onDragEnded: {
            if (verticalOvershoot < -80)
                controller.loadData()
        }

        header: Item {
            id: listHeader
            readonly property ServerList serverList: ListView.view as ServerList

            width: serverList.width - serverList.leftMargin - serverList.rightMargin
            height: statusColumn.implicitHeight + serverList.spacing

            ColumnLayout {
                id: statusColumn
                width: parent.width
                spacing: 12

                // "qmllint disable type": Qt 6.4's linter does not know 64-bit integer (qint64)
                // properties, though QML reads them as plain numbers.
                HomeStatusCard {
                    id: statusCard
                    Layout.fillWidth: true
                    pulse: listHeader.serverList.pulse
                    running: listHeader.serverList.controller.vpnRunning
                    usedTraffic: listHeader.serverList.controller.usedTraffic // qmllint disable type
                    trafficLimit: listHeader.serverList.controller.trafficLimit
                    user: listHeader.serverList.controller.user
                    onToggleRequested: listHeader.serverList.controller.toggleVpn()
                }

                // Why a connect from here failed, and whether the list is the saved one.
                ConnectionStatusBanner {
                    Layout.fillWidth: true
                    showState: false
                    onRetryRequested: listHeader.serverList.controller.loadData()
                }
            }
        }

        delegate: ServerListCard {
            id: card
            required property var modelData
            required property int index
            readonly property ServerList serverList: ListView.view as ServerList

            objectName: "serverCard" + index
            width: serverList.width - serverList.leftMargin - serverList.rightMargin
            server: modelData
            selected: serverList.controller.selectedServer !== null
                      && serverList.controller.selectedServer.id === modelData.id
            running: serverList.controller.vpnRunning
            signedIn: serverList.controller.user !== null
            onSelectRequested: card.serverList.controller.selectServer(card.modelData)
            onToggleRequested: card.serverList.controller.toggleVpn()
            onConnectRequested: card.serverList.controller.connectTo(card.modelData)
        }
    }

    ActivePlanController {
        id: activePlan
        authProvider: AuthProvider
        apiProvider: ApiProvider
    }

    // Below the list, never over a card; offered to those without an active plan only.
    footer: ToolBar {
        visible: !activePlan.active
        Material.background: AppTheme.shown.surface
        Material.elevation: 4

        Button {
            id: upgradeButton
            objectName: "upgradeButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            highlighted: true
            Material.accent: AppTheme.shown.actionFill
            onClicked: AppNavigation.open(AppNavigation.subscriptionScreen)

            contentItem: Row {
                spacing: 8

                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    codepoint: 0xf0fb // upgrade
                    size: 20
                    color: AppTheme.shown.onActionFill
                }

                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppLocalizations.upgrade
                    color: AppTheme.shown.onActionFill
                    font.bold: true
                }
            }
        }
    }
}
