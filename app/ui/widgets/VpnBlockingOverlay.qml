import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// Laid over the home page's body (anchors.fill) while a server loads or the connection
// changes: a dim scrim that takes every pointer event, with a card saying what is going on.
// In every other state it is hidden and lets all input through.
Item {
    id: overlay
    objectName: "vpnBlockingOverlay"

    readonly property string text: !VpnProvider.busy ? ""
                                  : VpnProvider.disconnecting ? AppLocalizations.disconnecting + "..."
                                  : VpnProvider.transitioning ? AppLocalizations.connecting + "..."
                                  : AppLocalizations.pleaseWait + "..."

    visible: text !== ""

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.25)
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }

    Pane {
        anchors.centerIn: parent
        padding: 20
        Material.elevation: 4
        background: Rectangle {
            color: "white"
            radius: 12
        }

        RowLayout {
            spacing: 16

            BusyIndicator {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                running: overlay.visible
            }

            Label {
                objectName: "overlayText"
                text: overlay.text
                color: "#DE000000"
            }
        }
    }
}
