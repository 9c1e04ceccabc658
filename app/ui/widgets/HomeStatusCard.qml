import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vesk

// The server screen's status: a pulsing power button that toggles the connection, whether it
// runs, and the account's traffic against its limit.
RaisedCard {
    id: card
    objectName: "homeStatusCard"

    // The parent's pulse animation value, 0 to 1.
    property real pulse: 0
    property bool running: false
    // Bytes.
    property real usedTraffic: 0
    // Bytes, or null when there is no limit.
    property var trafficLimit: null
    // A User value, or null for a guest.
    property var user: null

    signal toggleRequested

    readonly property string trafficText: user ? AppLocalizations.trafficUsed + ": "
                                                 + formatMb(usedTraffic) + " " + AppLocalizations.mb
                                               : AppLocalizations.guestMode
    readonly property real barValue: trafficLimit ? Math.min(Math.max(usedTraffic / trafficLimit,
                                                                      0), 1) : 0
    readonly property color barColor: barValue < 0.7 ? MaterialColors.green : barValue < 0.95
                                                       ? MaterialColors.orange : MaterialColors.red

    // Megabytes with exactly two decimals.
    function formatMb(bytes) {
        return (bytes / 1024 / 1024).toFixed(2)
    }

    padding: 16
    radius: 16

    RowLayout {
        anchors.fill: parent
        spacing: 16

        Item {
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64

            Rectangle {
                objectName: "statusHalo"
                anchors.centerIn: parent
                width: 24 + 36 * card.pulse
                height: width
                radius: width / 2
                opacity: 1 - card.pulse
                color: card.running ? Qt.rgba(MaterialColors.green.r, MaterialColors.green.g, MaterialColors.green.b, 0.3)
                                    : Qt.rgba(MaterialColors.grey.r, MaterialColors.grey.g, MaterialColors.grey.b, 0.1)
            }

            Rectangle {
                anchors.centerIn: parent
                width: 56
                height: 56
                radius: 28
                color: card.running ? MaterialColors.green : MaterialColors.lightGrey

                AbstractButton {
                    objectName: "statusToggle"
                    anchors.fill: parent
                    onClicked: card.toggleRequested()

                    contentItem: MaterialIcon {
                        // power_settings_new when running, plain power otherwise
                        codepoint: card.running ? 0xe8ac : 0xe63c
                        color: card.running ? "white" : "black"
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            Label {
                objectName: "statusText"
                text: card.running ? AppLocalizations.connected : AppLocalizations.disconnected
                font.bold: true
                font.pixelSize: 16
            }

            Label {
                objectName: "trafficText"
                Layout.fillWidth: true
                text: card.trafficText
                elide: Text.ElideRight
            }

            UsageBar {
                objectName: "trafficBar"
                Layout.fillWidth: true
                implicitHeight: 8
                value: card.barValue
                fillColor: card.barColor
            }
        }
    }
}
