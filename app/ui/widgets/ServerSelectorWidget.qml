import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vesk

// The selected server's flag and name, and "Change Server", which opens the server screen.
// When that screen comes back with another server, the choice goes to VpnProvider.
Rectangle {
    id: selector
    objectName: "serverSelector"

    // The signed-in User value, or null for a guest; a connect made for the new server uses it.
    property var user: null

    readonly property var server: VpnProvider.selectedServer
    readonly property bool connected: VpnProvider.connected

    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: MaterialColors.lightGrey

    function openServerScreen() {
        // Loaded on first use: a start that never opens it does not wait for its types.
        AppNavigation.open(Qt.resolvedUrl("../screens/AnimatedHomeScreen.qml"), {
            "initialServer": server,
            "initialRunning": connected
        }, result => {
            if (result && result.serverChanged === true && result.selectedServer)
                VpnProvider.updateServerQml(user, result.selectedServer, result.vpnRunning)
        })
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        Label {
            objectName: "selectedServerFlag"
            text: selector.server ? selector.server.flag : ""
            color: MaterialColors.blue
            font.pixelSize: 30
        }

        Label {
            objectName: "selectedServerName"
            Layout.fillWidth: true
            text: selector.server ? selector.server.name : ""
            // Beside the flag for Latin names too; mirrored in right-to-left.
            horizontalAlignment: Text.AlignLeft
            color: MaterialColors.blue
            font.pixelSize: 18
            elide: Text.ElideRight
        }

        AbstractButton {
            objectName: "changeServerButton"
            padding: 6
            onClicked: selector.openServerScreen()

            contentItem: Row {
                spacing: 4

                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: AppLocalizations.changeServer
                    color: MaterialColors.blue
                    font.bold: true
                }

                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    codepoint: 0xe5e1 // arrow_forward_ios
                    size: 16
                    color: MaterialColors.blue
                    mirroredInRightToLeft: true
                }
            }
        }
    }
}
