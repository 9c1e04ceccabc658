import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// General settings: whether closing the window keeps the VPN in the tray, and which
// notifications to show. Each switch is stored as it is flipped.
Page {
    id: page
    objectName: "generalSettingsPage"

    GeneralSettingsController {
        id: controller
        objectName: "generalSettingsController"
        apiProvider: ApiProvider
        onSaveFailed: failureText => AppNavigation.showMessage(AppLocalizations.saveFailed
                                                               + ": " + failureText)
    }

    header: TitleBar {
        title: AppLocalizations.generalSettings
        onBackClicked: AppNavigation.close(page)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8

            Label {
                Layout.fillWidth: true
                text: AppLocalizations.windowAndTray
                horizontalAlignment: Text.AlignLeft
                font.bold: true
                color: MaterialColors.blue
            }
            Switch {
                objectName: "closeToTraySwitch"
                Layout.fillWidth: true
                text: AppLocalizations.keepRunningInTray
                enabled: controller.trayAvailable
                checked: controller.closeToTray
                onToggled: controller.closeToTray = checked
            }
            Label {
                objectName: "noTrayNote"
                Layout.fillWidth: true
                visible: !controller.trayAvailable
                text: AppLocalizations.noTrayOnThisDesktop
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: AppTheme.shown.mutedText
            }

            Label {
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: AppLocalizations.notifications
                horizontalAlignment: Text.AlignLeft
                font.bold: true
                color: MaterialColors.blue
            }
            Switch {
                objectName: "notifyConnectedSwitch"
                Layout.fillWidth: true
                text: AppLocalizations.notifyWhenConnected
                checked: controller.notifyConnected
                onToggled: controller.notifyConnected = checked
            }
            Switch {
                objectName: "notifyTunnelLostSwitch"
                Layout.fillWidth: true
                text: AppLocalizations.notifyWhenTunnelLost
                checked: controller.notifyTunnelLost
                onToggled: controller.notifyTunnelLost = checked
            }
            Switch {
                objectName: "notifyConnectFailedSwitch"
                Layout.fillWidth: true
                text: AppLocalizations.notifyWhenConnectFails
                checked: controller.notifyConnectFailed
                onToggled: controller.notifyConnectFailed = checked
            }
        }
    }
}
